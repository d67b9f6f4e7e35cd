/*
 * Dialog that checks the clients of the pending orders at the state tax registry and lists each
 * result as it arrives. gerenciaConsultaClienteSefaz opens it only when the orders need a check;
 * FormShow then empties the display and runs the whole check before returning. The check receives
 * the order query, the TF_SEFAZ object made in FormCreate, a progress sink writing to the label
 * and bar, and a callback that adds one grid row per result. The data module and the order query
 * are held by reference and must outlive the dialog.
 */
#include "registry_lookups/ui/U_ConsultaClienteSefazMultiSelecao.h"

#include "ProgressSink.h"
#include "db/Query.h"
#include "ui/BusyGuard.h"
#include "ui/EventGuard.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The values are the grid's column indexes and kColunas is their count, so a new column goes
// before it, with its header label in the same position.
enum Coluna { kPedido, kCliente, kSituacao, kBloqueado, kCor, kColunas };

// The comparison is exact, so "green" or an empty text gives black like any other value.
QColor corDoTexto(const std::string& cor) {
    if (cor == "Green")
        return QColor(Qt::darkGreen);
    if (cor == "Red")
        return QColor(Qt::red);
    return QColor(Qt::black);
}

} // namespace

// The label and the bar at the top of the dialog as the check's progress.
class TF_ConsultaClienteSefazMultiSelecao::LabelProgress final : public korva::ProgressSink {
public:
    // The form owns this object through progress_, so the reference stays valid for as long as the
    // sink is in use.
    explicit LabelProgress(TF_ConsultaClienteSefazMultiSelecao& form) : form_(form) {}
    void setLabel(const std::string& text) override {
        form_.lblConsultandoPedido->setText(QString::fromStdString(text));
    }
    void setMaximum(int maximum) override { form_.barraProgressoConsulta->setMaximum(maximum); }
    void setPosition(int position) override { form_.barraProgressoConsulta->setValue(position); }
    void processEvents() override { korva::ui::processPendingEvents(); }

private:
    TF_ConsultaClienteSefazMultiSelecao& form_;
};

TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(
    korva::TDataModule_Library& dataModule, korva::db::Query& pedidos, QWidget* owner)
    : TF_Single_Form5(owner), dataModule_(dataModule), pedidos_(pedidos) {
    setObjectName(QStringLiteral("F_ConsultaClienteSefazMultiSelecao"));
    setWindowTitle(QStringLiteral("Consulta Cliente Sefaz"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(760, 420);

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(6, 6, 6, 6);

    lblConsultandoPedido = new QLabel(QStringLiteral("Consultando Pedido..."), ClientArea);
    lblConsultandoPedido->setObjectName(QStringLiteral("lblConsultandoPedido"));
    QFont bold = lblConsultandoPedido->font();
    bold.setBold(true);
    lblConsultandoPedido->setFont(bold);
    korva::ui::BusyGuard::markProgressDisplay(*lblConsultandoPedido);
    layout->addWidget(lblConsultandoPedido);

    barraProgressoConsulta = new QProgressBar(ClientArea);
    barraProgressoConsulta->setObjectName(QStringLiteral("barraProgressoConsulta"));
    barraProgressoConsulta->setMinimum(0);
    barraProgressoConsulta->setValue(0);
    layout->addWidget(barraProgressoConsulta);

    // The header labels follow the order of Coluna; both must change together.
    cxGridConsulta = new QTableWidget(0, kColunas, ClientArea);
    cxGridConsulta->setObjectName(QStringLiteral("cxGridConsulta"));
    cxGridConsulta->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Cliente"),
                                               QStringLiteral("Situação Sefaz"),
                                               QStringLiteral("Bloqueado"), QStringLiteral("COR")});
    // The colour's name stays in the row as hidden data, while appendRow shows it as the text
    // colour.
    cxGridConsulta->setColumnHidden(kCor, true);
    cxGridConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridConsulta->verticalHeader()->setVisible(false);
    cxGridConsulta->horizontalHeader()->setStretchLastSection(true);
    cxGridConsulta->setColumnWidth(kPedido, 80);
    cxGridConsulta->setColumnWidth(kCliente, 300);
    cxGridConsulta->setColumnWidth(kSituacao, 220);
    layout->addWidget(cxGridConsulta, 1);

    // Created after the label and the bar, which its methods use without a null check.
    progress_ = std::make_unique<LabelProgress>(*this);
    // Called from the constructor, this runs the FormCreate of this class, even for an object of a
    // derived one.
    FormCreate();
}

