// "Processar Retorno" of the routing window: the question, the layout and company checks, the
// file dialog, the importer's window on inconsistencies and the refresh of the return list.
#include "RetornoWindowFixture.h"

#include "route_import/RetornoRoteirizador.h"
#include "route_import/ui/U_ImportacaoPathFindRotas.h"
#include "route_import/ui/U_ImportacaoRoadnetRotas.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <filesystem>

namespace korva::route_import::test {
namespace {

// Runs the button's handler with prepared answers and files, then reads the dialog log, the
// windows counted by whileModal, the captured errors and the database.
class ProcessarRetornoTest : public RetornoWindowFixture {
protected:
    // Counts the returns of all companies, unlike listedReturns(), which reads the window's list.
    // The test data starts with 5 in the table, while company 3 lists only "1" and "2".
    std::string returnCount() const {
        return rawColumn("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR").at(0);
    }
    // Company 0 (a copy of company 3 under code 0) in the list of companies.
    void addCompanyZero() {
        // Copying whole rows through temporary tables avoids naming their columns; the code is
        // changed in the copy before it goes back. The parameters are copied too, so company 0 has
        // company 3's layout, and the last insert links it to user KORVA.
        rawExec(
            "CREATE TEMP TABLE E0 AS SELECT * FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3;"
            "UPDATE E0 SET CODIGO_EMPRESA = 0; INSERT INTO KORVA_FIS.EMPRESA SELECT * FROM E0;"
            "CREATE TEMP TABLE P0 AS SELECT * FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3;"
            "UPDATE P0 SET CODIGO_EMPRESA = 0; INSERT INTO KORVA_VEN.PARAMETROS SELECT * FROM P0;"
            "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 0);");
    }
};

TEST_F(ProcessarRetornoTest, StopsOnNoOrWithoutAReturnImport) {
    struct Case {
        const char* name;
        int company;
        bool answer;
    } cases[] = {
        {"answer No", 3, false}, {"generic planner", 1, true}, {"no file layout", 9, true}};
    // The three cases share one dialogs object, so the log is emptied on each pass. A file is
    // queued even though none should be asked for: the log must hold the question alone, which
    // proves that the file dialog never opened.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        openWindow(each.company);
        dialogs->log.clear();
        dialogs->answers = {each.answer};
        dialogs->files = {writeFile("x.txt", {"anything"})};
        form->B_ProcessarRetornoClick();
        EXPECT_EQ(dialogs->log, Lines{kPergunta});
        EXPECT_TRUE(errors.empty());
    }
    EXPECT_EQ(returnCount(), "5");
}

TEST_F(ProcessarRetornoTest, CompanyZeroIsAskedFor) {
    addCompanyZero();
    openWindow(3);
    // The code is searched as a double, the type given to QVariant here; the assertion below stops
    // the test if company 0 is not in the list.
    const int index = form->cmbEmpresa->findData(QVariant(0.0));
    ASSERT_GE(index, 0);
    form->cmbEmpresa->setCurrentIndex(index);
    // Qt emits activated only when the user picks an item, not on setCurrentIndex(), so the signal
    // is sent by hand.
    emit form->cmbEmpresa->activated(index);
    // Makes sure that the layout copied from company 3 is in force; otherwise the run could stop
    // for the lack of a layout instead of for the company.
    ASSERT_EQ(form->layout(), 3);
    form->B_ProcessarRetornoClick();
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, std::string("information: ") + kSelecioneEmpresa}));
    EXPECT_EQ(returnCount(), "5");
}

TEST_F(ProcessarRetornoTest, CancelledFileDialogCreatesNothing) {
    openWindow(3);
    // An empty optional plays the cancelled dialog. The dialog is still logged as opened, but no
    // import follows.
    dialogs->files = {std::nullopt};
    form->B_ProcessarRetornoClick();
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, kAbrir}));
    EXPECT_EQ(returnCount(), "5");
}

TEST_F(ProcessarRetornoTest, CleanPathFindImportShowsNoWindowAndListsTheReturn) {
    openWindow(3);
    ASSERT_EQ(listedReturns(), (Lines{"1", "2"}));
    dialogs->files = {writeFile("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                              entregaPathFind("ABC-1234", 1, 101, 3001),
                                              entregaPathFind("ABC-1234", 2, 102, 3002)})};
    const int windows = whileModal([&] { form->B_ProcessarRetornoClick(); }, importOnPreview);
    EXPECT_EQ(windows, 1); // the preview only
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, kAbrir, kSucesso}));
    const auto ids = listedReturns();
    // Guards ids[2] below. The third entry is the new return, listed without reopening the window.
    ASSERT_EQ(ids.size(), 3u);
    // Only the file's name is stored, without the folder it was read from.
    EXPECT_EQ(rawColumn("SELECT NOME_ARQUIVO FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE "
                        "ID_RETORNO_ROTEIRIZADOR = " +
                        ids[2]),
              Lines{"rotas.txt"});
    // The toll expense type of company 3 (1) reached the importer: the toll was posted.
    EXPECT_EQ(rawColumn("SELECT COUNT(*) FROM KORVA_FRO.ITEM_LANCAMENTO_DESPESA"), Lines{"2"});
    EXPECT_FALSE(form->pnlProgressBar->isVisible());
    EXPECT_TRUE(errors.empty());
}

