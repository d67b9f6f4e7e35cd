// The tab "Roteirizados": undoing a return and the routed loads' details window with its cross
// docking.
#include "RetornoWindowFixture.h"

#include "route_import/RetornoRoteirizador.h"
#include "route_import/RoteirizadosDetalhes.h"
#include "route_import/ui/U_RoteirizadosDetalhes.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/DataGrid.h"
#include "ui/GridOnScreen.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace korva::route_import::test {
namespace {

using Lines = std::vector<std::string>;

// The dialog log puts the kind of dialog before its text, so the constant carries the same prefix.
const std::string kPergunta = std::string("question: ") + kPerguntaDesfazer;

class DetalhesRotaWindowTest : public RetornoWindowFixture {
protected:
    // Reads the table and not the grid, so it shows what was really written. NULL comes back as
    // the text 'NULL' and cannot be taken for a cleared "0".
    std::string crossDocking(int romaneio) const {
        return rawColumn("SELECT IFNULL(CROSS_DOCKING, 'NULL') FROM KORVA_VEN.ROMANEIO WHERE "
                         "SEQUENCIAL_ROMANEIO = " +
                         std::to_string(romaneio))
            .at(0);
    }
    // Opens the details of the focused return and hands the window to check while it shows.
    void withDetails(const std::function<void(TF_RoteirizadosDetalhes&)>& check) {
        // The click blocks while the window is modal. whileModal runs the second function on each
        // dialog that appears and returns how many there were.
        const int shown =
            whileModal([&] { form->btnDetalhesRota->click(); },
                       [&](QDialog& dialog) {
                           // If another kind of dialog appears, check does not run but the dialog
                           // is still closed, so a test that must know its checks ran has to
                           // record it, as seen and opened do.
                           if (auto* details = qobject_cast<TF_RoteirizadosDetalhes*>(&dialog))
                               check(*details);
                           // Without this the modal window would stay open and the click would not
                           // return. It is also reached when an ASSERT inside check fails, because
                           // that leaves only the lambda.
                           dialog.reject();
                       });
        EXPECT_EQ(shown, 1);
    }
};

TEST_F(DetalhesRotaWindowTest, EveryColumnShowsItsTitleItsFilterAndItsValuesWhole) {
    // Every vehicle type takes 10 kg: each load carries the capacity warning.
    rawExec("UPDATE \"KORVA_FRO.TIPO_FROTA\" SET CAPACIDADE_KG = 10");
    // Opened after the update, so the loads are read with the 10 kg capacity.
    openWindow(3);
    focusReturn(1);
    bool seen = false;
    withDetails([&](TF_RoteirizadosDetalhes& details) {
        seen = true;
        auto& loads = *details.cxGridPedidosDBTableView;
        ASSERT_GT(loads.recordCount(), 0);
        EXPECT_NE(loads.displayText(loads.displayRows().front(), "CAPACIDADE_EXCEDIDA")
                      .indexOf(QStringLiteral("acima da capacidade")),
                  -1);
        // cutOnScreen lists the texts that do not fit on the screen; joined, they become the
        // failure message.
        EXPECT_TRUE(ui::test::cutOnScreen(loads).isEmpty())
            << ui::test::cutOnScreen(loads).join("\n").toStdString();
        EXPECT_TRUE(ui::test::cutOnScreen(*details.cxGridPedidosDBTableView2).isEmpty())
            << ui::test::cutOnScreen(*details.cxGridPedidosDBTableView2).join("\n").toStdString();
    });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetalhesRotaWindowTest, UndoRefusedKeepsTheReturnListedAndFocused) {
    openWindow(3);
    focusReturn(1);
    form->btnExcluirRota->click();
    // The question is asked first and the refusal follows it, so a refused undo leaves exactly two
    // entries.
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, std::string("information: ") + kDesfazerRecusado}));
    EXPECT_EQ(listedReturns(), (Lines{"1", "2"}));
    // The query itself must still stand on return 1, since the window's other actions work on the
    // focused return.
    EXPECT_EQ(form->qryRetorno.fieldByName("ID_RETORNO_ROTEIRIZADOR").asInteger(), 1);
    // The reason shows in the list's "Inconsistências".
    EXPECT_NE(form->cxGridRota->value(form->qryRetorno.recNo(), "INCONSISTENCIAS").isNull(), true);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetalhesRotaWindowTest, UndoAcceptedRemovesTheReturnFromTheList) {
    openWindow(3);
    // Return 2 can be undone, unlike return 1 in the test before.
    focusReturn(2);
    form->btnExcluirRota->click();
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, std::string("information: ") + kDesfazerConcluido}));
    EXPECT_EQ(listedReturns(), Lines{"1"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetalhesRotaWindowTest, UndoNeedsARowAndIsNotForRavex) {
    openWindow(3);
    // A period in 2001 holds no returns, so the list becomes empty and no row has the focus.
    form->edtDataInicial->setDate(QDate(2001, 1, 1));
    form->edtDataFinal->setDate(QDate(2001, 1, 2));
    form->B_LocalizarClick();
    ASSERT_TRUE(listedReturns().empty());
    form->btnExcluirRota->click();
    // Without a row not even the question appears.
    EXPECT_TRUE(dialogs->log.empty());

    openWindow(4);
    focusReturn(5);
    form->btnExcluirRota->click();
    // The Ravex refusal comes only after the user has confirmed. The log was empty up to here, so
    // these two entries belong to this click.
    EXPECT_EQ(dialogs->log,
              (Lines{kPergunta, std::string("information: ") + kDesfazerRavexNaoPermitido}));
    EXPECT_EQ(listedReturns(), Lines{"5"});
}

TEST_F(DetalhesRotaWindowTest, DetailsShowTheLoadsAndTheOrdersOfTheFocusedLoad) {
    openWindow(3);
    focusReturn(1);
    withDetails([&](TF_RoteirizadosDetalhes& details) {
        EXPECT_EQ(details.windowTitle(), QStringLiteral("Pedidos Detalhes"));
        EXPECT_EQ(details.edtRetorno->text(), QStringLiteral("1"));
        auto& loads = *details.cxGridPedidosDBTableView;
        // The comparison covers the order of the columns as well as which ones are visible.
        EXPECT_EQ(loads.visibleFields(),
                  (Lines{"SEQUENCIAL_ROMANEIO", "CROSS_DOCKING", "DATA_SAIDA", "HORA_SAIDA",
                         "NUMERO_PLACA", "MODELO", "PESO", "CAPACIDADE_KG", "CAPACIDADE_EXCEDIDA",
                         "PROPRIETARIO"}));
        EXPECT_FALSE(details.pnlBotoesSelecao->isHidden());
        ASSERT_EQ(loads.displayRows().size(), 2u);
        auto& orders = *details.cxGridPedidosDBTableView2;
        EXPECT_EQ(orders.visibleFields(), (Lines{"SEQUENCIAL_PEDIDO", "DATA_EMISSAO",
                                                 "RAZAO_SOCIAL", "VALOR", "ORDEM_CARREGAMENTO"}));
        Lines shown;
        // Grid rows count from 0, so the last one is recordCount() - 1. Moving the focus is what
        // makes the second grid show that load's orders.
        loads.setCurrentRow(details.qryRomaneios.recordCount() - 1); // load 302
        for (int row : orders.displayRows())
            shown.push_back(orders.displayText(row, "SEQUENCIAL_PEDIDO").toStdString());
        EXPECT_EQ(shown, Lines{"3018"});
    });
    // The double click opens them too.
    const int shown = whileModal([&] { emit form->cxGridRota->rowDoubleClicked(0); },
                                 [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetalhesRotaWindowTest, MonitoramentoOpensTheMonitoringWindowOfTheFocusedLoad) {
    openWindow(3);
    focusReturn(1);
    // The expectations sit in a callback; without this counter the test would pass even if the
    // monitoring window never opened.
    int opened = 0;
    // While modo is in scope the monitoring window is handed to this callback, which shows and
    // closes it itself. It has to be created before the button is clicked.
    trip_monitoring::ui::ExibicaoMonitoramento modo([&](TF_IntegracaoMonitoramentoViagens& janela) {
        ++opened;
        EXPECT_EQ(janela.vCodigoEmpresa, 3);
        EXPECT_EQ(janela.vSequencialRomaneio, 302);
        EXPECT_EQ(janela.vForm, "");
        janela.show();
        EXPECT_EQ(janela.dbtRomaneio->text(), QStringLiteral("302"));
        EXPECT_FALSE(janela.pnlOperacoes->isHidden());
        janela.close();
    });
    withDetails([&](TF_RoteirizadosDetalhes& details) {
        EXPECT_EQ(details.btnMonitoramento->text(), QStringLiteral("Monitoramento"));
        // locate moves the query to the load and recNo then serves as its grid row. A load that is
        // not found gives -1, which the ASSERT stops before it is used as a row.
        const int load = details.qryRomaneios.locate("SEQUENCIAL_ROMANEIO", Variant(302))
                             ? details.qryRomaneios.recNo()
                             : -1;
        ASSERT_GE(load, 0);
        // The button acts on the focused load, so the focus must be on 302 before the click.
        details.cxGridPedidosDBTableView->setCurrentRow(load);
        details.btnMonitoramento->click();
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DetalhesRotaWindowTest, RavexLayoutShowsTheRavexIdsWithoutCrossDocking) {
    openWindow(4);
    focusReturn(5);
    withDetails([&](TF_RoteirizadosDetalhes& details) {
        // The Ravex id appears in both grids, loads and orders, while the cross docking column and
        // its selection buttons are both hidden.
        EXPECT_TRUE(details.cxGridPedidosDBTableView->isColumnVisible("ID_INTEGRACAO_RAVEX"));
        EXPECT_TRUE(details.cxGridPedidosDBTableView2->isColumnVisible("ID_INTEGRACAO_RAVEX"));
        EXPECT_FALSE(details.cxGridPedidosDBTableView->isColumnVisible("CROSS_DOCKING"));
        EXPECT_TRUE(details.pnlBotoesSelecao->isHidden());
    });
}

TEST_F(DetalhesRotaWindowTest, CrossDockingBoxAndButtons) {
    openWindow(3);
    focusReturn(1);
    withDetails([&](TF_RoteirizadosDetalhes& details) {
        auto& loads = *details.cxGridPedidosDBTableView;
        // Both rows are looked up before any box changes: 301 has not started loading and can be
        // marked, 302 has started and must stay as it is.
        const int free = details.qryRomaneios.locate("SEQUENCIAL_ROMANEIO", Variant(301))
                             ? details.qryRomaneios.recNo()
                             : -1;
        const int started = details.qryRomaneios.locate("SEQUENCIAL_ROMANEIO", Variant(302))
                                ? details.qryRomaneios.recNo()
                                : -1;
        ASSERT_GE(free, 0);
        ASSERT_GE(started, 0);

        // The started load: warning, the box clears again, nothing changes.
        loads.setChecked(started, "CROSS_DOCKING", true);
        EXPECT_EQ(dialogs->log, Lines{std::string("warning: ") + kCarregamentoIniciado});
        // Grid and table are checked separately, because the box could fall back on the screen
        // while the value was still written, or the other way round.
        EXPECT_EQ(loads.value(started, "CROSS_DOCKING").number(), 0.0);
        EXPECT_EQ(crossDocking(302), "0");

        // The free load: marked, its orders in delivery order at once.
        loads.setCurrentRow(free);
        // Ticking the box writes to the table at once; there is no separate save step.
        loads.setChecked(free, "CROSS_DOCKING", true);
        EXPECT_EQ(crossDocking(301), "1");
        Lines order;
        auto& orders = *details.cxGridPedidosDBTableView2;
        for (int row : orders.displayRows())
            order.push_back(orders.displayText(row, "SEQUENCIAL_PEDIDO").toStdString());
        EXPECT_EQ(order, (Lines{"3016", "3017"}));

        details.b_DesmarcarTodos->click();
        EXPECT_EQ(crossDocking(301), "0");
        EXPECT_EQ(loads.value(free, "CROSS_DOCKING").number(), 0.0);
        // After the clearing, 301 goes from 0 to 1. Load 302 is also at 0 but stays there, because
        // inverting leaves a started load alone.
        details.b_InverterSelecao->click();
        EXPECT_EQ(crossDocking(301), "1");
        EXPECT_EQ(crossDocking(302), "0");
        // 301 is already marked and stays so, which shows that this button sets the value and does
        // not toggle it.
        details.b_SelecionarTodos->click();
        EXPECT_EQ(crossDocking(301), "1");
        EXPECT_EQ(crossDocking(302), "0");
        // Still only the warning from the single box: the three buttons pass over the started load
        // without a message.
        EXPECT_EQ(dialogs->log.size(), 1u);
    });
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::route_import::test
