/*
 * Links two grids over the queries held inside detalhes_, so that the focused load decides which
 * orders and which picture appear. The constructor builds the widgets, columns and connections;
 * FormShow then opens both queries for the current row of dsrRetorno and applies the settings in
 * parametros_, so dsrRetorno has to be set before the window is shown. Cross docking changes, from
 * a check box or a bulk button, go through detalhes_ and end in atualizaGrades, which brings the
 * grids and the picture up to date. Rows passed between the grids and detalhes_ are query row
 * numbers, while loads are identified by SEQUENCIAL_ROMANEIO.
 */
#include "U_RoteirizadosDetalhes.h"

#include "CorCapacidade.h"
#include "PainelMapaRomaneio.h"

#include "db/Query.h"
#include "dialogs/Dialogs.h"
#include "routing_export/LayoutRules.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using korva::ui::busyHandler;
using korva::ui::ColumnOptions;
using korva::ui::DataGrid;

namespace {

// Field name and grid column key at once: the edit handler compares against it, and the value and
// visibility calls use it too.
constexpr const char* kCrossDocking = "CROSS_DOCKING";

// Reads the current row only. A closed query, one at its end or a column that does not exist gives
// an empty Variant, so callers can convert the result without testing the query first.
korva::Variant fieldOrNull(const korva::db::Query& query, const char* name) {
    if (!query.active() || query.eof())
        return {};
    const auto column = query.findField(name);
    return column ? query.field(*column).value() : korva::Variant();
}

} // namespace

