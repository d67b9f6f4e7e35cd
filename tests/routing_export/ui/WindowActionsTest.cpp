// The small actions of the lists (spreadsheet export, print, viewing a return file) and the
// page "Carga Inicial".
#include "WindowFixture.h"

#include "ArquivoTemporario.h"

#include "ui/DataGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korva::routing_export::test {
namespace {

using Lines = std::vector<std::string>;

class WindowActionsTest : public WindowFixture {
protected:
    void search(QWidget* page) {
        form->pgPedidos->setCurrentWidget(page);
        form->B_Localizar->click();
    }
};

TEST_F(WindowActionsTest, SpreadsheetExportOnAnEmptyListDoesNothing) {
    setSessionCompany(3);
    openWindow();
    form->btnExportaExcel->click(); // never searched
    form->SpeedButton1->click();
    // A period from three to two years back matches no order, so both lists are opened but empty.
    // The assertion on Q_Pedidos tells this from the case above, where no search has run.
    form->edtDataInicial->setDate(QDate::currentDate().addYears(-3));
    form->edtDataFinal->setDate(QDate::currentDate().addYears(-2));
    search(form->tabPedidoPendente);
    search(form->tabPedidoEnviado);
    ASSERT_TRUE(form->Q_Pedidos.active());
    form->btnExportaExcel->click();
    form->SpeedButton1->click();
    EXPECT_TRUE(dialogs->log.empty());

    // With rows the export asks for its file (cancelled here).
    form->edtDataInicial->setDate(QDate::currentDate().addDays(-30));
    form->edtDataFinal->setDate(QDate::currentDate());
    search(form->tabPedidoPendente);
    form->btnExportaExcel->click();
    ASSERT_EQ(dialogs->log.size(), 1u);
    // rfind with position 0 matches at the start alone, so the line must begin with "save: " while
    // the proposed file name stays open.
    EXPECT_EQ(dialogs->log[0].rfind("save: ", 0), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowActionsTest, PrintOfInconsistentOrdersNeedsRows) {
    setSessionCompany(1);
    openWindow();
    search(form->tabPedidosInconsistente);
    form->SpeedButton3->click();
    chooseCompany(3);
    search(form->tabPedidosInconsistente);
    form->SpeedButton3->click();
    // The log gathers both clicks in order: company 1 has no inconsistent orders and gets the
    // warning, company 3 has some and gets the preview.
    EXPECT_EQ(dialogs->log,
              (Lines{"warning: ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão",
                     "print preview: Pedidos Inconsistentes"}));
    EXPECT_TRUE(errors.empty());
}

// Points TMPDIR at a folder of its own, so that the files the window writes land where the test
// can inspect them. The base class is built first, so the demo database exists before the variable
// changes.
class ReturnFileTest : public WindowActionsTest {
protected:
    ReturnFileTest() {
        const char* previous = std::getenv("TMPDIR");
        // The value is copied into a string because setenv may invalidate the pointer from getenv;
        // nullopt records that the variable was not set at all.
        previousTmp_ = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("TMPDIR", temp.path().c_str(), 1);
    }
    // Runs before temp and the base class are destroyed. A variable that was unset is removed
    // again instead of being left empty.
    ~ReturnFileTest() override {
        if (previousTmp_)
            setenv("TMPDIR", previousTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // A file that cannot be opened yields an empty string, the same as an empty file, so callers
    // need a further check to tell the two apart.
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Moves the query to the return and the grid's row along with it. A failed assertion leaves
    // only this helper, and the calling test goes on.
    void focusReturn(int id) {
        ASSERT_TRUE(form->qryRetorno.locate("ID_RETORNO_ROTEIRIZADOR", Variant(id)));
        form->cxGridRota->setCurrentRow(form->qryRetorno.recNo());
    }

    korva::test::TempDir temp;

private:
    std::optional<std::string> previousTmp_;
};

TEST_F(ReturnFileTest, StoredFileIsWrittenToTheTemporaryFolderAndOpened) {
    // Row 1 gets different contents, so writing the wrong row's file would fail the comparison
    // with row 2 below.
    rawExec("UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = CAST('antigo' AS BLOB)"
            " WHERE ID_RETORNO_ROTEIRIZADOR = 1");
    setSessionCompany(3);
    openWindow();
    search(form->tabPedidoRoteirizado);
    focusReturn(2);
    ASSERT_TRUE(form->btnVisualizarArq->isEnabled());
    // The file goes into the process's private folder under the temporary folder, readable by
    // the user alone; a link planted under the name in the shared folder is not followed.
    const auto victim = temp.path() / "victim.txt";
    std::ofstream(victim) << "not to be touched";
    std::filesystem::create_symlink(victim, temp.path() / "rotas_pathfind_tarde.txt");
    const auto expected = PastaTemporariaPrivada() / "rotas_pathfind_tarde.txt";
    EXPECT_EQ(PastaTemporariaPrivada().parent_path(), temp.path());
    // The mask keeps the group and other bits: 0700 leaves 0, while 0755 would leave 0055 and
    // fail.
    EXPECT_EQ(std::filesystem::status(PastaTemporariaPrivada()).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // An older file of that name is replaced.
    std::ofstream(expected) << "old contents that are longer than the stored file";
    form->btnVisualizarArq->click();

    EXPECT_EQ(contents(victim), "not to be touched");
    EXPECT_EQ(dialogs->openedFiles, Lines{expected.string()});
    // Comparing the whole text also catches a tail of the longer old contents left behind by a
    // write that does not truncate.
    EXPECT_EQ(contents(expected),
              rawText("SELECT CAST(ARQUIVO AS TEXT) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"
                      " WHERE ID_RETORNO_ROTEIRIZADOR = 2"));
    // contents and rawText both return an empty string when there is nothing to read, so equality
    // alone could pass on two empty texts.
    EXPECT_EQ(contents(expected).substr(0, 6), "HEADER");
    EXPECT_TRUE(errors.empty());
}

// No program takes the file (none is associated with its type): the clerk is told in a box
// where the file was written, instead of a line on standard error.
TEST_F(ReturnFileTest, NoProgramForTheFileIsSaidInABox) {
    setSessionCompany(3);
    openWindow();
    search(form->tabPedidoRoteirizado);
    focusReturn(2);
    dialogs->desktopOpens = false;
    // Cleared so that the comparison below sees just what the button logs: first the attempt to
    // open the file, then the warning.
    dialogs->log.clear();
    form->btnVisualizarArq->click();
    const auto file = PastaTemporariaPrivada() / "rotas_pathfind_tarde.txt";
    EXPECT_EQ(dialogs->log,
              (Lines{"desktop open: " + file.string(),
                     "warning: Não há programa associado para abrir o arquivo de retorno. O "
                     "arquivo foi gravado em:\n" +
                         file.string()}));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ReturnFileTest, StoredNameCannotLeaveTheTemporaryFolder) {
    // Row 1 uses backslashes and row 2 forward slashes, and just the last part may survive:
    // '../../etc/rotas2.txt' ends as rotas2.txt in the private folder. On POSIX, std::filesystem
    // does not treat the backslash as a separator, so row 1 is a case of its own.
    rawExec("UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET NOME_ARQUIVO ="
            " '..\\..\\Windows\\rotas.txt' WHERE ID_RETORNO_ROTEIRIZADOR = 1");
    rawExec("UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET NOME_ARQUIVO = '../../etc/rotas2.txt'"
            " WHERE ID_RETORNO_ROTEIRIZADOR = 2");
    setSessionCompany(3);
    openWindow();
    search(form->tabPedidoRoteirizado);
    focusReturn(1);
    form->btnVisualizarArq->click();
    focusReturn(2);
    form->btnVisualizarArq->click();
    const auto folder = PastaTemporariaPrivada();
    EXPECT_EQ(dialogs->openedFiles,
              (Lines{(folder / "rotas.txt").string(), (folder / "rotas2.txt").string()}));
    EXPECT_TRUE(std::filesystem::exists(folder / "rotas2.txt"));
}

TEST_F(ReturnFileTest, ReturnWithoutStoredFileOpensNothing) {
    rawExec("UPDATE KORVA_VEN.RETORNO_ROTEIRIZADOR SET NOME_ARQUIVO = '..'"
            " WHERE ID_RETORNO_ROTEIRIZADOR = 1");
    setSessionCompany(2); // the Visilog return came from the web service
    openWindow();
    search(form->tabPedidoRoteirizado);
    ASSERT_EQ(form->qryRetorno.recordCount(), 1);
    EXPECT_FALSE(form->btnVisualizarArq->isEnabled());
    // click() does nothing on a disabled button, so the handler is called directly to test its own
    // guard against a return without a file.
    form->btnVisualizarArqClick();
    EXPECT_TRUE(dialogs->openedFiles.empty());

    // A stored name that is no file name at all is refused.
    chooseCompany(3);
    search(form->tabPedidoRoteirizado);
    focusReturn(1);
    form->btnVisualizarArq->click();
    EXPECT_TRUE(dialogs->openedFiles.empty());
    // The refusal is an exception that reaches the application-wide handler, which the fixture has
    // replaced with one that records the message in errors.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nome de arquivo de retorno inválido"), std::string::npos);
}

TEST_F(WindowActionsTest, ProgressPanelHidesOnEveryPath) {
    setSessionCompany(3);
    auto& window = openWindow();
    try {
        TF_IntegracaoPedidosRoteirizacao::ProgressScope progress(window, "Gerando...", 10);
        EXPECT_TRUE(window.pnlProgressBar->isVisibleTo(&window));
        EXPECT_EQ(window.cxLblProgressBar->text(), "Gerando...");
        progress.setPosition(4);
        EXPECT_EQ(window.cxProgressBar->value(), 4);
        EXPECT_EQ(window.cxProgressBar->maximum(), 10);
        // Leaving the block by an exception destroys progress during unwinding, and its destructor
        // has to hide the panel and clear the label before the checks after the catch.
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(window.pnlProgressBar->isVisibleTo(&window));
    EXPECT_TRUE(window.cxLblProgressBar->text().isEmpty());
}

TEST_F(WindowActionsTest, RoadnetEntersInitialLoadWithProductsAndClientsOnly) {
    setSessionCompany(5);
    openWindow();
    form->pgPrincipal->setCurrentWidget(form->tbCargaInicial);
    const auto visible = [this](QWidget* page) {
        return form->pgCargaInicial->isTabVisible(form->pgCargaInicial->indexOf(page));
    };
    EXPECT_TRUE(visible(form->tbProdutos));
    EXPECT_FALSE(visible(form->tbVeiculos));
    EXPECT_TRUE(visible(form->tbCargaClientes));
    EXPECT_EQ(form->pgCargaInicial->currentWidget(), form->tbProdutos);
    EXPECT_TRUE(form->qryProdutos.active());
    EXPECT_FALSE(form->qryVeiculos.active());
    EXPECT_EQ(form->cxGridProdutos->displayRows().size(), 5u);
}

TEST_F(WindowActionsTest, InitialLoadListsOpenOnceAndKeepTheirTicks) {
    setSessionCompany(3);
    openWindow();
    form->pgPrincipal->setCurrentWidget(form->tbCargaInicial);
    form->pgCargaInicial->setCurrentWidget(form->tbVeiculos);
    ASSERT_EQ(form->cxGridVeiculos->displayRows().size(), 6u);
    form->cxGridVeiculos->setColumnFilter("NUMERO_PLACA", QStringLiteral("-"));
    form->btnInverterSelecaoVeiculos->click(); // ABC-1234, JKL is inactive, PQR-7A90
    EXPECT_FALSE(form->pnlProgressBar->isVisibleTo(form.get()));
    EXPECT_TRUE(form->cxLblProgressBar->text().isEmpty());

    form->pgPrincipal->setCurrentWidget(form->tabPedidos);
    // Vehicle 106 is deleted while another page is shown. It still appears, ticked, after the
    // return, so the list was not read from the database a second time.
    rawExec("DELETE FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 106");
    form->pgPrincipal->setCurrentWidget(form->tbCargaInicial);
    // A value that is not an Int64, such as Null, becomes -1, which equals neither the 1 of a
    // ticked row nor the 0 of an unticked one.
    const auto number = [](const Variant& value) {
        return value.type() == Variant::Type::Int64 ? value.get<std::int64_t>() : -1;
    };
    std::vector<std::int64_t> ticked;
    for (int row : form->cxGridVeiculos->displayRows())
        if (number(form->cxGridVeiculos->value(row, "SELECIONADO")) == 1)
            ticked.push_back(number(form->cxGridVeiculos->value(row, "CODIGO")));
    EXPECT_EQ(ticked, (std::vector<std::int64_t>{101, 106}));

    // Without the filter the final loop also covers the vehicles that were hidden before.
    form->cxGridVeiculos->clearFilters();
    form->btnSelecionarTodosVeiculos->click();
    form->btnDesmarcarTodosVeiculos->click();
    for (int row : form->cxGridVeiculos->displayRows())
        EXPECT_EQ(number(form->cxGridVeiculos->value(row, "SELECIONADO")), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs->log.empty());
}

} // namespace
} // namespace korva::routing_export::test