// Order 3001 is good and only 3013 is reported, yet the number of returns stays at 5: one
// inconsistent order keeps the whole file out.
TEST_F(ProcessarRetornoTest, InconsistenciesAreShownInTheImportersWindow) {
    openWindow(3);
    dialogs->files = {writeFile("rotas.txt", {cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5),
                                              entregaPathFind("ABC-1234", 1, 101, 3001),
                                              entregaPathFind("ABC-1234", 2, 107, 3013)})};
    Lines shown;
    QString caption;
    const int windows = whileModal(
        [&] { form->B_ProcessarRetornoClick(); },
        [&](QDialog& dialog) {
            // The handler runs for both windows. For the preview the cast gives null and nothing
            // is collected; the importer's window, which comes second, supplies the caption and
            // the rows.
            auto* window = qobject_cast<TF_ImportacaoPathFindRotas*>(&dialog);
            if (window) {
                caption = window->windowTitle();
                for (int row : window->cxGridPendentes->displayRows())
                    shown.push_back(window->cxGridPendentes->displayText(row, "SEQUENCIAL_PEDIDO")
                                        .toStdString());
                EXPECT_EQ(window->cxGridPendentes->visibleFields(),
                          (Lines{"SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA"}));
            }
            importOnPreview(dialog);
        });
    EXPECT_EQ(windows, 2); // the preview, then the importer's window
    EXPECT_EQ(caption, QStringLiteral("Importação Pathfind Inconsistências"));
    EXPECT_EQ(shown, Lines{"3013"});
    EXPECT_EQ(returnCount(), "5");
    EXPECT_EQ(listedReturns(), (Lines{"1", "2"}));
    EXPECT_TRUE(errors.empty());
}

// Imports the same two lines twice. Monitoring stays on throughout and only LAYOUT_INTEGRACAO
// changes, from 'P' to 'T', so that letter alone turns the failed import into a successful one.
TEST_F(ProcessarRetornoTest, MonitoringThroughPathFindRunsTheVersion14_6) {
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
            "LAYOUT_INTEGRACAO = 'P' WHERE CODIGO_EMPRESA = 3");
    openWindow(3);
    // A file of the other version: its deliveries do not read as version 14.6 lines, so the
    // import does not end clean the way the same file does without monitoring.
    const std::vector<std::string> lines = {cabecalhoPathFind("ABC-1234", 1, 38.4, 0),
                                            entregaPathFind("ABC-1234", 1, 101, 3001)};
    dialogs->files = {writeFile("rotas.txt", lines)};
    whileModal([&] { form->B_ProcessarRetornoClick(); }, importOnPreview);
    // Only the absence of success is checked, not which message came instead; the unchanged count
    // shows that no return was left behind.
    EXPECT_NE(dialogs->log.back(), kSucesso);
    EXPECT_EQ(returnCount(), "5");

    rawExec("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T' WHERE CODIGO_EMPRESA = 3");
    // The update reaches only the database, so the company list's handler is run again for the
    // open window to take up the new setting.
    form->cmbEmpresaCloseUp();
    dialogs->log.clear();
    dialogs->files = {writeFile("rotas.txt", lines)};
    whileModal([&] { form->B_ProcessarRetornoClick(); }, importOnPreview);
    EXPECT_EQ(dialogs->log.back(), kSucesso);
    EXPECT_EQ(returnCount(), "6");
}

TEST_F(ProcessarRetornoTest, UnreadableRoadnetFileReachesTheErrorDialog) {
    openWindow(5);
    // The path is never written, so reading it must fail. The failure is expected once in errors
    // and not in the dialog log, and before any window, the preview included, has opened.
    dialogs->files = {folder.file("nao_existe.txt")};
    const int windows = whileModal([&] { form->B_ProcessarRetorno->click(); },
                                   [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(dialogs->log, (Lines{kPergunta, kAbrir}));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(returnCount(), "5");
    // The run's window was released.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_ImportacaoRoadnetRotas*>(widget), nullptr);
}

TEST_F(ProcessarRetornoTest, RoadnetImportRunsForLayout5) {
    openWindow(5);
    const auto before = listedReturns();
    dialogs->files = {writeFile("roadnet.txt", {"GHI1J23;12,5;1;2024-02-29;5001;7"})};
    whileModal([&] { form->B_ProcessarRetornoClick(); }, importOnPreview);
    EXPECT_EQ(dialogs->log.back(), kSucesso);
    // Compared with the length from before the import, since company 5 has a list of its own whose
    // size is not fixed here.
    EXPECT_EQ(listedReturns().size(), before.size() + 1);
}

TEST_F(ProcessarRetornoTest, TheImportersWindowsExportTheirList) {
    // Declared before the window that receives it, so it is destroyed after that window.
    NullProgress progress;
    TF_ImportacaoRoadnetRotas roadnet(dataModule.Database1, progress);
    EXPECT_EQ(roadnet.windowTitle(), QStringLiteral("Importação Roadnet Inconsistências"));
    const std::string path = folder.file("inconsistencias.xlsx");
    dialogs->files = {path};
    // The line differs from the one in the clean Roadnet import only in its fifth field, 999999
    // instead of 5001. The result is 0 and the reason lands in the grid of pending rows.
    EXPECT_EQ(
        roadnet.processaRetorno(writeFile("r.txt", {"GHI1J23;12,5;1;2024-02-29;999999;7"}), 5), 0);
    // The export is worth checking only with rows to write, so an empty grid ends the test here.
    ASSERT_GT(roadnet.cxGridPendentes->displayRows().size(), 0u);
    roadnet.btnExportarExcel->click();
    // The path queued in dialogs->files answers the export's file dialog; if no file appears
    // there, the dialog log is printed to show what was asked.
    EXPECT_TRUE(std::filesystem::exists(path)) << testing::PrintToString(dialogs->log);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::route_import::test