// Members are initialised in declaration order: detalhes_ comes before the two query references,
// which bind to queries inside it, and moving it after them in the class would break that.
// parametros is kept as a reference, so the caller's query must outlive the window.
TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(korva::db::Database& database,
                                                 const korva::db::Query& parametros,
                                                 QWidget* parent)
    : TF_Single_Form5(parent), database_(database), detalhes_(database), parametros_(parametros),
      qryRomaneios(detalhes_.qryRomaneios), qryPedidos(detalhes_.qryPedidos) {
    setObjectName(QStringLiteral("F_RoteirizadosDetalhes"));
    setWindowTitle(QString::fromUtf8(korva::route_import::kCaptionRoteirizadosDetalhes));
    resize(1000, 650);
    // Adds the flag to the current state instead of replacing it; the size set just before serves
    // when the user restores the window.
    setWindowState(windowState() | Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(ClientArea);
    auto* top = new QHBoxLayout;
    lblRetorno = new QLabel(QStringLiteral("Retorno: "), ClientArea);
    edtRetorno = new QLabel(ClientArea);
    edtRetorno->setObjectName(QStringLiteral("edtRetorno"));
    QFont bold = edtRetorno->font();
    bold.setBold(true);
    edtRetorno->setFont(bold);
    top->addWidget(lblRetorno);
    top->addWidget(edtRetorno);
    top->addStretch(1);
    btnMonitoramento = new QPushButton(QStringLiteral("Monitoramento"), ClientArea);
    btnMonitoramento->setObjectName(QStringLiteral("btnMonitoramento"));
    btnMonitoramento->setToolTip(
        QString::fromUtf8("Integração Monitoramento de Viagens do romaneio selecionado"));
    top->addWidget(btnMonitoramento);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical, ClientArea);
    // This member is the outer splitter seen as a plain widget, so hiding or disabling it affects
    // both grids and the picture.
    cxGridPedidos = splitter;
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    cxGridPedidosDBTableView = new DataGrid(splitter);
    cxGridPedidosDBTableView->setObjectName(QStringLiteral("cxGridPedidosDBTableView"));
    // The orders of the focused load and, beside them, its picture.
    auto* pedidosEMapa = new QSplitter(Qt::Horizontal, splitter);
    cxGridPedidosDBTableView2 = new DataGrid(pedidosEMapa);
    cxGridPedidosDBTableView2->setObjectName(QStringLiteral("cxGridPedidosDBTableView2"));
    pnlMapa = new PainelMapaRomaneio(pedidosEMapa);
    // The orders' columns take what they need; the picture the rest and the most height.
    pedidosEMapa->setSizes({620, 660});
    // Qt shares out the real height in proportion to these numbers: 250 to 450 gives the loads
    // about 36 percent of it.
    splitter->setSizes({250, 450});
    layout->addWidget(splitter, 1);

    pnlBotoesSelecao = new QWidget(ClientArea);
    pnlBotoesSelecao->setObjectName(QStringLiteral("pnlBotoesSelecao"));
    auto* buttons = new QHBoxLayout(pnlBotoesSelecao);
    // Appends each button to the row as it is created, so the order of the calls is the order on
    // screen.
    const auto button = [&](const char* name, const char* caption) {
        auto* created = new QPushButton(QString::fromUtf8(caption), pnlBotoesSelecao);
        created->setObjectName(QString::fromUtf8(name));
        created->setToolTip(QString::fromUtf8(caption));
        buttons->addWidget(created);
        return created;
    };
    b_SelecionarTodos = button("b_SelecionarTodos", "Selecionar Todos");
    b_DesmarcarTodos = button("b_DesmarcarTodos", "Desmarcar Todos");
    b_InverterSelecao = button("b_InverterSelecao", "Inverter Seleção");
    buttons->addStretch(1);
    layout->addWidget(pnlBotoesSelecao);

    DataGrid& loads = *cxGridPedidosDBTableView;
    // Columns are keyed by the field names of the query; value, setLocalValue and setColumnVisible
    // use the same names later.
    loads.setQuery(&qryRomaneios);
    loads.addColumn("SEQUENCIAL_ROMANEIO", QStringLiteral("Romaneio"));
    loads.addColumn(kCrossDocking, QStringLiteral("Cross Docking"),
                    ColumnOptions::checkBoxColumn());
    loads.addColumn("ID_INTEGRACAO_RAVEX", QStringLiteral("ID Ravex"));
    loads.addColumn("DATA_SAIDA", QStringLiteral("Data Saída"),
                    ColumnOptions::formatted("dd/mm/yyyy"));
    loads.addColumn("HORA_SAIDA", QStringLiteral("Hora Saída"));
    loads.addColumn("NUMERO_PLACA", QStringLiteral("Placa"));
    loads.addColumn("MODELO", QStringLiteral("Modelo"));
    // Weight, capacity and the warning beside the vehicle they are about, in view.
    loads.addColumn("PESO", QStringLiteral("Peso (kg)"), ColumnOptions::formatted("##,##0.00"));
    loads.addColumn("CAPACIDADE_KG", QStringLiteral("Capacidade (kg)"),
                    ColumnOptions::formatted("##,##0.00"));
    loads.addColumn("CAPACIDADE_EXCEDIDA", QStringLiteral("Capacidade excedida"));
    loads.addColumn("PROPRIETARIO", QStringLiteral("Proprietário"));
    loads.addColumn("CARREGAMENTO_INICIADO", QStringLiteral("CARREGAMENTO_INICIADO"),
                    ColumnOptions::hidden());
    // A load heavier than its vehicle type takes is drawn in red.
    loads.setCellColor([this](int row, const std::string&) {
        // The second argument of the callback is ignored, so the colour depends on the row alone.
        return korva::route_import::ui::corCapacidadeExcedida(qryRomaneios, row);
    });

    DataGrid& orders = *cxGridPedidosDBTableView2;
    orders.setQuery(&qryPedidos);
    // Sorting stays off so that a click on a header cannot disturb the loading order.
    orders.setSortingEnabled(false);
    orders.addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    orders.addColumn("ID_INTEGRACAO_RAVEX", QStringLiteral("ID Ravex"));
    orders.addColumn("DATA_EMISSAO", QStringLiteral("Emissão"),
                     ColumnOptions::formatted("dd/mm/yyyy"));
    orders.addColumn("RAZAO_SOCIAL", QStringLiteral("Cliente"));
    orders.addColumn("VALOR", QStringLiteral("Valor"), ColumnOptions::formatted("##,##0.00"));
    orders.addColumn("ORDEM_CARREGAMENTO", QStringLiteral("Ordem"));
    orders.addColumn("SEQUENCIAL_ROMANEIO", QStringLiteral("SEQUENCIAL_ROMANEIO"),
                     ColumnOptions::hidden());
    // The orders query is opened with the return's id only, so it is this link that narrows the
    // list to the focused load.
    orders.setMasterGrid(&loads, "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_ROMANEIO");

    // Cross docking writes every order of a load: the window is busy meanwhile.
    connect(&loads, &DataGrid::checkBoxChanged, this,
            busyHandler(*this, [this](int row, const QString& field) {
                if (field == QLatin1String(kCrossDocking))
                    cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(row);
            }));
    // The orders follow the focused load through the master link; the picture has no such link and
    // is redrawn from here.
    connect(&loads, &DataGrid::currentRowChanged, this,
            korva::ui::guarded([this](int) { atualizaMapa(); }));
    connect(btnMonitoramento, &QPushButton::clicked, this,
            korva::ui::guarded([this](bool) { btnMonitoramentoClick(); }));
    connect(b_SelecionarTodos, &QPushButton::clicked, this,
            busyHandler(*this, [this](bool) { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QPushButton::clicked, this,
            busyHandler(*this, [this](bool) { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QPushButton::clicked, this,
            busyHandler(*this, [this](bool) { b_InverterSelecaoClick(); }));
    // Comes last, when the widgets and connections already exist.
    FormCreate();
}

// The grids are child widgets, deleted by the QWidget base destructor, and that runs after
// detalhes_ and its queries are gone. Detaching them here keeps them from pointing at destroyed
// queries in between. The master link is cut first, while both grids still have their data.
TF_RoteirizadosDetalhes::~TF_RoteirizadosDetalhes() {
    // The grids let go of the queries before the queries go.
    cxGridPedidosDBTableView2->setMasterGrid(nullptr, {}, {});
    cxGridPedidosDBTableView2->setQuery(nullptr);
    cxGridPedidosDBTableView->setQuery(nullptr);
}

// Falls back to 0 when no list is set, when it has no current row or when the field holds no
// number; both queries are then opened for id 0.
double TF_RoteirizadosDetalhes::idRetorno() const {
    if (!dsrRetorno)
        return 0;
    return fieldOrNull(*dsrRetorno, "ID_RETORNO_ROTEIRIZADOR").number().value_or(0);
}

// Runs at each showing, which is how a window built once picks up the return that is current now.
void TF_RoteirizadosDetalhes::FormShow() {
    TF_Single_Form5::FormShow();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // Both queries are reopened before either grid is refreshed; otherwise a refresh could pair
    // one return's loads with the orders of the return shown before.
    qryPedidosBeforeOpen();
    qryRomaneiosBeforeOpen();
    cxGridPedidosDBTableView->refresh();
    cxGridPedidosDBTableView2->refresh();
    // Focuses the load displayed at the top, which need not be row 0 of the query. The count is
    // tested because front() on an empty list is undefined.
    if (qryRomaneios.recordCount() > 0)
        cxGridPedidosDBTableView->setCurrentRow(cxGridPedidosDBTableView->displayRows().front());
    // Without a current return the label is emptied, instead of showing the 0 that idRetorno falls
    // back to.
    edtRetorno->setText(
        QString::fromStdString(dsrRetorno && dsrRetorno->active() && !dsrRetorno->eof()
                                   ? dsrRetorno->fieldByName("ID_RETORNO_ROTEIRIZADOR").asString()
                                   : std::string()));

    // Both grids carry an ID_INTEGRACAO_RAVEX column and switch it together, so loads and orders
    // agree on whether it shows.
    const bool ravex =
        korva::routing_export::layoutCode(fieldOrNull(parametros_, "LAYOUT_EXPORTACAO_DADOS")) == 4;
    cxGridPedidosDBTableView->setColumnVisible("ID_INTEGRACAO_RAVEX", ravex);
    cxGridPedidosDBTableView2->setColumnVisible("ID_INTEGRACAO_RAVEX", ravex);
    // Only a value of exactly 1 enables cross docking. Otherwise the check box column and the bulk
    // buttons disappear together, which leaves the user no way to change the marks here.
    const bool crossDocking = fieldOrNull(parametros_, "ROTEIRIZACAO_CROSSDOCKING").number() == 1.0;
    cxGridPedidosDBTableView->setColumnVisible(kCrossDocking, crossDocking);
    pnlBotoesSelecao->setVisible(crossDocking);
    // Called directly because the picture must also be right when the focus did not move or the
    // return has no loads, cases where a row change signal cannot be counted on.
    atualizaMapa();
}

// The load comes from the master grid, not from the orders below it. A negative row means that
// nothing is focused.
std::optional<double> TF_RoteirizadosDetalhes::romaneioSelecionado() const {
    const int row = cxGridPedidosDBTableView->currentRow();
    if (row < 0)
        return std::nullopt;
    return cxGridPedidosDBTableView->value(row, "SEQUENCIAL_ROMANEIO").number();
}

// Asks detalhes_ for the picture data on each call and keeps no copy, so calling it again after a
// change is enough to show the new state.
void TF_RoteirizadosDetalhes::atualizaMapa() {
    const auto romaneio = romaneioSelecionado();
    if (!romaneio) {
        pnlMapa->limpa();
        return;
    }
    pnlMapa->mostra(detalhes_.mapaDoRomaneio(*romaneio));
}

// Opens the query itself, in spite of the event-like name: FormShow calls it directly, and the
// return's id is read at that moment.
void TF_RoteirizadosDetalhes::qryPedidosBeforeOpen() {
    detalhes_.abrirPedidos(idRetorno());
}

void TF_RoteirizadosDetalhes::qryRomaneiosBeforeOpen() {
    detalhes_.abrirRomaneios(idRetorno());
}

// Remembers the focused row number, not the load's number, so the same load stays focused as long
// as the refreshed query keeps its rows in place.
void TF_RoteirizadosDetalhes::atualizaGrades() {
    const int focused = cxGridPedidosDBTableView->currentRow();
    cxGridPedidosDBTableView->refresh();
    if (focused >= 0)
        cxGridPedidosDBTableView->setCurrentRow(focused);
    // Refreshed after the focus is back, so that the orders are those of the restored load.
    cxGridPedidosDBTableView2->refresh();
    // Cross docking changed the loading order: the numbers on the picture follow it.
    atualizaMapa();
}

void TF_RoteirizadosDetalhes::cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(
    int row) {
    // The grid already holds the new state of the box when this runs. Null counts as 0 and any
    // other non-zero number as 1.
    const int valor =
        cxGridPedidosDBTableView->value(row, kCrossDocking).number().value_or(0) != 0 ? 1 : 0;
    // On refusal the previous state is the opposite of valor: a tick gives 1, and 1 - 1 = 0 clears
    // the box again. The grids and the picture are left alone in that case.
    if (!detalhes_.alterarCrossDocking(row, valor)) {
        // Refused (loading started): the box shows the load's value again.
        cxGridPedidosDBTableView->setLocalValue(row, kCrossDocking, korva::Variant(1 - valor));
        return;
    }
    atualizaGrades();
}

// Takes the load's SEQUENCIAL_ROMANEIO, unlike the check box handler, which takes a row number.
void TF_RoteirizadosDetalhes::marcarCrossDocking(double sequencialRomaneio) {
    detalhes_.marcarCrossDocking(sequencialRomaneio);
    atualizaGrades();
}

void TF_RoteirizadosDetalhes::desmarcarCrossDocking(double sequencialRomaneio) {
    detalhes_.desmarcarCrossDocking(sequencialRomaneio);
    atualizaGrades();
}

// Hands over just the rows the grid displays, so a load that is not displayed is not part of the
// bulk change. One refresh follows the whole batch, not one per load.
void TF_RoteirizadosDetalhes::definirCrossDockingTodos(int valor) {
    detalhes_.definirCrossDockingTodos(valor, cxGridPedidosDBTableView->displayRows());
    atualizaGrades();
}

// No target value is passed, since each displayed load has its own; detalhes_ works them out.
void TF_RoteirizadosDetalhes::inverterCrossDocking() {
    detalhes_.inverterCrossDocking(cxGridPedidosDBTableView->displayRows());
    atualizaGrades();
}

void TF_RoteirizadosDetalhes::b_SelecionarTodosClick() {
    definirCrossDockingTodos(1);
}

void TF_RoteirizadosDetalhes::b_DesmarcarTodosClick() {
    definirCrossDockingTodos(0);
}

void TF_RoteirizadosDetalhes::b_InverterSelecaoClick() {
    inverterCrossDocking();
}

void TF_RoteirizadosDetalhes::btnMonitoramentoClick() {
    const auto romaneio = romaneioSelecionado();
    if (!romaneio) {
        korva::dialogs().message(korva::MessageKind::Information,
                                 "Atenção! Selecione o romaneio para o monitoramento.");
        return;
    }
    // When no company is found for the load, the monitoring window is opened with company 0.
    const auto empresa = korva::trip_monitoring::empresaRomaneio(database_, *romaneio);
    korva::trip_monitoring::ui::abreMonitoramentoRomaneio(database_, empresa.value_or(0), *romaneio,
                                                          {}, this);
}
