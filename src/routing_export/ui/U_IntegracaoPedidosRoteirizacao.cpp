/*
 * Builds and runs the window from which orders are searched, selected and exported to a route
 * planner, and from which returned routes and the initial load of products, vehicles and clients
 * are handled. The lists_ member owns the queries; each grid shows one of them, and the selection
 * buttons write the mark field through the grid. The company chosen in the combo decides the
 * parameters, whose layout code decides which pages, buttons and captions appear. Construction
 * must build the widgets first, then bind the columns, then connect the handlers; showing the
 * window then fills companies, parameters and dates in that order.
 */
#include "U_IntegracaoPedidosRoteirizacao.h"

#include "ArquivoTemporario.h"
#include "Errors.h"
#include "RotinasBanco.h"
#include "dialogs/Dialogs.h"
#include "spreadsheet/ExportaGridExcel.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"
#include "ui/EventGuard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

using korva::Variant;
using korva::routing_export::OrderList;
using korva::routing_export::SelectionAction;
using korva::ui::busyHandler;
using korva::ui::ColumnOptions;
using korva::ui::DataGrid;
using korva::ui::guarded;

namespace {

constexpr const char* kSelecionado = korva::routing_export::kSelecionado;

// Keeps the calendar day and drops the time of day, which the date editors do not show.
QDate toQDate(korva::DateTime value) {
    const auto civil = value.civil();
    return QDate(civil.year, civil.month, civil.day);
}

// The result is built from year, month and day alone, so the end date of a period reaches the
// queries without a time of day.
korva::DateTime fromQDate(const QDate& date) {
    return korva::DateTime::fromDate(date.year(), date.month(), date.day());
}

QDateEdit* dateEditor(QWidget* parent, const QString& name) {
    auto* editor = new QDateEdit(parent);
    editor->setObjectName(name);
    editor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor->setCalendarPopup(true);
    return editor;
}

QPushButton* pageButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Created without a parent: addTab hands the page to its tab widget, which then owns and deletes
// it. A page that is never added to a tab widget would leak.
QWidget* page(const QString& name) {
    auto* widget = new QWidget;
    widget->setObjectName(name);
    return widget;
}

DataGrid* grid(QWidget* parent, const QString& name) {
    auto* widget = new DataGrid(parent);
    widget->setObjectName(name);
    return widget;
}

// A tab's visibility by its page widget.
void setPageVisible(QTabWidget* tabs, QWidget* pageWidget, bool visible) {
    // Hiding keeps the page inside the tab widget, so indexOf still finds it and the same call can
    // show it again later.
    tabs->setTabVisible(tabs->indexOf(pageWidget), visible);
}

// A null or numeric value matches no code, so the type is tested before the text is read. With
// codes C and R, the string "R" gives true, while "c" and a null give false.
bool isSituation(const Variant& value, std::initializer_list<const char*> codes) {
    if (value.type() != Variant::Type::String)
        return false;
    for (const char* code : codes)
        if (value.get<std::string>() == code)
            return true;
    return false;
}

// Runs an opening of the grid's query and shows the result, also when the opening fails (the
// list is then closed and the grid empty).
template <class Open> void reopen(DataGrid& grid, Open open) {
    try {
        open();
    } catch (...) {
        // The grid is refreshed before the exception goes on, otherwise it would keep showing rows
        // of a query that is no longer open. The caller's steps after reopen are then skipped.
        grid.refresh();
        throw;
    }
    grid.refresh();
}

// Only the name of a stored file: any folder in it (with either separator) is dropped, so that
// the file is written in the private temporary folder and nowhere else.
std::string storedFileName(const std::string& stored) {
    // The last separator of either kind counts: "C:\retorno/rota.txt" gives "rota.txt", and a name
    // without a separator is kept whole.
    const auto separator = stored.find_last_of("/\\");
    std::string name = separator == std::string::npos ? stored : stored.substr(separator + 1);
    // A stored value ending in a separator leaves an empty name, and "x/.." leaves "..". Neither
    // names a file, so the action stops here with an error before anything is written.
    if (name.empty() || name == "." || name == "..")
        throw korva::Error("Nome de arquivo de retorno inválido: \"" + stored + "\".");
    return name;
}

} // namespace

// ---- ProgressScope ----

TF_IntegracaoPedidosRoteirizacao::ProgressScope::ProgressScope(
    TF_IntegracaoPedidosRoteirizacao& form, const QString& label, int maximum)
    : form_(form) {
    form_.cxLblProgressBar->setText(label);
    // Callers pass the last position, rows minus one, so an empty list arrives as -1 and is raised
    // to 0. With minimum and maximum both 0, as also happens for a single row, Qt draws a busy
    // indicator instead of a percentage.
    form_.cxProgressBar->setMaximum(std::max(maximum, 0));
    form_.cxProgressBar->setValue(0);
    form_.pnlProgressBar->setVisible(true);
    // Lets the panel appear before the caller starts its loop, which occupies the same thread.
    korva::ui::processPendingEvents();
}

TF_IntegracaoPedidosRoteirizacao::ProgressScope::~ProgressScope() {
    // Runs on each way out of the scope, exceptions included, so the panel cannot stay visible
    // after a loop that was interrupted.
    form_.cxLblProgressBar->clear();
    form_.pnlProgressBar->setVisible(false);
}

void TF_IntegracaoPedidosRoteirizacao::ProgressScope::setPosition(int position) {
    form_.cxProgressBar->setValue(position);
}

void TF_IntegracaoPedidosRoteirizacao::ProgressScope::setLabel(const QString& label) {
    form_.cxLblProgressBar->setText(label);
}

// ---- the progress panel as a progress sink ----

class TF_IntegracaoPedidosRoteirizacao::PanelProgress final : public korva::ProgressSink {
public:
    // Adapts the window's progress panel to the interface that the export code reports to. It
    // drives the same label, bar and panel as ProgressScope, so the two must not overlap:
    // whichever ends first hides the panel for both. It keeps a reference to the form and must not
    // outlive it.
    explicit PanelProgress(TF_IntegracaoPedidosRoteirizacao& form) : form_(form) {}
    // Unlike the start of a ProgressScope, this leaves label, maximum and position as they were;
    // whoever uses the sink sets them itself.
    void showPanel() override { form_.pnlProgressBar->setVisible(true); }
    void hidePanel() override {
        form_.cxLblProgressBar->clear();
        form_.pnlProgressBar->setVisible(false);
    }
    void setLabel(const std::string& text) override {
        form_.cxLblProgressBar->setText(QString::fromStdString(text));
    }
    void setMaximum(int maximum) override { form_.cxProgressBar->setMaximum(std::max(maximum, 0)); }
    void setPosition(int position) override { form_.cxProgressBar->setValue(position); }
    void processEvents() override {
        // Draws the window at once, before pending events are handled, so the new position is
        // visible even while the caller keeps the thread busy.
        form_.repaint();
        korva::ui::processPendingEvents();
    }

private:
    TF_IntegracaoPedidosRoteirizacao& form_;
};