// Defined here because LabelProgress is complete only in this source, and a unique_ptr needs the
// complete type to delete its object.
TF_ConsultaClienteSefazMultiSelecao::~TF_ConsultaClienteSefazMultiSelecao() = default;

void TF_ConsultaClienteSefazMultiSelecao::FormCreate() {
    TF_Single_Form5::FormCreate();
    // One query object lasts as long as the dialog and serves each showing; it must exist before
    // consultarDadosSefaz dereferences it.
    sefaz_ = std::make_unique<korva::registry::TF_SEFAZ>(dataModule_.Database1);
}

void TF_ConsultaClienteSefazMultiSelecao::FormShow() {
    TF_Single_Form5::FormShow();
    // Results of an earlier showing are removed, since the check appends its rows from the first
    // order again.
    cxGridConsulta->setRowCount(0);
    barraProgressoConsulta->setValue(0);
    lblConsultandoPedido->clear();
    consultarDadosSefaz();
}

TF_ConsultaClienteSefazMultiSelecao::ModoExibicao&
TF_ConsultaClienteSefazMultiSelecao::modoExibicao() {
    // One value shared by all dialogs of the program, made on first use. Empty means the normal
    // modal display.
    static ModoExibicao modo;
    return modo;
}

// Keeps the display it replaces and puts it back on destruction. Installations must therefore end
// in reverse order: with A installed and then B, ending B restores A, and ending A restores the
// initial one.
TF_ConsultaClienteSefazMultiSelecao::ExibicaoInstalada::ExibicaoInstalada(ModoExibicao modo)
    : anterior_(std::exchange(modoExibicao(), std::move(modo))) {}

TF_ConsultaClienteSefazMultiSelecao::ExibicaoInstalada::~ExibicaoInstalada() {
    modoExibicao() = std::move(anterior_);
}

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz() {
    // With nothing to check, no window appears and the registry is not asked.
    if (!korva::registry::ConsultaClienteSefaz::PrecisaConsulta(pedidos_))
        return;
    // An installed display receives the dialog instead of exec, and decides itself whether and how
    // to show it.
    if (const auto& modo = modoExibicao())
        modo(*this);
    else
        exec();
}

void TF_ConsultaClienteSefazMultiSelecao::consultarDadosSefaz() {
    // The check is a long action of this window (web calls, blocking of orders).
    const korva::ui::BusyGuard busy(*this);
    korva::registry::ConsultaClienteSefaz consulta(dataModule_.Database1, *sefaz_);
    // The pending list's display is not touched during the check: the routing window refreshes
    // its grid when the export searches again.
    consulta.consultarDadosSefaz(pedidos_, *progress_,
                                 [this](const korva::registry::ResultadoConsulta& row) {
                                     appendRow(row);
                                     // Lets the new row be painted before the next order is
                                     // checked, as the check runs in this same thread and holds up
                                     // the event loop.
                                     progress_->processEvents();
                                 });
}

void TF_ConsultaClienteSefazMultiSelecao::appendRow(const korva::registry::ResultadoConsulta& row) {
    // The row count before the insertion is the index of the new last row.
    const int at = cxGridConsulta->rowCount();
    cxGridConsulta->insertRow(at);
    const QColor cor = corDoTexto(row.COR);
    // Fills one cell of the new row. Every cell gets the row's colour, and the table takes
    // ownership of the item.
    auto put = [&](int column, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
        auto* item = new QTableWidgetItem(text);
        item->setForeground(cor);
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        cxGridConsulta->setItem(at, column, item);
    };
    // The order number is formatted as a floating value without decimals: 1234567 appears in full,
    // where the default format would give 1.23457e+06.
    put(kPedido, QString::number(row.PEDIDO, 'f', 0), Qt::AlignRight);
    put(kCliente, QString::fromStdString(row.CLIENTE));
    put(kSituacao, QString::fromStdString(row.SITUACAO));
    put(kBloqueado, QString::fromStdString(row.BLOQUEADO));
    put(kCor, QString::fromStdString(row.COR));
}
