/*
 * Shows what a trial run of an import would create and asks the user to confirm or cancel.
 * previaAprovada runs the import in preview mode, then opens the window over the data left in the
 * same importer: loads on top, the selected load's orders and picture in the middle,
 * inconsistencies below. Selecting a load drives both the orders grid, through the master link,
 * and the picture, through atualizaMapa. The window only returns the answer; it starts no import
 * itself.
 */
#include "U_PreviaRetorno.h"

#include "CorCapacidade.h"
#include "PainelMapaRomaneio.h"

#include "db/Query.h"
#include "route_import/ImportadorRotas.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using korva::ui::ColumnOptions;
using korva::ui::DataGrid;

namespace {

// One mask for weights, capacities, values, distances and tolls, so that they all show two
// decimals.
constexpr const char* kValores = "##,##0.00";

QLabel* titulo(const char* texto, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(texto), parent);
    // A copy is changed and set back, because font() gives read-only access to the label's font.
    QFont negrito = label->font();
    negrito.setBold(true);
    label->setFont(negrito);
    return label;
}

} // namespace

TF_PreviaRetorno::TF_PreviaRetorno(korva::route_import::ImportadorRotas& importador,
                                   const QString& origem, QWidget* parent)
    : TF_Single_Form5(parent), importador_(importador) {
    setObjectName(QStringLiteral("F_PreviaRetorno"));
    setWindowTitle(QString::fromUtf8(kCaptionPreviaRetorno));
    resize(1280, 780);
    // Grids and the colour callback keep pointing into this preview data, so the importer must
    // outlive the window.
    auto& previa = importador_.previaEditavel();

    auto* layout = new QVBoxLayout(ClientArea);
    lblResumo = new QLabel(ClientArea);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    layout->addWidget(lblResumo);
    lblAviso = new QLabel(ClientArea);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblAviso->setWordWrap(true);
    layout->addWidget(lblAviso);

    auto* splitter = new QSplitter(Qt::Vertical, ClientArea);
    // A widget created with a QSplitter as parent joins it at once, so the order of these calls is
    // the order on screen and the order of the sizes given to setSizes.
    const auto secao = [](QWidget* pai, const char* texto, const char* nome) {
        auto* painel = new QWidget(pai);
        auto* caixa = new QVBoxLayout(painel);
        caixa->setContentsMargins(0, 0, 0, 0);
        caixa->addWidget(titulo(texto, painel));
        auto* grade = new DataGrid(painel);
        grade->setObjectName(QString::fromUtf8(nome));
        caixa->addWidget(grade, 1);
        return grade;
    };
    cxGridRomaneios = secao(splitter, "Romaneios que serão criados", "cxGridRomaneios");
    // The orders of the selected load and, beside them, its picture.
    auto* pedidosEMapa = new QSplitter(Qt::Horizontal, splitter);
    cxGridPedidos = secao(pedidosEMapa, "Pedidos do romaneio selecionado, na ordem de carregamento",
                          "cxGridPedidos");
    pnlMapa = new PainelMapaRomaneio(pedidosEMapa);
    cxGridInconsistencias = secao(splitter, "Inconsistências", "cxGridInconsistencias");
    // The orders' few columns take what they need; the picture the rest and the most height.
    pedidosEMapa->setSizes({560, 720});
    // Heights of loads, orders with picture, and inconsistencies, in that order; the splitter
    // shares out the real height in about these proportions, so the middle section gets 420 of 720
    // parts.
    splitter->setSizes({170, 420, 130});
    layout->addWidget(splitter, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnImportar = new QPushButton(QStringLiteral("Importar"), ClientArea);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), ClientArea);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);

    DataGrid& romaneios = *cxGridRomaneios;
    romaneios.setQuery(&previa.qryRomaneios);
    romaneios.addColumn("ROTA", QStringLiteral("Rota"));
    romaneios.addColumn("NUMERO_PLACA", QStringLiteral("Placa"));
    romaneios.addColumn("MODELO", QStringLiteral("Modelo"));
    romaneios.addColumn("QUANTIDADE_PEDIDOS", QStringLiteral("Pedidos"));
    romaneios.addColumn("PESO", QStringLiteral("Peso (kg)"), ColumnOptions::formatted(kValores));
    romaneios.addColumn("CAPACIDADE_KG", QStringLiteral("Capacidade (kg)"),
                        ColumnOptions::formatted(kValores));
    // The warning beside the weight and capacity it is about, in view without scrolling.
    romaneios.addColumn("CAPACIDADE_EXCEDIDA", QStringLiteral("Capacidade excedida"));
    romaneios.addColumn("VALOR", QStringLiteral("Valor"), ColumnOptions::formatted(kValores));
    romaneios.addColumn("DISTANCIA", QString::fromUtf8("Distância (km)"),
                        ColumnOptions::formatted(kValores));
    romaneios.addColumn("PEDAGIO", QString::fromUtf8("Pedágio"),
                        ColumnOptions::formatted(kValores));
    // Hidden from the user, this key is the field that ties the orders grid to the current load.
    romaneios.addColumn("SEQUENCIAL_ROMANEIO", QStringLiteral("SEQUENCIAL_ROMANEIO"),
                        ColumnOptions::hidden());
    // The column name is ignored, so the answer is the same for each cell and the whole row turns
    // red.
    romaneios.setCellColor([&previa](int row, const std::string&) {
        return korva::route_import::ui::corCapacidadeExcedida(previa.qryRomaneios, row);
    });

    DataGrid& pedidos = *cxGridPedidos;
    pedidos.setQuery(&previa.qryPedidos);
    // The rows are meant to be read in loading order, as the section's title says, so the user may
    // not sort them.
    pedidos.setSortingEnabled(false);
    pedidos.addColumn("ORDEM_CARREGAMENTO", QStringLiteral("Ordem"));
    pedidos.addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    pedidos.addColumn("RAZAO_SOCIAL", QStringLiteral("Cliente"));
    pedidos.addColumn("PESO", QStringLiteral("Peso (kg)"), ColumnOptions::formatted(kValores));
    pedidos.addColumn("VALOR", QStringLiteral("Valor"), ColumnOptions::formatted(kValores));
    pedidos.addColumn("SEQUENCIAL_ROMANEIO", QStringLiteral("SEQUENCIAL_ROMANEIO"),
                      ColumnOptions::hidden());
    // Limits the orders to those whose SEQUENCIAL_ROMANEIO equals that of the current load.
    pedidos.setMasterGrid(&romaneios, "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_ROMANEIO");

    DataGrid& inconsistencias = *cxGridInconsistencias;
    // The query may not have been opened by the run; the grid then stays unbound and the total
    // below counts as 0.
    if (importador_.qryInconsistencias.active())
        inconsistencias.setQuery(&importador_.qryInconsistencias);
    inconsistencias.addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    inconsistencias.addColumn("PLACA", QStringLiteral("Placa"));
    inconsistencias.addColumn("DESCRICAO_INCONSISTENCIA", QStringLiteral("Mensagem"));

    romaneios.refresh();
    pedidos.refresh();
    inconsistencias.refresh();
    // Selects the load displayed first, so the orders and picture start filled. The check matters
    // because front() on an empty list is undefined.
    if (previa.qryRomaneios.recordCount() > 0)
        romaneios.setCurrentRow(romaneios.displayRows().front());
    // Called directly because the signal is connected only afterwards; with no loads it also puts
    // the panel into its empty state.
    atualizaMapa();
    connect(&romaneios, &DataGrid::currentRowChanged, this,
            korva::ui::guarded([this](int) { atualizaMapa(); }));

    const int totalInconsistencias =
        importador_.qryInconsistencias.active() ? importador_.qryInconsistencias.recordCount() : 0;
    // With origem "Roadnet", 3 loads, 40 orders and 2 inconsistencies this reads "Roadnet: 3
    // romaneio(s), 40 pedido(s), 2 inconsistência(s)."
    lblResumo->setText(QString::fromUtf8("%1: %2 romaneio(s), %3 pedido(s), %4 inconsistência(s).")
                           .arg(origem)
                           .arg(previa.qryRomaneios.recordCount())
                           .arg(previa.qryPedidos.recordCount())
                           .arg(totalInconsistencias));
    QStringList avisos;
    // A refusal of the whole import outranks the partial one, so at most one of these two texts
    // appears. The capacity warning is independent and may add a second line.
    if (previa.recusada)
        avisos << QString::fromUtf8("A importação seria recusada: existe(m) inconsistência(s) "
                                    "nos dados e nenhum pedido seria importado.");
    else if (totalInconsistencias > 0)
        avisos << QString::fromUtf8("A importação recusaria os pedidos com inconsistência e "
                                    "importaria os demais.");
    if (previa.excedeCapacidade())
        avisos << QString::fromUtf8("Atenção! Há romaneio(s) acima da capacidade do veículo "
                                    "(em vermelho); a importação os criará assim mesmo.");
    lblAviso->setText(avisos.join(QLatin1Char('\n')));
    // An empty label would still take up space in the layout, so it is hidden when there is
    // nothing to warn about.
    lblAviso->setVisible(!avisos.isEmpty());

    // Not long actions: they close the window (a busy window refuses to close).
    connect(btnImportar, &QPushButton::clicked, this,
            korva::ui::guarded([this](bool) { btnImportarClick(); }));
    connect(btnCancelar, &QPushButton::clicked, this,
            korva::ui::guarded([this](bool) { btnCancelarClick(); }));
    FormCreate();
}

