// "Gerar" / "Enviar" of the routing window and "Gerar Carga" of "Carga Inicial": the window
// hands its lists, the grid's display order and its progress panel to the export run.
#include "WindowFixture.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "routing_export/CargaInicial.h"
#include "routing_export/ExportacaoRemessa.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace korva::routing_export::test {
namespace {

using Lines = std::vector<std::string>;

// Directs the exports to a folder inside the test's own temporary directory and reads back what a
// run recorded in the database. The parameters are changed in the constructor, before a test opens
// the window, because the window keeps the values it has read.
class WindowExportTest : public WindowFixture {
protected:
    WindowExportTest() {
        // No ticked order needs the tax-registry check here.
        rawExec("UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
        rawExec("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = '" +
                folder.string() + "'");
    }

    // Ticks the orders in the grid as the user does.
    void tick(ui::DataGrid& grid, const std::vector<int>& orders) {
        // Goes over the records by index and skips a row without a usable order number. An order
        // that is not in the grid is passed over silently, so a wrong number shows up only in
        // later checks.
        for (int row = 0; row < grid.recordCount(); ++row) {
            const auto number = grid.value(row, "SEQUENCIAL_PEDIDO").number();
            if (number && std::count(orders.begin(), orders.end(), static_cast<int>(*number)))
                grid.setChecked(row, "SELECIONADO", true);
        }
    }
    // Walks the query itself from first to eof, so the result is what the search returned, in its
    // order; the cursor is left at the end.
    Lines orders(db::Query& query) {
        Lines numbers;
        for (query.first(); !query.eof(); query.next())
            numbers.push_back(query.fieldByName("SEQUENCIAL_PEDIDO").asString());
        return numbers;
    }
    // Gives for example "L E " followed by the file's path. An order without a row gives "", which
    // the tests use as proof that nothing was recorded.
    std::string integracao(int order) const {
        return rawText("SELECT SITUACAO_PEDIDO || ' ' || SITUACAO_INTEGRACAO || ' ' || "
                       "NOME_ARQUIVO FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = " +
                       std::to_string(order));
    }
    // The date comes from the database and not from the local clock: the stem REMESSA_PEDIDO
    // becomes REMESSA_PEDIDO-dd-mm-yyyy.txt in the export folder, with the day and month in two
    // digits.
    std::string pathOf(const std::string& stem) {
        return (folder /
                (stem + "-" + formatDateTime("dd-mm-yyyy", DataHoraServidor(dataModule.Database1)) +
                 ".txt"))
            .string();
    }

    // Has to stay ahead of folder, whose initializer uses temp.path(); members are built in
    // declaration order.
    korva::test::TempDir temp;
    std::filesystem::path folder = temp.path() / "export";
};

TEST_F(WindowExportTest, GerarExportsTheTickedShownOrdersAndSearchesAgain) {
    setSessionCompany(3);
    openWindow();
    form->B_Localizar->click();
    tick(*form->cxGridPendentes, {3001, 3004});
    // The grid's filter hides 3004: it is neither written nor recorded.
    form->cxGridPendentes->setColumnFilter("SEQUENCIAL_PEDIDO", QStringLiteral("3001"));
    form->B_Gerar->click();

    EXPECT_EQ(dialogs->log, (Lines{std::string("question: ") + kConfirmaGerarRemessa,
                                   "information: Arquivos gerados com sucesso!"}));
    EXPECT_EQ(integracao(3001), "L E " + pathOf("REMESSA_PEDIDO"));
    EXPECT_EQ(integracao(3004), "");
    // 3001 was exported and has left the pending list after the new search; 3004 was ticked but
    // hidden, so it is still pending.
    EXPECT_EQ(orders(form->Q_Pedidos), (Lines{"3002", "3004", "3005", "3006", "3007"}));
    EXPECT_FALSE(form->pnlProgressBar->isVisible());
    EXPECT_TRUE(errors.empty());
}

// While "Gerar" writes its files the window is busy: a second "Gerar", "Processar Retorno",
// "Excluir" and closing the window start nothing, and the run records exactly its own orders.
TEST_F(WindowExportTest, ClicksDuringAnExportStartNothing) {
    setSessionCompany(3);
    openWindow();
    form->B_Localizar->click();
    tick(*form->cxGridPendentes, {3001, 3004});
    // Without this flag the test could pass although the timer never fired and none of the checks
    // inside it ran.
    bool ranInside = false;
    dialogs->onLine = [this, &ranInside](const std::string& line) {
        if (line != std::string("question: ") + kConfirmaGerarRemessa)
            return;
        // A zero timer does not run here but when events are next processed, so the clicks fall
        // into the export that follows the question. With the form as context, the call is dropped
        // if the window is gone.
        QTimer::singleShot(0, form.get(), [this, &ranInside] {
            ranInside = true;
            EXPECT_TRUE(ui::BusyGuard::busy(*form));
            EXPECT_FALSE(form->B_Gerar->isEnabled());
            // A second "Gerar" would replace key 1 under the running export.
            QTest::mouseClick(form->B_Gerar, Qt::LeftButton);
            // mouseClick sends mouse events, which a disabled button ignores, whereas calling the
            // handlers would get past the disabled state.
            QTest::mouseClick(form->B_ProcessarRetorno, Qt::LeftButton);
            QTest::mouseClick(form->btnExcluirRota, Qt::LeftButton);
            QTest::mouseClick(form->b_SelecionarTodos, Qt::LeftButton);
            // close() does not depend on a button being enabled: the window has to refuse it by
            // itself, which gives the one warning in the log.
            form->close();
        });
    };
    QTest::mouseClick(form->B_Gerar, Qt::LeftButton);

    EXPECT_TRUE(ranInside);
    EXPECT_EQ(dialogs->log, (Lines{std::string("question: ") + kConfirmaGerarRemessa,
                                   "warning: Atenção! Aguarde o término da operação em andamento.",
                                   "information: Arquivos gerados com sucesso!"}));
    EXPECT_EQ(integracao(3001), "L E " + pathOf("REMESSA_PEDIDO"));
    EXPECT_EQ(integracao(3004), "L E " + pathOf("REMESSA_PEDIDO"));
    // 3002 was not ticked by the test; a record here would mean that the click on
    // b_SelecionarTodos took effect during the run.
    EXPECT_EQ(integracao(3002), "");
    // Key 1 still holds just the two ticked orders, so no second run replaced them.
    EXPECT_EQ(rawText("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "2");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->B_Gerar->isEnabled());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowExportTest, GerarOnEnviadosReexportsAndOnInconsistentesDoesNothing) {
    setSessionCompany(3);
    openWindow();
    form->pgPedidos->setCurrentWidget(form->tabPedidosInconsistente);
    form->B_Localizar->click();
    form->B_Gerar->click();
    EXPECT_TRUE(dialogs->log.empty());
    EXPECT_FALSE(form->pnlProgressBar->isVisible());

    form->pgPedidos->setCurrentWidget(form->tabPedidoEnviado);
    form->B_Localizar->click();
    tick(*form->cxGridEnviados, {3015});
    form->B_Gerar->click();
    // The log was empty up to this click, so its first line is this run's question, which uses
    // another text than the one for pending orders.
    EXPECT_EQ(dialogs->log.front(), std::string("question: ") + kConfirmaRegerarRemessa);
    EXPECT_EQ(integracao(3015), "C E " + pathOf("REMESSA_PEDIDO"));
    // The sent list was searched again: the ticks are gone.
    EXPECT_EQ(form->Q_PedidosEnviados.locate("SELECIONADO", Variant(1)), false);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowExportTest, RefusalEndsSilentlyAndAFailedRecordingIsToldAndRecordsNothing) {
    // Set before the window opens, so the first run finds no folder and ends with an error box
    // instead of an exception.
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = NULL");
    setSessionCompany(3);
    openWindow();
    form->B_Localizar->click();
    tick(*form->cxGridPendentes, {3001});
    form->B_Gerar->click();
    EXPECT_EQ(dialogs->log.back(), std::string("error: ") + kPastaNaoConfigurada);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(form->pnlProgressBar->isVisible());

    // Recording fails: the files are written, the run says that nothing was recorded and why,
    // the panel goes.
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = '" + folder.string() +
            "'");
    // Without its sequence the recording fails after the files are written; the sequence's name
    // must appear in the message checked below.
    rawExec("DELETE FROM main.ORA_SEQUENCES WHERE NAME = 'SQ_PEDIDO_INTEGRACAO'");
    form->cmbEmpresaCloseUp(); // parameters read again
    form->B_Localizar->click();
    tick(*form->cxGridPendentes, {3001});
    form->B_Gerar->click();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dialogs->log.back().rfind(std::string("error: ") + kRegistroNaoGravado, 0), 0u)
        << dialogs->log.back();
    EXPECT_NE(dialogs->log.back().find("SQ_PEDIDO_INTEGRACAO"), std::string::npos);
    EXPECT_EQ(integracao(3001), "");
    EXPECT_FALSE(form->pnlProgressBar->isVisible());
}

TEST_F(WindowExportTest, EnviarCollectsTheTickedPendingOrdersOrWarns) {
    setSessionCompany(4);
    openWindow();
    ASSERT_EQ(form->B_Gerar->text(), QStringLiteral("Enviar"));
    form->B_Localizar->click();
    form->B_Gerar->click();
    EXPECT_EQ(dialogs->log,
              Lines{"warning: É necessário selecionar ao menos um pedido. Por favor verifique."});
    tick(*form->cxGridPendentes, {4001, 4002});
    dialogs->log.clear();
    form->B_Gerar->click();
    EXPECT_TRUE(dialogs->log.empty());
    // The subquery sorts the numbers, so the text does not depend on the order in which they were
    // inserted.
    EXPECT_EQ(rawText("SELECT GROUP_CONCAT(NUMERO, ' ') FROM (SELECT NUMERO FROM "
                      "KORVA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO)"),
              "4001 4002");
    EXPECT_FALSE(form->pnlProgressBar->isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowExportTest, GerarCargaWritesProductsVehiclesAndClients) {
    setSessionCompany(3);
    openWindow();
    form->pgPrincipal->setCurrentWidget(form->tbCargaInicial);
    form->pgCargaInicial->setCurrentWidget(form->tbProdutos);
    form->cxGridProdutos->setChecked(0, "SELECIONADO", true);
    form->btnCargaProdutos->click();
    form->pgCargaInicial->setCurrentWidget(form->tbVeiculos);
    form->btnCargaVeiculos->click(); // nothing ticked
    form->cxGridVeiculos->setChecked(0, "SELECIONADO", true);
    form->btnCargaVeiculos->click();
    // The question comes before the check of the ticks, so the vehicle run with nothing ticked
    // logs a question and then the error.
    EXPECT_EQ(dialogs->log, (Lines{std::string("question: ") + kConfirmaCargaProdutos,
                                   "information: Arquivo gerado com sucesso!",
                                   std::string("question: ") + kConfirmaCargaVeiculos,
                                   std::string("error: ") + kNenhumVeiculoSelecionado,
                                   std::string("question: ") + kConfirmaCargaVeiculos,
                                   "information: Arquivo gerado com sucesso!"}));
    EXPECT_TRUE(std::filesystem::exists(pathOf("REMESSA_PRODUTO")));
    EXPECT_TRUE(std::filesystem::exists(pathOf("REMESSA_VEICULO")));
    EXPECT_FALSE(form->pnlProgressBar->isVisible());

    // Clients: the file holds the period last searched; the grid then shows the period chosen.
    form->pgCargaInicial->setCurrentWidget(form->tbCargaClientes);
    form->B_Localizar->click();
    const int listed = form->cxGridClientes->recordCount();
    // The list must hold rows now, or the count of 0 at the end would prove nothing about the new
    // period.
    ASSERT_GT(listed, 0);
    form->cxDtInicialCargaDados->setDate(QDate::currentDate().addYears(-3));
    form->cxDtFinalCargaDados->setDate(QDate::currentDate().addYears(-2));
    form->btnCargaClientes->click();
    EXPECT_TRUE(std::filesystem::exists(pathOf("REMESSA_CLIENTE")));
    EXPECT_EQ(form->cxGridClientes->recordCount(), 0);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::routing_export::test