korva::ProgressSink& TF_IntegracaoPedidosRoteirizacao::progress() {
    // Created at the first request and reused afterwards, so callers may hold the returned
    // reference as long as the form lives.
    if (!panelProgress_)
        panelProgress_ = std::make_unique<PanelProgress>(*this);
    return *panelProgress_;
}

// ---- construction ----

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(
    korva::TDataModule_Library& dataModule, QWidget* parent)
    : TF_Single_Form5(parent), dataModule_(dataModule), lists_(dataModule.Database1),
      Q_Empresa(lists_.Q_Empresa), Q_Parametros(lists_.Q_Parametros), Q_Pedidos(lists_.Q_Pedidos),
      Q_PedidosInconsistente(lists_.Q_PedidosInconsistente),
      Q_PedidosEnviados(lists_.Q_PedidosEnviados), qryRetorno(lists_.qryRetorno),
      qryProdutos(lists_.qryProdutos), qryVeiculos(lists_.qryVeiculos),
      Q_CargaIinicialCliente(lists_.Q_CargaIinicialCliente) {
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(QString::fromUtf8(korva::routing_export::kCaptionJanela));
    resize(1024, 700);
    // The size given above is the one the window takes when the user leaves the maximized state;
    // the other state flags are kept.
    setWindowState(windowState() | Qt::WindowMaximized);
    // The order matters. Columns need the grids, and handlers need the buttons and tabs.
    // Connecting after the tabs are filled also keeps the page change that the first addTab
    // signals from running the page handlers on a half-built window. FormCreate comes last because
    // it selects a page.
    buildLayout();
    declareColumns();
    connectHandlers();
    FormCreate();
}

TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao() {
    // An exception leaving a destructor would end the program, so it is handled here. The grids
    // below are then still detached from their queries.
    try {
        FormDestroy();
    } catch (...) {
        korva::handleCurrentException();
    }
    // The grids let go of the queries before the queries go.
    for (DataGrid* each : {cxGridPendentes, cxGridInconsistentes, cxGridEnviados, cxGridRota,
                           cxGridProdutos, cxGridVeiculos, cxGridClientes})
        each->setQuery(nullptr);
}