TF_PreviaRetorno::~TF_PreviaRetorno() {
    // The grids let go of the importer's queries before the importer goes.
    cxGridPedidos->setMasterGrid(nullptr, {}, {});
    cxGridPedidos->setQuery(nullptr);
    cxGridRomaneios->setQuery(nullptr);
    cxGridInconsistencias->setQuery(nullptr);
}

void TF_PreviaRetorno::atualizaMapa() {
    const int linha = cxGridRomaneios->currentRow();
    // A negative row means no load is selected, and mapaDoRomaneio must not be asked for it.
    if (linha < 0) {
        pnlMapa->limpa();
        return;
    }
    pnlMapa->mostra(importador_.previaEditavel().mapaDoRomaneio(linha));
}

void TF_PreviaRetorno::btnImportarClick() {
    // Ends exec() with Accepted, which previaAprovada turns into true; the real import is left to
    // its caller.
    accept();
}

void TF_PreviaRetorno::btnCancelarClick() {
    reject();
}

// Returns true only when the user presses "Importar". executa must run the import on this same
// importador, since the window reads its results from there.
bool previaAprovada(korva::route_import::ImportadorRotas& importador, const QString& origem,
                    const std::function<double()>& executa, QWidget* parent) {
    importador.defineModoPrevia(true);
    // Starts as failure, so only a value returned by executa can lead to the window.
    double resultado = korva::route_import::kResultadoFalha;
    try {
        resultado = executa();
    } catch (...) {
        // Preview mode is switched off on the exception path too; otherwise the importer's next
        // run would still be a preview.
        importador.defineModoPrevia(false);
        throw;
    }
    importador.defineModoPrevia(false);
    // Only failure skips the window. A result of 0, meaning inconsistencies, still opens it so
    // that the user can see them.
    if (resultado == korva::route_import::kResultadoFalha)
        return false;
    TF_PreviaRetorno janela(importador, origem, parent);
    return janela.exec() == QDialog::Accepted;
}
