// The error dialog as the application-wide exception handler: the ERP's wording of a database
// message, the technical text on the clipboard, the accounting branch with its list and report,
// and a translation that fails itself.
#include "ModalTestSupport.h"
#include "UiTestSupport.h"

#include "ErrorTranslation.h"
#include "Errors.h"
#include "ExceptionHandler.h"
#include "RotinasBanco.h"
#include "ui/DataGrid.h"
#include "ui/EventGuard.h"
#include "ui/U_Erro.h"
#include "ui/U_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace korva::ui::test {
namespace {

// Raw text as the database reports it, with its ORA code. The tests expect it unchanged in
// sMensagemTecnica even when the dialog shows another wording.
constexpr const char* kDivisao = "ORA-01476: divisor is equal to zero";
// Wording expected for kDivisao. It comes from a query on KORVA.MENSAGEM_ERRO, so dropping that
// table brings the raw text back.
constexpr const char* kDivisaoTraduzida =
    "Divisão por zero!\nVerifique os valores usados no cálculo.";
// The capital CTB_ONLINE sends this message to the accounting branch. The same marker in small
// letters is treated as ordinary text.
constexpr const char* kContabilizacao =
    "ORA-20999: CTB_ONLINE - a contabilização on-line encontrou inconsistências";

// Reads the first column of the first row through the raw SQLite handle, after storageSql has
// rewritten the statement's text. It bypasses db::Database, so the checks don't depend on the
// layer the dialog itself uses. A statement that can't be prepared or gives no row throws instead
// of counting as 0.
int count(sqlite3* handle, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, oracle::storageSql(sql).c_str(), -1, &statement, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    // Finalizes the statement on every way out, including the throw below. A failed prepare leaves
    // the pointer null, so nothing needs freeing before this line.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
    if (sqlite3_step(statement) != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(handle));
    return sqlite3_column_int(statement, 0);
}

class ErrorDialogTest : public ::testing::Test {
protected:
    // Runs after the members are built, so erro is constructed on a database that has no handle
    // yet. Both sides then use the same SQLite connection, which lets the counts see what the
    // dialog has just written.
    ErrorDialogTest() { database.attach(db::HandleKind::Sqlite, demo.handle()); }