void TF_IntegracaoPedidosRoteirizacao::buildLayout() {
    B_Localizar = addToolButton(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar Pedidos"));
    B_Localizar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Gerar = addToolButton(QStringLiteral("B_Gerar"),
                            QString::fromUtf8(korva::routing_export::kCaptionGerar),
                            QStringLiteral("Gerar Arquivo Exportação"));
    B_Gerar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    B_ProcessarRetorno =
        addToolButton(QStringLiteral("B_ProcessarRetorno"), QStringLiteral("&Processar Retorno"),
                      QStringLiteral("Processar Arquivo de Retorno"));
    B_ProcessarRetorno->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(4, 4, 4, 4);

    // The pages take the free height through the stretch factor 1, and the progress panel stands
    // below them at its natural height. Being outside the tabs, the panel serves both main pages.
    pgPrincipal = new QTabWidget(ClientArea);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    tabPedidos = buildPedidosPage();
    pgPrincipal->addTab(tabPedidos, QStringLiteral("Pedidos"));
    tbCargaInicial = buildCargaInicialPage();
    pgPrincipal->addTab(tbCargaInicial, QStringLiteral("Carga Inicial"));
    layout->addWidget(pgPrincipal, 1);

    pnlProgressBar = new QWidget(ClientArea);
    pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
    auto* progressLayout = new QVBoxLayout(pnlProgressBar);
    cxLblProgressBar = new QLabel(QStringLiteral("..."), pnlProgressBar);
    cxLblProgressBar->setObjectName(QStringLiteral("cxLblProgressBar"));
    cxLblProgressBar->setAlignment(Qt::AlignCenter);
    cxLblProgressBar->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    cxProgressBar = new QProgressBar(pnlProgressBar);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    progressLayout->addWidget(cxLblProgressBar);
    progressLayout->addWidget(cxProgressBar);
    // Hidden until a ProgressScope or the progress sink shows it.
    pnlProgressBar->setVisible(false);
    korva::ui::BusyGuard::markProgressDisplay(*pnlProgressBar);
    layout->addWidget(pnlProgressBar);
}

// Adds the four list pages in the order pending, inconsistent, sent, routed. Other methods
// recognise a page by its stored widget pointer, not by its index, so a new page can be inserted
// without shifting anything, as long as activeOrderList learns about it.
QWidget* TF_IntegracaoPedidosRoteirizacao::buildPedidosPage() {
    QWidget* pedidos = page(QStringLiteral("tabPedidos"));
    auto* layout = new QVBoxLayout(pedidos);

    auto* filter = new QWidget(pedidos);
    filter->setObjectName(QStringLiteral("pnlFiltro"));
    auto* filterLayout = new QHBoxLayout(filter);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(new QLabel(QStringLiteral("Empresa"), filter));
    // Stays empty here; fillCompanies puts in the items, whose index must equal the row in
    // Q_Empresa.
    cmbEmpresa = new QComboBox(filter);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(320);
    filterLayout->addWidget(cmbEmpresa);
    filterLayout->addSpacing(16);
    filterLayout->addWidget(new QLabel(QStringLiteral("Período"), filter));
    edtDataInicial = dateEditor(filter, QStringLiteral("edtDataInicial"));
    edtDataFinal = dateEditor(filter, QStringLiteral("edtDataFinal"));
    filterLayout->addWidget(edtDataInicial);
    filterLayout->addWidget(new QLabel(QStringLiteral("a"), filter));
    filterLayout->addWidget(edtDataFinal);
    filterLayout->addStretch(1);
    layout->addWidget(filter);

    pgPedidos = new QTabWidget(pedidos);
    pgPedidos->setObjectName(QStringLiteral("pgPedidos"));
    layout->addWidget(pgPedidos, 1);

    // A list page: the grid with a row of buttons below it.
    const auto listPage = [this](const QString& name, const QString& caption, DataGrid*& target,
                                 const QString& gridName) {
        QWidget* widget = page(name);
        auto* pageLayout = new QVBoxLayout(widget);
        // The grid pointer is passed by reference, so this assignment sets the form's own member.
        // The page and its button row go back to the caller, which adds the buttons that differ
        // from page to page.
        target = grid(widget, gridName);
        pageLayout->addWidget(target, 1);
        auto* buttons = new QHBoxLayout;
        pageLayout->addLayout(buttons);
        pgPedidos->addTab(widget, caption);
        return std::pair{widget, buttons};
    };

    auto [pendente, pendenteButtons] =
        listPage(QStringLiteral("tabPedidoPendente"), QStringLiteral("Pendentes"), cxGridPendentes,
                 QStringLiteral("cxGridPendentes"));
    tabPedidoPendente = pendente;
    b_SelecionarTodos = pageButton(pendente, QStringLiteral("b_SelecionarTodos"),
                                   QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        pageButton(pendente, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = pageButton(pendente, QStringLiteral("b_InverterSelecao"),
                                   QStringLiteral("Inverter Seleção"));
    btnExportaExcel = pageButton(pendente, QStringLiteral("btnExportaExcel"),
                                 QStringLiteral("Gerar arquivo de Conferência no Excel"));
    for (QPushButton* button :
         {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, btnExportaExcel})
        pendenteButtons->addWidget(button);
    pendenteButtons->addStretch(1);

    auto [inconsistente, inconsistenteButtons] =
        listPage(QStringLiteral("tabPedidosInconsistente"), QStringLiteral("Inconsistentes"),
                 cxGridInconsistentes, QStringLiteral("cxGridInconsistentes"));
    tabPedidosInconsistente = inconsistente;
    SpeedButton3 =
        pageButton(inconsistente, QStringLiteral("SpeedButton3"), QStringLiteral("Imprimir"));
    inconsistenteButtons->addWidget(SpeedButton3);
    inconsistenteButtons->addStretch(1);

    auto [enviado, enviadoButtons] =
        listPage(QStringLiteral("tabPedidoEnviado"), QStringLiteral("Enviados"), cxGridEnviados,
                 QStringLiteral("cxGridEnviados"));
    tabPedidoEnviado = enviado;
    b_SelecionarTodosEnviados = pageButton(enviado, QStringLiteral("b_SelecionarTodosEnviados"),
                                           QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodosEnviados = pageButton(enviado, QStringLiteral("b_DesmarcarTodosEnviados"),
                                          QStringLiteral("Desmarcar Todos"));
    b_InverterSelecaoEnviados = pageButton(enviado, QStringLiteral("b_InverterSelecaoEnviados"),
                                           QStringLiteral("Inverter Seleção"));
    SpeedButton1 = pageButton(enviado, QStringLiteral("SpeedButton1"),
                              QStringLiteral("Gerar arquivo de Conferência no Excel"));
    for (QPushButton* button : {b_SelecionarTodosEnviados, b_DesmarcarTodosEnviados,
                                b_InverterSelecaoEnviados, SpeedButton1})
        enviadoButtons->addWidget(button);
    enviadoButtons->addStretch(1);

    // "Roteirizados": the buttons stand beside the grid.
    tabPedidoRoteirizado = page(QStringLiteral("tabPedidoRoteirizado"));
    auto* routedLayout = new QHBoxLayout(tabPedidoRoteirizado);
    cxGridRota = grid(tabPedidoRoteirizado, QStringLiteral("cxGridRota"));
    routedLayout->addWidget(cxGridRota, 1);
    auto* routedButtons = new QVBoxLayout;
    btnDetalhesRota = pageButton(tabPedidoRoteirizado, QStringLiteral("btnDetalhesRota"),
                                 QStringLiteral("Detalhes"));
    btnDetalhesRota->setToolTip(QStringLiteral("Visualizar Detalhes"));
    btnExcluirRota = pageButton(tabPedidoRoteirizado, QStringLiteral("btnExcluirRota"),
                                QStringLiteral("Excluir"));
    btnExcluirRota->setToolTip(QStringLiteral("Excluir Rota"));
    btnVisualizarArq = pageButton(tabPedidoRoteirizado, QStringLiteral("btnVisualizarArq"),
                                  QStringLiteral("Arquivo"));
    btnVisualizarArq->setToolTip(QStringLiteral("Visualizar Arquivo de Retorno"));
    // Starts disabled because no return record is focused yet; the routed grid's row handler
    // enables it when the focused record holds a file.
    btnVisualizarArq->setEnabled(false);
    for (QPushButton* button : {btnDetalhesRota, btnExcluirRota, btnVisualizarArq})
        routedButtons->addWidget(button);
    routedButtons->addStretch(1);
    routedLayout->addLayout(routedButtons);
    pgPedidos->addTab(tabPedidoRoteirizado, QStringLiteral("Roteirizados"));
    return pedidos;
}

// Builds the product and vehicle pages with one shared helper and the client page by hand, since
// the latter selects by a billing period and has no check boxes. All three pages are added here;
// the layout rules later hide the ones a layout does not use.
QWidget* TF_IntegracaoPedidosRoteirizacao::buildCargaInicialPage() {
    QWidget* carga = page(QStringLiteral("tbCargaInicial"));
    auto* layout = new QVBoxLayout(carga);
    pgCargaInicial = new QTabWidget(carga);
    pgCargaInicial->setObjectName(QStringLiteral("pgCargaInicial"));
    layout->addWidget(pgCargaInicial);

    // "Produtos" and "Veículos": "Gerar Carga" on top, the grid, the selection buttons below.
    const auto selectionPage =
        [this](const QString& name, const QString& caption, QPushButton*& gerar,
               const QString& gerarName, DataGrid*& target, const QString& gridName,
               QPushButton*& all, QPushButton*& none, QPushButton*& invert, const QString& suffix) {
            QWidget* widget = page(name);
            auto* pageLayout = new QVBoxLayout(widget);
            // The button and grid parameters are references to members of the form.
            // connectHandlers uses these members directly, so each call must fill every one of
            // them.
            gerar = pageButton(widget, gerarName,
                               QString::fromUtf8(korva::routing_export::kCaptionGerarCarga));
            auto* top = new QHBoxLayout;
            top->addWidget(gerar);
            top->addStretch(1);
            pageLayout->addLayout(top);
            target = grid(widget, gridName);
            pageLayout->addWidget(target, 1);
            // The object name is composed from a common stem and the suffix: "btnSelecionarTodos"
            // with "Produtos" gives "btnSelecionarTodosProdutos", the same as the member's name.
            all = pageButton(widget, QStringLiteral("btnSelecionarTodos") + suffix,
                             QStringLiteral("Selecionar Todos"));
            none = pageButton(widget, QStringLiteral("btnDesmarcarTodos") + suffix,
                              QStringLiteral("Desmarcar Todos"));
            invert = pageButton(widget, QStringLiteral("btnInverterSelecao") + suffix,
                                QStringLiteral("Inverter Seleção"));
            auto* bottom = new QHBoxLayout;
            for (QPushButton* button : {all, none, invert})
                bottom->addWidget(button);
            bottom->addStretch(1);
            pageLayout->addLayout(bottom);
            pgCargaInicial->addTab(widget, caption);
            return widget;
        };
    tbProdutos = selectionPage(QStringLiteral("tbProdutos"), QStringLiteral("Produtos"),
                               btnCargaProdutos, QStringLiteral("btnCargaProdutos"), cxGridProdutos,
                               QStringLiteral("cxGridProdutos"), btnSelecionarTodosProdutos,
                               btnDesmarcarTodosProdutos, btnInverterSelecaoProdutos,
                               QStringLiteral("Produtos"));
    tbVeiculos = selectionPage(QStringLiteral("tbVeiculos"), QStringLiteral("Veículos"),
                               btnCargaVeiculos, QStringLiteral("btnCargaVeiculos"), cxGridVeiculos,
                               QStringLiteral("cxGridVeiculos"), btnSelecionarTodosVeiculos,
                               btnDesmarcarTodosVeiculos, btnInverterSelecaoVeiculos,
                               QStringLiteral("Veiculos"));

    tbCargaClientes = page(QStringLiteral("tbCargaClientes"));
    auto* clientsLayout = new QVBoxLayout(tbCargaClientes);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Clientes com Fatramento entre"), tbCargaClientes));
    cxDtInicialCargaDados = dateEditor(tbCargaClientes, QStringLiteral("cxDtInicialCargaDados"));
    period->addWidget(cxDtInicialCargaDados);
    period->addWidget(new QLabel(QStringLiteral("e"), tbCargaClientes));
    cxDtFinalCargaDados = dateEditor(tbCargaClientes, QStringLiteral("cxDtFinalCargaDados"));
    period->addWidget(cxDtFinalCargaDados);
    btnCargaClientes = pageButton(tbCargaClientes, QStringLiteral("btnCargaClientes"),
                                  QString::fromUtf8(korva::routing_export::kCaptionGerarCarga));
    period->addWidget(btnCargaClientes);
    period->addStretch(1);
    clientsLayout->addLayout(period);
    // Filled by the search button for the chosen period, not on entering the page as the product
    // and vehicle grids are.
    cxGridClientes = grid(tbCargaClientes, QStringLiteral("cxGridClientes"));
    clientsLayout->addWidget(cxGridClientes, 1);
    pgCargaInicial->addTab(tbCargaClientes, QStringLiteral("Clientes"));
    return carga;
}

// Binds each grid to its query and names the fields it shows. The strings must match the field
// names of the query's result; the second argument is only the heading.
void TF_IntegracaoPedidosRoteirizacao::declareColumns() {
    ColumnOptions check;
    check.checkBox = true;
    ColumnOptions hidden;
    hidden.visible = false;

    // The columns the order lists share after the client's name.
    const auto orderColumns = [](DataGrid* target) {
        target->addColumn("NOME_FANTAZIA", QStringLiteral("Nome Fantasia"));
        target->addColumn("BAIRRO", QStringLiteral("Bairro"));
        target->addColumn("CIDADE", QStringLiteral("Cidade"));
        target->addColumn("REPRESENTANTE", QStringLiteral("Vendedor"));
        target->addColumn("DESCRICAO_SETOR_ENTREGA", QStringLiteral("Setor Entrega"));
        target->addColumn("DATA_EMISSAO", QStringLiteral("Emissão"));
        target->addColumn("DATA_ENTREGA", QStringLiteral("Entrega"));
        target->addColumn("TOTAL_PESO", QStringLiteral("Peso"));
        target->addColumn("TOTAL_QTDE", QStringLiteral("Volumes"));
    };

    // The binding holds a bare pointer to the query, which is why the destructor sets it back to
    // null before the queries are destroyed.
    cxGridPendentes->setQuery(&Q_Pedidos);
    // The check box column edits the mark field of the record. The selection buttons write the
    // same field, so clicks on single rows and mass selections end in one place.
    cxGridPendentes->addColumn(kSelecionado, QString(), check);
    cxGridPendentes->addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    cxGridPendentes->addColumn("SEQUENCIAL_ROMANEIO", QStringLiteral("Romaneio"));
    cxGridPendentes->addColumn("RAZAO_SOCIAL", QStringLiteral("Razão Social"));
    orderColumns(cxGridPendentes);
    cxGridPendentes->addColumn("NOME", QStringLiteral("Região Venda"));

    cxGridInconsistentes->setQuery(&Q_PedidosInconsistente);
    cxGridInconsistentes->addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    cxGridInconsistentes->addColumn("SEQUENCIAL_ROMANEIO", QStringLiteral("Romaneio"));
    cxGridInconsistentes->addColumn("SITUACAO_SINTEGRA", QStringLiteral("Motivo"));
    cxGridInconsistentes->addColumn("RAZAO_SOCIAL", QStringLiteral("Razão Social"));
    orderColumns(cxGridInconsistentes);
    cxGridInconsistentes->addColumn("NOME", QStringLiteral("Região Venda"));

    cxGridEnviados->setQuery(&Q_PedidosEnviados);
    cxGridEnviados->addColumn(kSelecionado, QString(), check);
    cxGridEnviados->addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    cxGridEnviados->addColumn("RAZAO_SOCIAL", QStringLiteral("Cliente"));
    orderColumns(cxGridEnviados);
    cxGridEnviados->addColumn("NOME_ARQUIVO", QStringLiteral("Arquivo"));

    cxGridRota->setQuery(&qryRetorno);
    cxGridRota->addColumn("ID_RETORNO_ROTEIRIZADOR", QStringLiteral("Código"));
    cxGridRota->addColumn("DATA_IMPORTACAO", QStringLiteral("Data Importação"));
    // This and the next three columns are declared but not shown. ARQUIVO is read through the grid
    // to decide whether the record has a file to open.
    cxGridRota->addColumn("SITUACAODESC", QStringLiteral("Situação"), hidden);
    cxGridRota->addColumn("CODIGO_EMPRESA", QStringLiteral("Empresa"), hidden);
    cxGridRota->addColumn("SITUACAO", QStringLiteral("SITUACAO"), hidden);
    cxGridRota->addColumn("ARQUIVO", QStringLiteral("ARQUIVO"), hidden);
    cxGridRota->addColumn("INCONSISTENCIAS", QStringLiteral("Inconsistências"));

    cxGridProdutos->setQuery(&qryProdutos);
    cxGridProdutos->addColumn(kSelecionado, QString(), check);
    cxGridProdutos->addColumn("FAMILIA", QStringLiteral("Família"));
    cxGridProdutos->addColumn("GRUPO", QStringLiteral("Grupo"));

    cxGridVeiculos->setQuery(&qryVeiculos);
    cxGridVeiculos->addColumn(kSelecionado, QString(), check);
    cxGridVeiculos->addColumn("CODIGO", QStringLiteral("Código"));
    // Hidden at first; applyLayoutShowStep makes it visible when the layout asks for it.
    cxGridVeiculos->addColumn("ID_INTEGRACAO_RAVEX", QStringLiteral("ID Ravex"), hidden);
    cxGridVeiculos->addColumn("DENOMINACAO", QStringLiteral("Descrição"));
    cxGridVeiculos->addColumn("NUMERO_PLACA", QStringLiteral("Placa"));
    cxGridVeiculos->addColumn("UF_PLACA", QStringLiteral("UF"));
    cxGridVeiculos->addColumn("MODELO", QStringLiteral("Modelo"));
    cxGridVeiculos->addColumn("PROPRIETARIO", QStringLiteral("Proprietário"));

    cxGridClientes->setQuery(&Q_CargaIinicialCliente);
    cxGridClientes->addColumn("CODIGO_CLIENTE", QStringLiteral("Código"));
    cxGridClientes->addColumn("RAZAO_SOCIAL", QStringLiteral("Razão Social"));
    cxGridClientes->addColumn("ENDERECO", QStringLiteral("Endereço"));
    cxGridClientes->addColumn("CEP", QStringLiteral("CEP"));
    cxGridClientes->addColumn("MUNICIPIO", QStringLiteral("Cidade"));
    cxGridClientes->addColumn("ESTADO", QStringLiteral("UF"));

    // The callback gets row and field, but both colour methods ignore the field, so a whole row
    // has one colour.
    cxGridPendentes->setCellColor([this](int row, const std::string& field) {
        return cxGridPendentesDBTVCustomDrawCell(row, field);
    });
    cxGridEnviados->setCellColor([this](int row, const std::string& field) {
        return cxGridEnviadosDBTVCustomDrawCell(row, field);
    });
}

void TF_IntegracaoPedidosRoteirizacao::connectHandlers() {
    // Every action of the window holds the window busy while it runs (exports, imports, undo,
    // initial loads, searches, selections): nothing else starts meanwhile.
    const auto onClick = [this](QAbstractButton* button,
                                void (TF_IntegracaoPedidosRoteirizacao::*handler)()) {
        // The button's checked flag is dropped, since the handlers take no argument. The member
        // pointer is copied into the lambda because the local parameter is gone by the time of the
        // click.
        connect(button, &QAbstractButton::clicked, this,
                busyHandler(*this, [this, handler](bool) { (this->*handler)(); }));
    };
    using F = TF_IntegracaoPedidosRoteirizacao;
    onClick(B_Localizar, &F::B_LocalizarClick);
    onClick(B_Gerar, &F::B_GerarClick);
    onClick(B_ProcessarRetorno, &F::B_ProcessarRetornoClick);
    onClick(b_SelecionarTodos, &F::b_SelecionarTodosClick);
    onClick(b_DesmarcarTodos, &F::b_DesmarcarTodosClick);
    onClick(b_InverterSelecao, &F::b_InverterSelecaoClick);
    onClick(btnExportaExcel, &F::btnExportaExcelClick);
    onClick(b_SelecionarTodosEnviados, &F::b_SelecionarTodosEnviadosClick);
    onClick(b_DesmarcarTodosEnviados, &F::b_DesmarcarTodosEnviadosClick);
    onClick(b_InverterSelecaoEnviados, &F::b_InverterSelecaoEnviadosClick);
    onClick(SpeedButton1, &F::SpeedButton1Click);
    onClick(SpeedButton3, &F::SpeedButton3Click);
    // The details open as a modal window, which holds this one; their own actions keep that
    // window busy.
    connect(btnDetalhesRota, &QAbstractButton::clicked, this,
            guarded([this](bool) { btnDetalhesRotaClick(); }));
    onClick(btnExcluirRota, &F::btnExcluirRotaClick);
    onClick(btnVisualizarArq, &F::btnVisualizarArqClick);
    onClick(btnCargaProdutos, &F::btnCargaProdutosClick);
    onClick(btnCargaVeiculos, &F::btnCargaVeiculosClick);
    onClick(btnCargaClientes, &F::btnCargaClientesClick);
    onClick(btnSelecionarTodosProdutos, &F::btnSelecionarTodosProdutosClick);
    onClick(btnDesmarcarTodosProdutos, &F::btnDesmarcarTodosProdutosClick);
    onClick(btnInverterSelecaoProdutos, &F::btnInverterSelecaoProdutosClick);
    onClick(btnSelecionarTodosVeiculos, &F::btnSelecionarTodosVeiculosClick);
    onClick(btnDesmarcarTodosVeiculos, &F::btnDesmarcarTodosVeiculosClick);
    onClick(btnInverterSelecaoVeiculos, &F::btnInverterSelecaoVeiculosClick);

    // The company list closes after a choice.
    connect(cmbEmpresa, &QComboBox::activated, this,
            busyHandler(*this, [this](int) { cmbEmpresaCloseUp(); }));
    // pgPrincipalChange returns at once unless the initial load page is entered, and
    // tabPedidosShow runs only for the order page, so one change of page does the work of one
    // side.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, busyHandler(*this, [this](int) {
                pgPrincipalChange();
                if (pgPrincipal->currentWidget() == tabPedidos)
                    tabPedidosShow();
            }));
    // Opening a page for the first time loads its list, which is why a mere change of tab is also
    // run as a busy action.
    connect(pgCargaInicial, &QTabWidget::currentChanged, this,
            busyHandler(*this, [this](int) { pgCargaInicialChange(); }));
    // The routed grid's focused record is qryRetorno's current row.
    connect(cxGridRota, &DataGrid::currentRowChanged, this,
            guarded([this](int row) { cxGridRotaDBTableView1CustomDrawCell(row); }));
    // A double click takes the same path as the details button.
    connect(cxGridRota, &DataGrid::rowDoubleClicked, this,
            guarded([this](int) { btnDetalhesRotaClick(); }));
}

// ---- state read by the handlers and by the export, import and monitoring steps ----

Variant TF_IntegracaoPedidosRoteirizacao::codigoEmpresa() const {
    // The key is invalid in two cases: nothing is selected, or the selected company's code was
    // null in the query. Both give an empty Variant, which the searches turn into company 0.
    const QVariant key = cmbEmpresa->currentData();
    if (!key.isValid())
        return {};
    return Variant(key.toDouble());
}

int TF_IntegracaoPedidosRoteirizacao::layout() const {
    // Returns 0 when the parameters are closed or the company has no row, so fieldByName is not
    // reached without a record. The layout rules must therefore accept 0 as a code.
    if (!Q_Parametros.active() || Q_Parametros.recordCount() == 0)
        return 0;
    return korva::routing_export::layoutCode(
        Q_Parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").value());
}

OrderList TF_IntegracaoPedidosRoteirizacao::activeOrderList() const {
    // The pending list is the fallback: it is returned for its own page and also when no page is
    // current.
    QWidget* current = pgPedidos->currentWidget();
    if (current == tabPedidosInconsistente)
        return OrderList::Inconsistentes;
    if (current == tabPedidoEnviado)
        return OrderList::Enviados;
    if (current == tabPedidoRoteirizado)
        return OrderList::Roteirizados;
    return OrderList::Pendentes;
}

std::int32_t TF_IntegracaoPedidosRoteirizacao::MarcarPedidosSelecionados(korva::db::Query& query) {
    return korva::routing_export::MarcarPedidosSelecionados(dataModule_.Database1, query);
}

// ---- creation, show, destruction ----

void TF_IntegracaoPedidosRoteirizacao::FormCreate() {
    // The base class is prepared first. The details part is then created here and released in
    // FormDestroy, so the two calls belong together.
    TF_Single_Form5::FormCreate();
    criaRoteirizadosDetalhes();
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

void TF_IntegracaoPedidosRoteirizacao::FormDestroy() {
    TF_Single_Form5::FormDestroy();
    liberaRoteirizadosDetalhes();
}

void TF_IntegracaoPedidosRoteirizacao::fillCompanies() {
    // Clearing and filling the combo changes its current index; the blocker keeps those signals
    // from reaching listeners while the items do not yet match the query.
    const QSignalBlocker blocker(cmbEmpresa);
    cmbEmpresa->clear();
    lists_.openEmpresas();
    // One item per row of Q_Empresa, in its order: the item's index is the query's row.
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next()) {
        const auto code = Q_Empresa.fieldByName("CODIGO_EMPRESA");
        // A null company code is stored as an invalid QVariant, not as 0, so codigoEmpresa can
        // tell a missing code from a number.
        cmbEmpresa->addItem(
            QString::fromStdString(Q_Empresa.fieldByName("RAZAO_SOCIAL").asString()),
            code.isNull() ? QVariant() : QVariant(code.asFloat()));
    }
    // The loop leaves the query past its last row. Going back to the first gives it a valid record
    // until the combo's choice moves it.
    Q_Empresa.first();
}

// Each step feeds the next: the companies fill the combo, its selection gives the company for the
// parameters, and their layout decides pages and captions. Dates come from the database server,
// not from the workstation's clock. No list is searched here.
void TF_IntegracaoPedidosRoteirizacao::FormShow() {
    TF_Single_Form5::FormShow();
    fillCompanies();

    // The host's company is preselected; Q_Empresa follows the combo's row.
    const auto current = korva::EmpresaCorrente(dataModule_.Database1).number();
    // Without a current company, or with one missing from the list, the index is -1. The combo
    // then shows no selection and Q_Empresa stays on its first row.
    const int index = current ? cmbEmpresa->findData(QVariant(*current)) : -1;
    cmbEmpresa->setCurrentIndex(index);
    if (index >= 0)
        Q_Empresa.moveTo(index);

    // Must follow the combo's selection, because codigoEmpresa reads it; the visibility step after
    // it reads the parameters just opened.
    lists_.openParametros(codigoEmpresa());
    Q_ParametrosAfterOpen();

    const korva::DateTime today = korva::DataHoraServidor(dataModule_.Database1).date();
    // Day arithmetic, not a calendar month: on 31 March the order period starts on 1 March. The
    // client period below goes back 360 days in the same way, so it is a few days short of a year.
    edtDataInicial->setDate(toQDate(korva::DateTime(today.days() - 30)));
    edtDataFinal->setDate(toQDate(today));
    cxDtInicialCargaDados->setDate(toQDate(korva::DateTime(today.days() - 360)));
    cxDtFinalCargaDados->setDate(toQDate(today));

    applyLayoutShowStep();

    {
        // Returning to the order page here is part of the setup, not the user's choice, so the
        // page handlers are kept from running.
        const QSignalBlocker principal(pgPrincipal);
        pgPrincipal->setCurrentWidget(tabPedidos);
    }
    pgPedidos->setCurrentWidget(tabPedidoPendente);
    pnlProgressBar->setVisible(false);
}

// Applied only when the window is shown, not when another company is chosen. It hides pages or
// shows a column where the layout asks for it, and does nothing to them otherwise.
void TF_IntegracaoPedidosRoteirizacao::applyLayoutShowStep() {
    const auto step = korva::routing_export::layoutShowStep(layout());
    setWindowTitle(QString::fromStdString(step.caption));
    B_Gerar->setText(QString::fromStdString(step.gerarCaption));
    btnCargaVeiculos->setText(QString::fromStdString(step.cargaVeiculosCaption));
    if (step.hideProdutosAndClientes) {
        setPageVisible(pgCargaInicial, tbProdutos, false);
        setPageVisible(pgCargaInicial, tbCargaClientes, false);
    }
    if (step.showIdRavex)
        cxGridVeiculos->setColumnVisible("ID_INTEGRACAO_RAVEX", true);
}

// Sets each item to visible or hidden explicitly, so that changing from a company whose layout
// hides a page to one whose layout uses it brings the page back. Must run after the parameters are
// opened, since layout() reads them.
void TF_IntegracaoPedidosRoteirizacao::Q_ParametrosAfterOpen() {
    const auto visibility = korva::routing_export::layoutVisibility(layout());
    B_ProcessarRetorno->setVisible(visibility.processarRetorno);
    setPageVisible(pgPedidos, tabPedidoRoteirizado, visibility.roteirizados);
    setPageVisible(pgPrincipal, tbCargaInicial, visibility.cargaInicial);
}

void TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp() {
    // The index is used directly as a row of Q_Empresa, which works because fillCompanies adds one
    // item for each row in order. The bounds test covers an empty choice (-1) and a query with
    // fewer rows.
    const int index = cmbEmpresa->currentIndex();
    if (index >= 0 && index < Q_Empresa.recordCount())
        Q_Empresa.moveTo(index);
    // Pages and buttons follow the new company; caption and button texts stay.
    lists_.openParametros(codigoEmpresa());
    Q_ParametrosAfterOpen();
}

// ---- search ----

void TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick() {
    // On the initial load page the search fills the client list, whichever of its tabs is open,
    // and leaves the order lists alone.
    if (pgPrincipal->currentWidget() == tbCargaInicial) {
        // Taken from the current row of Q_Empresa, which the combo's handlers keep in step with
        // the choice. It is 0 when the query is closed or has no row. The order search below reads
        // the combo itself.
        const double company = Q_Empresa.active() && !Q_Empresa.eof()
                                   ? Q_Empresa.fieldByName("CODIGO_EMPRESA").asFloat()
                                   : 0;
        reopen(*cxGridClientes, [&] {
            lists_.openCargaInicialClientes(company, fromQDate(cxDtInicialCargaDados->date()),
                                            fromQDate(cxDtFinalCargaDados->date()));
        });
        return;
    }
    const double company = codigoEmpresa().number().value_or(0);
    const auto first = fromQDate(edtDataInicial->date());
    const auto last = fromQDate(edtDataFinal->date());
    // Only the list on the open page is searched again; the others keep the result of their last
    // search, even if company or period has changed since.
    switch (activeOrderList()) {
    case OrderList::Pendentes:
        reopen(*cxGridPendentes,
               [&] { lists_.openOrderList(OrderList::Pendentes, company, first, last); });
        // Reached only when the opening succeeded, because reopen passes the exception on.
        Q_PedidosAfterOpen();
        break;
    case OrderList::Enviados:
        reopen(*cxGridEnviados,
               [&] { lists_.openOrderList(OrderList::Enviados, company, first, last); });
        Q_PedidosEnviadosAfterOpen();
        break;
    case OrderList::Inconsistentes:
        reopen(*cxGridInconsistentes,
               [&] { lists_.openOrderList(OrderList::Inconsistentes, company, first, last); });
        Q_PedidosInconsistenteAfterOpen();
        break;
    // Nothing to open here: the routed list is read again after the switch, whichever page is
    // active.
    case OrderList::Roteirizados:
        break;
    }
    reopen(*cxGridRota, [&] { qryRetornoBeforeOpen(); });
    // The refresh may leave another record focused, or none. This puts qryRetorno on the focused
    // row and sets the file button to match.
    cxGridRotaDBTableView1CustomDrawCell(cxGridRota->currentRow());
    pnlProgressBar->setVisible(false);
    korva::ui::processPendingEvents();
}

// Opens the routed list itself, with the same company and period as the order lists.
// B_LocalizarClick wraps it in reopen, so the grid is refreshed also on failure.
void TF_IntegracaoPedidosRoteirizacao::qryRetornoBeforeOpen() {
    lists_.openRetorno(codigoEmpresa().number().value_or(0), fromQDate(edtDataInicial->date()),
                       fromQDate(edtDataFinal->date()));
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosAfterOpen() {
    // Weights are shown with two decimals and volumes with none, both with grouped thousands: a
    // weight of 1234.5 gets the digits 1234 and 50. The format changes the display, not the value
    // in the query.
    cxGridPendentes->setDisplayFormat("TOTAL_PESO", "##,##0.00");
    cxGridPendentes->setDisplayFormat("TOTAL_QTDE", "##,##0");
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosEnviadosAfterOpen() {
    cxGridEnviados->setDisplayFormat("TOTAL_PESO", "##,##0.00");
    cxGridEnviados->setDisplayFormat("TOTAL_QTDE", "##,##0");
}

void TF_IntegracaoPedidosRoteirizacao::Q_PedidosInconsistenteAfterOpen() {
    cxGridInconsistentes->setDisplayFormat("TOTAL_PESO", "##,##0.00");
    cxGridInconsistentes->setDisplayFormat("TOTAL_QTDE", "##,##0");
}

// ---- selection ----

void TF_IntegracaoPedidosRoteirizacao::selectOrders(DataGrid& target, SelectionAction action) {
    // Every record the view shows, in one pass; the last one ends focused, as when the rows are
    // walked one by one.
    target.setCheckedForDisplayedRows(kSelecionado, [action](const Variant& current) {
        // The new mark is worked out from each record's present one, which matters for inverting;
        // selecting and clearing set the same mark on all.
        return korva::routing_export::selectionValue(action, current);
    });
    // Asked from the view, in its display order, so the focus goes to the last row the user sees.
    // With no rows there is no last element to take, hence the test.
    const auto rows = target.displayRows();
    if (!rows.empty())
        target.setCurrentRow(rows.back());
}

void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosClick() {
    selectOrders(*cxGridPendentes, SelectionAction::Selecionar);
}
void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosClick() {
    selectOrders(*cxGridPendentes, SelectionAction::Desmarcar);
}
void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoClick() {
    selectOrders(*cxGridPendentes, SelectionAction::Inverter);
}
// The same walk as for the pending orders, on the sent list; each list keeps its own marks.
void TF_IntegracaoPedidosRoteirizacao::b_SelecionarTodosEnviadosClick() {
    selectOrders(*cxGridEnviados, SelectionAction::Selecionar);
}
void TF_IntegracaoPedidosRoteirizacao::b_DesmarcarTodosEnviadosClick() {
    selectOrders(*cxGridEnviados, SelectionAction::Desmarcar);
}
void TF_IntegracaoPedidosRoteirizacao::b_InverterSelecaoEnviadosClick() {
    selectOrders(*cxGridEnviados, SelectionAction::Inverter);
}

// Marks products or vehicles row by row with visible progress, where selectOrders changes the
// order lists in one pass. It reports its own errors, so callers see no exception derived from
// std::exception, and rows already changed before a failure stay changed.
void TF_IntegracaoPedidosRoteirizacao::selectMasterData(DataGrid& target, SelectionAction action) {
    const QString label = action == SelectionAction::Selecionar
                              ? QStringLiteral("Selecionando registros...")
                          : action == SelectionAction::Desmarcar
                              ? QStringLiteral("Desmarcando registros...")
                              : QStringLiteral("Invertendo seleção de registros...");
    try {
        // The row numbers are taken once before the loop, so events handled between rows do not
        // change which rows are visited.
        const auto rows = target.displayRows();
        // Positions run from 0 to the count minus one, so five rows give a maximum of 4 and the
        // bar is full at the last row. Declared inside the try so that the panel is already hidden
        // when the error message appears.
        ProgressScope progress(*this, label, static_cast<int>(rows.size()) - 1);
        target.clearFocus();
        for (size_t index = 0; index < rows.size(); ++index) {
            const int row = rows[index];
            const int value =
                korva::routing_export::selectionValue(action, target.value(row, kSelecionado));
            // Only the value 1 checks the box; any other value from selectionValue clears it.
            target.setChecked(row, kSelecionado, value == 1);
            progress.setPosition(static_cast<int>(index));
            // Lets the bar move during a long list. The buttons that lead here hold the window
            // busy, so a second action does not start between two rows.
            korva::ui::processPendingEvents();
        }
    } catch (const std::exception& error) {
        korva::dialogs().message(korva::MessageKind::Error,
                                 std::string("Ocorreu o seguinte erro: ") + error.what());
    }
}

void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosProdutosClick() {
    selectMasterData(*cxGridProdutos, SelectionAction::Selecionar);
}
void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosProdutosClick() {
    selectMasterData(*cxGridProdutos, SelectionAction::Desmarcar);
}
void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoProdutosClick() {
    selectMasterData(*cxGridProdutos, SelectionAction::Inverter);
}
void TF_IntegracaoPedidosRoteirizacao::btnSelecionarTodosVeiculosClick() {
    selectMasterData(*cxGridVeiculos, SelectionAction::Selecionar);
}
void TF_IntegracaoPedidosRoteirizacao::btnDesmarcarTodosVeiculosClick() {
    selectMasterData(*cxGridVeiculos, SelectionAction::Desmarcar);
}
void TF_IntegracaoPedidosRoteirizacao::btnInverterSelecaoVeiculosClick() {
    selectMasterData(*cxGridVeiculos, SelectionAction::Inverter);
}

// ---- colours ----

std::optional<QColor>
TF_IntegracaoPedidosRoteirizacao::cxGridPendentesDBTVCustomDrawCell(int row, const std::string&) {
    // SITUACAO is not among the columns declared for this grid, so value() has to reach the
    // query's field and not just visible cells. Situation C paints the row red; a null or another
    // code leaves it black.
    const Variant situation = cxGridPendentes->value(row, "SITUACAO");
    return isSituation(situation, {"C"}) ? QColor(Qt::red) : QColor(Qt::black);
}

std::optional<QColor>
TF_IntegracaoPedidosRoteirizacao::cxGridEnviadosDBTVCustomDrawCell(int row, const std::string&) {
    // The sent list also paints situation R red, which the pending list leaves black.
    const Variant situation = cxGridEnviados->value(row, "SITUACAO");
    return isSituation(situation, {"C", "R"}) ? QColor(Qt::red) : QColor(Qt::black);
}

// Runs when the focused row changes and after a search, and colours nothing. It moves qryRetorno
// to the same row, because btnVisualizarArqClick reads the query's current record and not the
// grid's.
void TF_IntegracaoPedidosRoteirizacao::cxGridRotaDBTableView1CustomDrawCell(int row) {
    if (row >= 0 && row < qryRetorno.recordCount())
        qryRetorno.moveTo(row);
    // A row of -1 means that nothing is focused; the test comes first so that the grid is not
    // asked for such a row, and the button is then disabled.
    const bool hasFile = row >= 0 && !cxGridRota->value(row, "ARQUIVO").isNull();
    btnVisualizarArq->setEnabled(hasFile);
}

// ---- small actions of the lists ----

void TF_IntegracaoPedidosRoteirizacao::btnExportaExcelClick() {
    // Without a search, or with an empty result, the click does nothing and shows no message. The
    // activity test comes first so that a closed query is not counted.
    if (Q_Pedidos.active() && Q_Pedidos.recordCount() > 0)
        korva::ExportaGridExcel(cxGridPendentes->exportData());
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton1Click() {
    if (Q_PedidosEnviados.active() && Q_PedidosEnviados.recordCount() > 0)
        korva::ExportaGridExcel(cxGridEnviados->exportData());
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click() {
    // A closed query and an empty one get the same warning, unlike the two Excel buttons, which
    // stay silent.
    if (!Q_PedidosInconsistente.active() || Q_PedidosInconsistente.recordCount() == 0) {
        korva::dialogs().message(
            korva::MessageKind::Warning,
            "ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão");
        return;
    }
    cxGridInconsistentes->printPreview("Pedidos Inconsistentes");
}

void TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick() {
    // Repeats the check behind the button's enabled state, because the query may have been closed
    // or emptied since the row was focused.
    if (!qryRetorno.active() || qryRetorno.eof())
        return;
    const auto file = qryRetorno.fieldByName("ARQUIVO");
    if (file.isNull())
        return;
    // The name is checked before the content is read, so an unusable name ends the action with an
    // error and leaves no file behind.
    const std::string name = storedFileName(qryRetorno.fieldByName("NOME_ARQUIVO").asString());
    const Variant& value = file.value();
    std::string bytes;
    if (value.type() == Variant::Type::Blob) {
        const auto& blob = value.get<korva::Blob>();
        // Copied by length and not as a terminated string, so zero bytes inside the file survive.
        // A field that does not come as a blob is taken as text instead.
        bytes.assign(reinterpret_cast<const char*>(blob.data()), blob.size());
    } else {
        bytes = file.asString();
    }
    // In the process's private temporary folder, created new: never through a name in the
    // shared temporary folder that someone else may have planted.
    const std::filesystem::path path = korva::GravaArquivoTemporario(name, bytes);
    // The file stays on disk after a failed opening, so the message gives its path and the user
    // can open it by hand.
    if (!korva::dialogs().openWithDesktop(path.string()))
        korva::dialogs().message(korva::MessageKind::Warning,
                                 "Não há programa associado para abrir o arquivo de retorno. O "
                                 "arquivo foi gravado em:\n" +
                                     path.string());
}

// ---- pages ----

void TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange() {
    if (pgPrincipal->currentWidget() != tbCargaInicial)
        return;
    // The order of the three values is products, vehicles, clients and must match the members of
    // CargaInicialTabs.
    const korva::routing_export::CargaInicialTabs current{
        pgCargaInicial->isTabVisible(pgCargaInicial->indexOf(tbProdutos)),
        pgCargaInicial->isTabVisible(pgCargaInicial->indexOf(tbVeiculos)),
        pgCargaInicial->isTabVisible(pgCargaInicial->indexOf(tbCargaClientes))};
    const auto tabs = korva::routing_export::tabsOnEnteringCargaInicial(layout(), current);
    if (tabs != current) {
        // Showing or hiding tabs can change the current one and signal it, which would load a list
        // for a page that is about to be hidden. The signal is held back, and the call after this
        // block does the loading once, for the page that ends up current.
        const QSignalBlocker blocker(pgCargaInicial);
        setPageVisible(pgCargaInicial, tbProdutos, tabs.produtos);
        setPageVisible(pgCargaInicial, tbCargaClientes, tabs.clientes);
        setPageVisible(pgCargaInicial, tbVeiculos, tabs.veiculos);
    }
    pgCargaInicialChange();
}

// Loads products or vehicles at the first visit of their page and keeps the marks on later visits,
// since an open query is not read again. An opening that fails leaves the query closed, so the
// next visit tries again. The client page is not loaded here.
void TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange() {
    QWidget* current = pgCargaInicial->currentWidget();
    if (current == tbProdutos && !qryProdutos.active())
        reopen(*cxGridProdutos, [this] { lists_.openProdutosOnce(); });
    else if (current == tbVeiculos && !qryVeiculos.active())
        reopen(*cxGridVeiculos, [this] { lists_.openVeiculosOnce(); });
}

// Each page of pgPedidos holds a single grid, so the first DataGrid found under the current page
// is its list. A second grid on a page would make this choice depend on the order of the children.
void TF_IntegracaoPedidosRoteirizacao::tabPedidosShow() {
    // Back on "Pedidos": the active list takes the focus.
    if (QWidget* current = pgPedidos->currentWidget())
        if (auto* list = current->findChild<DataGrid*>())
            list->setFocus();
}
