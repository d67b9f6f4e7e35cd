// The routing window is busy while "Processar Retorno" imports a route file: clicks on the
// window's other actions (and on the same one), and closing the window, start nothing, and the
// import stays one transaction that commits or rolls back whole.
#include "RetornoWindowFixture.h"

#include "route_import/RetornoRoteirizador.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace korva::route_import::test {
namespace {

const std::string kAguarde = "warning: Atenção! Aguarde o término da operação em andamento.";

class BusyImportTest : public RetornoWindowFixture {
protected:
    // Once the file is chosen, the first moment the import lets events run with its
    // transaction open (between the lines of the file) the user clicks and tries to close the
    // window.
    void clickDuringTheImport(bool& ranInside) {
        dialogs->onLine = [this, &ranInside](const std::string& line) {
            if (line.rfind("open: ", 0) == 0)
                clickOnceInsideTheTransaction(ranInside);
        };
    }
    void clickOnceInsideTheTransaction(bool& ranInside) {
        QTimer::singleShot(0, form.get(), [this, &ranInside] {
            if (!dataModule.Database1.inTransaction()) {
                clickOnceInsideTheTransaction(ranInside); // not yet: the next moment
                return;
            }
            ranInside = true;
            EXPECT_TRUE(ui::BusyGuard::busy(*form));
            EXPECT_FALSE(form->btnExcluirRota->isEnabled());
            EXPECT_FALSE(form->B_ProcessarRetorno->isEnabled());
            QTest::mouseClick(form->btnExcluirRota, Qt::LeftButton);
            QTest::mouseClick(form->btnDetalhesRota, Qt::LeftButton);
            QTest::mouseClick(form->B_ProcessarRetorno, Qt::LeftButton);
            QTest::mouseClick(form->B_Gerar, Qt::LeftButton);
            QTest::keyClick(form.get(), Qt::Key_Escape);
            form->close();
        });
    }
    std::string returnCount() const {
        return rawColumn("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR").at(0);
    }
    std::string loadedOrders() const {
        return rawColumn("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
                         "(3001, 3002, 3013) AND SEQUENCIAL_ROMANEIO IS NOT NULL")
            .at(0);
    }
};

TEST_F(BusyImportTest, ClicksDuringACleanImportStartNothingAndItCommitsWhole) {
    openWindow(3);
    focusReturn(1);
    const std::string before = loadedOrders();
    dialogs->files = {writeFile("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                              entregaPathFind("ABC-1234", 1, 101, 3001),
                                              entregaPathFind("ABC-1234", 2, 102, 3002)})};
    bool ranInside = false;
    clickDuringTheImport(ranInside);
    whileModal([&] { QTest::mouseClick(form->B_ProcessarRetorno, Qt::LeftButton); },
               importOnPreview);

    EXPECT_TRUE(ranInside);
    // One question, one file, the refusal to close, the import's own message: nothing else ran
    // (no undo question, no second import, no export question, no details).
    EXPECT_EQ(dialogs->log,
              (Lines{kPergunta, kAbrir, kAguarde, "information: Arquivo importado com sucesso!"}));
    EXPECT_EQ(returnCount(), "6");
    EXPECT_EQ(std::stoi(loadedOrders()), std::stoi(before) + 2);
    EXPECT_FALSE(dataModule.Database1.inTransaction());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->btnExcluirRota->isEnabled());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BusyImportTest, ClicksDuringARefusedImportStartNothingAndItRollsBackWhole) {
    openWindow(3);
    focusReturn(1);
    const std::string before = loadedOrders();
    dialogs->files = {writeFile("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                              entregaPathFind("ABC-1234", 1, 101, 3001),
                                              entregaPathFind("ABC-1234", 2, 107, 3013)})};
    bool ranInside = false;
    clickDuringTheImport(ranInside);
    const int windows = whileModal(
        [&] { QTest::mouseClick(form->B_ProcessarRetorno, Qt::LeftButton); }, importOnPreview);

    EXPECT_TRUE(ranInside);
    EXPECT_EQ(windows, 2); // the preview, then the importer's inconsistencies
    ASSERT_GE(dialogs->log.size(), 3u);
    EXPECT_EQ((Lines{dialogs->log.begin(), dialogs->log.begin() + 3}),
              (Lines{kPergunta, kAbrir, kAguarde}));
    for (const auto& line : dialogs->log)
        EXPECT_EQ(line.find(kPerguntaDesfazer), std::string::npos);
    EXPECT_EQ(returnCount(), "5");
    EXPECT_EQ(loadedOrders(), before);
    EXPECT_FALSE(dataModule.Database1.inTransaction());
}

} // namespace
} // namespace korva::route_import::test