    int inconsistencias() {
        return count(demo.handle(), "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    }
    // Counts the open accounting entries of user KORVA only, while inconsistencias counts its
    // whole table. Rows inserted by a test need USUARIO = 'KORVA' to appear here.
    int pendencias() {
        return count(demo.handle(),
                     "SELECT COUNT(*) FROM KORVA_FIS.PENDENCIA_CONTABIL WHERE USUARIO = 'KORVA'");
    }

    // Translate on the dialog; every dialog that shows is handed to onDialog.
    ModalRun translate(const std::string& message, const std::function<void(QDialog&)>& onDialog) {
        // Translate blocks while a dialog is open, so it runs inside whileModal and onDialog acts
        // on the dialog from within. Values read there must be copied to locals for the checks
        // that follow.
        return whileModal([&] { erro.Translate(Error(message)); }, onDialog);
    }

    // The order of these members matters: erro keeps using database, and database uses the handle
    // of demo. Destruction runs in reverse, so the dialog goes first and the connection last.
    korva::test::DemoDatabase demo;
    db::Database database;
    ScriptedDialogsScope dialogs;
    TF_Erro erro{database};
};

// Follows one message through the dialog: wording on the screen, raw text in sMensagemTecnica, and
// both together on the clipboard.
TEST_F(ErrorDialogTest, ShowsTheWordingAndCopiesTheTechnicalText) {
    QString shown;
    const ModalRun run = translate(kDivisao, [&](QDialog& dialog) {
        // A failed ASSERT leaves just this lambda, not the test, so the expectations after
        // translate still run.
        ASSERT_EQ(&dialog, &erro);
        shown = erro.Memo1->toPlainText();
        erro.Copiarinformaestcnicas1->trigger();
        erro.SpeedButton1->click();
    });

    EXPECT_EQ(run.dialogsShown, 1);
    EXPECT_EQ(shown.toStdString(), kDivisaoTraduzida);
    EXPECT_EQ(erro.sMensagemTecnica, kDivisao);
    // The clipboard holds the shown wording under its heading, an empty line, then the raw text
    // under a second heading. No line break follows the raw text.
    EXPECT_EQ(dialogs->clipboard, std::string("****** Mensagem Exibida ******\n"
                                              "Divisão por zero!\n"
                                              "Verifique os valores usados no cálculo.\n"
                                              "\n"
                                              "****** Mensagem Técnica ******\n") +
                                      kDivisao);
    EXPECT_FALSE(erro.isVisible());
}

// The same dialog object is opened three times in a row, so this also shows that it can be used
// again after each way of closing.
TEST_F(ErrorDialogTest, ClosesWithOkFecharAndEnter) {
    struct Way {
        const char* name;
        std::function<void(TF_Erro&)> close;
    };
    const Way ways[] = {
        {"OK", [](TF_Erro& dialog) { dialog.SpeedButton1->click(); }},
        {"Fechar", [](TF_Erro& dialog) { dialog.Fechar1->trigger(); }},
        {"Enter", [](TF_Erro& dialog) { QTest::keyClick(dialog.Memo1, Qt::Key_Return); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const ModalRun run = translate(kDivisao, [&](QDialog&) { way.close(erro); });
        // gaveUp is checked in each round, so a way of closing that has no effect is reported
        // under its own name from SCOPED_TRACE.
        EXPECT_FALSE(run.gaveUp) << "the dialog did not close";
        EXPECT_EQ(erro.result(), QDialog::Accepted);
    }
}

// The marker is matched with its case. Here only the code is cut off: "ORA-20001: ctb_online:
// lançamento recusado" is shown as "ctb_online: lançamento recusado".
TEST_F(ErrorDialogTest, TheMarkerInLowerCaseIsAnOrdinaryMessage) {
    QString shown;
    const ModalRun run =
        translate("ORA-20001: ctb_online: lançamento recusado", [&](QDialog& dialog) {
            shown = erro.Memo1->toPlainText();
            dialog.accept();
        });

    EXPECT_EQ(run.dialogsShown, 1);
    EXPECT_EQ(shown.toStdString(), "ctb_online: lançamento recusado");
    // Three is the number of entries the demo data starts with. The accounting tests find the same
    // three as inconsistencies.
    EXPECT_EQ(pendencias(), 3) << "the accounting state was not touched";
    EXPECT_EQ(inconsistencias(), 0);
}

// With no ORA code in the text there is nothing to cut off or look up, so the message is shown as
// it came.
TEST_F(ErrorDialogTest, AMessageWithoutWordingShowsTheRawText) {
    QString shown;
    translate("Falha sem código do banco.", [&](QDialog& dialog) {
        shown = erro.Memo1->toPlainText();
        dialog.accept();
    });
    EXPECT_EQ(shown.toStdString(), "Falha sem código do banco.");
}

// The translation query itself fails (here its catalogue is gone): the raw message is shown and
// nothing escapes, neither from Translate nor from the application-wide handler.
TEST_F(ErrorDialogTest, ATranslationThatFailsFallsBackToTheRawMessage) {
    execRaw(demo.handle(), "DROP TABLE KORVA.MENSAGEM_ERRO");
    // Proves the precondition: the lookup really throws now, so the raw text seen below must come
    // from the dialog's own fallback.
    EXPECT_THROW(MensagemErro(database, kDivisao), db::DatabaseError);

    // Puts the dialog in place as the application-wide handler. The earlier handler is kept
    // because this one works on erro, which ends with the test.
    const ExceptionHandler previous = setExceptionHandler(erro.handler());
    QString shown;
    const ModalRun run = whileModal(
        [&] {
            // An event handler that fails, as a window connects it.
            guarded([] { throw db::DatabaseError(kDivisao); })();
        },
        [&](QDialog& dialog) {
            shown = erro.Memo1->toPlainText();
            dialog.accept();
        });
    setExceptionHandler(previous);

    EXPECT_EQ(run.dialogsShown, 1);
    EXPECT_EQ(shown.toStdString(), kDivisao);
    EXPECT_EQ(erro.sMensagemTecnica, kDivisao);
    // A translation error that reached a second handler or message box would leave an entry in
    // this log.
    EXPECT_TRUE(dialogs->log.empty()) << "no second error box";
}

// The accounting branch records the pending entries as inconsistencies, shows them in a form of
// its own and clears both tables once that form closes.
TEST_F(ErrorDialogTest, AccountingErrorListsTheRecordedInconsistenciesAndResetsThem) {
    int rows = -1;
    QString total;
    std::string empresa;
    const ModalRun run = translate(kContabilizacao, [&](QDialog& dialog) {
        // The cast gives null if the dialog is anything but the inconsistency form, erro included.
        auto* form = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&dialog);
        ASSERT_NE(form, nullptr) << "the error dialog itself is not shown";
        rows = form->cxGrid->recordCount();
        total = form->lblTotal->text();
        empresa = form->sEmpresaContabil;
        // The rows exist just while the form is open: 3 here, 0 after translate returns.
        EXPECT_EQ(inconsistencias(), 3) << "recorded while the list is shown";
        // Printing has to come before B_Sair, which closes the form. The preview is not opened for
        // real but noted in the dialog log.
        form->B_Imprime->click();
        form->B_Sair->click();
    });

    EXPECT_EQ(run.dialogsShown, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(total, QStringLiteral("Total: 3"));
    // The expected name is looked up in the same database, so the test holds no company name. A
    // null current company falls back to number 0.
    EXPECT_EQ(empresa, NomeEmpresa(database, EmpresaCorrente(database).number().value_or(0)));
    EXPECT_EQ(dialogs->log,
              std::vector<std::string>{"print preview: Relação Inconsistências Contabilização"});
    EXPECT_EQ(inconsistencias(), 0);
    EXPECT_EQ(pendencias(), 0);
    EXPECT_FALSE(erro.isVisible());
}

// With no pending entries there is nothing to record, so neither the list nor the error dialog
// opens and the callback is not run.
TEST_F(ErrorDialogTest, AccountingErrorWithNothingRecordedShowsNothing) {
    execRaw(demo.handle(), "DELETE FROM KORVA_FIS.PENDENCIA_CONTABIL");
    const ModalRun run = translate(kContabilizacao, [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(run.dialogsShown, 0);
    EXPECT_EQ(inconsistencias(), 0);
}

// The reset runs also when recording or listing fails, and the failure goes on.
TEST_F(ErrorDialogTest, TheAccountingStateIsResetAfterAFailure) {
    // The callback stands in for showing the list. It sees the 3 recorded rows and then throws;
    // the Error must reach the caller, and both tables must be empty all the same.
    EXPECT_THROW(ProcessaInconsistenciaContabil(database,
                                                [&] {
                                                    EXPECT_EQ(inconsistencias(), 3);
                                                    throw Error("a lista falhou");
                                                }),
                 Error);
    EXPECT_EQ(inconsistencias(), 0);
    EXPECT_EQ(pendencias(), 0);
}

// Prints the report to a PDF for a short and a long list, so that both the single page and the
// page breaks are covered.
TEST_F(ErrorDialogTest, TheReportDrawsEveryInconsistencyOnA4Pages) {
    struct Case {
        const char* name;
        int pending; // rows of the failed accounting
        int minPages;
        int maxPages;
    };
    // The page limits are a range, as the exact count depends on how rows and fonts are laid out.
    // For 200 rows, 3 to 6 pages means roughly 34 to 67 rows a page.
    const Case cases[] = {{"Three", 3, 1, 1}, {"Two hundred", 200, 3, 6}};
    korva::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied first, so the second case doesn't count rows of the first. The
        // recursive query numbers the new rows: with 3 pending it starts at 1, adds 2 and 3, and
        // stops because 3 < 3 is false.
        execRaw(demo.handle(),
                "DELETE FROM KORVA_FIS.PENDENCIA_CONTABIL;"
                "DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
                    std::to_string(c.pending) +
                    ") INSERT INTO KORVA_FIS.PENDENCIA_CONTABIL (ID_PENDENCIA_CONTABIL, USUARIO,"
                    " CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                    " SELECT I, 'KORVA', 3, '2024-05-02 00:00:00', 'NFS ' || I, 'NFS', I,"
                    " 'Conta sem centro de custo ' || I FROM N");
        // Form and report must live inside this callback, since the recorded rows are removed as
        // soon as it returns.
        ProcessaInconsistenciaContabil(database, [&] {
            TF_ProcessarContabilizacaoInconsistencia form(database);
            form.AbreInconsistencias();
            ASSERT_EQ(form.Q_Inconsistencia.recordCount(), c.pending);
            EXPECT_EQ(form.lblTotal->text(), QStringLiteral("Total: %1").arg(c.pending));
            // Called by hand to fill the period label, which must then repeat the form's own
            // sPeriodoContabil.
            form.RelatorioBeforePrint();
            EXPECT_EQ(form.lblPeriodoRelatorio.toStdString(), form.sPeriodoContabil);

            const std::string file = dir.file(std::string(c.name) + ".pdf");
            QPrinter printer(QPrinter::HighResolution);
            // PDF output to a file lets the report run on a machine without a printer.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(file));
            const int pages = form.ImprimeRelatorio(printer);
            EXPECT_GE(pages, c.minPages);
            EXPECT_LE(pages, c.maxPages);
            // Read after printing, so it is the page size the printer was left with by the report.
            EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);

            std::ifstream pdf(file, std::ios::binary);
            const std::string content((std::istreambuf_iterator<char>(pdf)), {});
            // rfind with position 0 looks at the start of the text alone, so 0 means the file
            // begins with the PDF signature. A missing or empty file gives npos and fails.
            EXPECT_EQ(content.rfind("%PDF", 0), 0u);
        });
    }
}

TEST_F(ErrorDialogTest, TheReportPeriodIsTheServersDateNotTheWorkstations) {
    // Only the database session's clock is moved. A period taken from the local clock would show
    // today's date; the expected one starts and ends on 28/02/2031, with the time left out.
    demo.session().fixClock("2031-02-28 23:30:00");
    EXPECT_EQ(CabecalhoInconsistencias(database).periodo, "28/02/2031 a 28/02/2031");
}

} // namespace
} // namespace korva::ui::test
