// The four global lookup dialogs on a table of the stand-in database: search, operators and case
// modes, title-click ordering, the hidden ROWID, a value with quotes, the Ativos/Inativos filter,
// the multiple selection and the parameter reset of TF_PesquisaGlobal5Report.
#include "ModalTestSupport.h"
#include "UiTestSupport.h"

#include "Errors.h"
#include "ui/C_PesquisaGlobal.h"
#include "ui/C_PesquisaGlobal2.h"
#include "ui/C_PesquisaGlobal5.h"
#include "ui/C_PesquisaGlobal5Report.h"
#include "ui/DataGrid.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <set>

namespace korva::ui::test {
namespace {

// The six rows are picked for the searches: "Mercado" and "mercado" differ in case, row 4 has
// accents, row 5 a quote, and rows 3 and 6 are inactive. CODIGO is unique, so the tests name rows
// by it.
constexpr const char* kTabela = R"(
CREATE TABLE KORVA.TESTE_PESQUISA (
    CODIGO NUMBER(10) NOT NULL PRIMARY KEY,
    NOME VARCHAR2(60),
    CIDADE VARCHAR2(60),
    ATIVO NUMBER(1));
INSERT INTO KORVA.TESTE_PESQUISA VALUES (1, 'Mercado Central', 'Curitiba', 1);
INSERT INTO KORVA.TESTE_PESQUISA VALUES (2, 'Padaria Sol', 'Londrina', 1);
INSERT INTO KORVA.TESTE_PESQUISA VALUES (3, 'mercado do Bairro', 'Curitiba', 0);
INSERT INTO KORVA.TESTE_PESQUISA VALUES (4, 'Açougue Boi', 'Maringá', 1);
INSERT INTO KORVA.TESTE_PESQUISA VALUES (5, 'Bar O''Hara', 'Cascavel', 1);
INSERT INTO KORVA.TESTE_PESQUISA VALUES (6, 'Loja Fechada', 'Curitiba', 0);
)";

// Result and search columns are given by position from 1: CODIGO is 1, NOME 2 and CIDADE 3. There
// is no ORDER BY, so the row order is not fixed by the statement.
constexpr const char* kConsulta = "SELECT CODIGO, NOME, CIDADE FROM KORVA.TESTE_PESQUISA";

// Gives the dialog tests their table, a database on the same connection, scripted message boxes,
// and helpers that work the dialogs as a user would.
class LookupDialogTest : public ::testing::Test {
protected:
    LookupDialogTest() {
        // The table has to exist before a dialog opens a query on it; the dialogs themselves are
        // created in the tests, after this constructor.
        execRaw(demo.handle(), kTabela);
        database.attach(db::HandleKind::Sqlite, demo.handle());
    }

    // The CODIGO of every row the dialog's grid shows, in display order.
    static std::vector<int> codigos(TF_PesquisaBase& dialog) {
        std::vector<int> result;
        // displayRows gives row indexes in the order shown, and value takes such an index. A
        // CODIGO that is null or not a number becomes -1, which no row has.
        for (const int row : dialog.cxGrid->displayRows())
            result.push_back(
                static_cast<int>(dialog.cxGrid->value(row, "CODIGO").number().value_or(-1)));
        return result;
    }
    // For checks on which rows were found, where the statement doesn't promise an order.
    static std::set<int> conjunto(TF_PesquisaBase& dialog) {
        const auto list = codigos(dialog);
        return {list.begin(), list.end()};
    }
    // The click runs the search before it returns, so the grid can be read on the next line. In
    // TF_PesquisaGlobal5 a search with exactly one hit also closes the dialog.
    static void procura(TF_PesquisaColunas& dialog, const QString& value) {
        dialog.Word_Search->setText(value);
        dialog.B_Localizar->click();
    }
    // Finds the column by its header text, which must equal the field name, and emits the header's
    // signal directly instead of placing a mouse click.
    static void clicaTitulo(TF_PesquisaBase& dialog, const std::string& field) {
        QHeaderView* header = dialog.cxGrid->view()->horizontalHeader();
        const QAbstractItemModel* model = dialog.cxGrid->view()->model();
        for (int section = 0; section < model->columnCount(); ++section)
            if (model->headerData(section, Qt::Horizontal).toString().toStdString() == field) {
                emit header->sectionClicked(section);
                return;
            }
        // FAIL returns from this helper only, so the calling test goes on and its later checks may
        // fail as well.
        FAIL() << "no column " << field;
    }

    korva::test::DemoDatabase demo{false};
    db::Database database;
    ScriptedDialogsScope dialogs;
};

// ---- TF_PesquisaGlobal5 ----

TEST_F(LookupDialogTest, ASearchThatFindsOneRowClosesWithIt) {
    // Opened with column 2 and operator 3 as defaults, the dialog starts on NOME and Contendo and
    // lists all 6 rows before any search.
    TF_PesquisaGlobal5 dialog(database);
    bool typedIntoValue = false;
    Variant result;
    const ModalRun run =
        whileModal([&] { result = dialog.Open(kConsulta, 1, "", pgWordSearch, 3, 2); },
                   [&](QDialog&) {
                       // The focus is read at once, before a key is sent, to show that the user
                       // can type the value straight away.
                       typedIntoValue = dialog.focusWidget() == dialog.Word_Search;
                       EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
                       EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
                       EXPECT_EQ(dialog.cxGrid->recordCount(), 6);
                       // Enter in the value searches; "central" in capitals finds "Mercado Central"
                       // only.
                       dialog.Word_Search->setText(QStringLiteral("central"));
                       // No button is pressed after this. The single hit, row 1, must close the
                       // dialog and supply the result.
                       QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
                   });
    EXPECT_FALSE(run.gaveUp) << "the dialog did not close by itself";
    EXPECT_TRUE(typedIntoValue);
    EXPECT_EQ(result.number(), 1.0);
    EXPECT_EQ(dialog.TextoResultado(), "1");
    EXPECT_FALSE(dialog.Query1.active()) << "the query is closed after Open";
}

// Shows that the value travels apart from the statement: a quote in it is just a character to
// compare.
TEST_F(LookupDialogTest, AValueWithQuotesIsSearchedLiterally) {
    TF_PesquisaGlobal5 dialog(database);
    std::vector<int> injected;
    Variant result;
    whileModal([&] { result = dialog.Open(kConsulta, 2, "", pgWordSearch, 4, 2); },
               [&](QDialog&) {
                   // Idêntico compares the value as typed, so "Bar O'Hara" must match with its
                   // capitals.
                   dialog.rbIdentico->setChecked(true);
                   // A value that would widen the statement if it were written into it.
                   procura(dialog, QStringLiteral("x' OR '1'='1"));
                   // The first value matches no name, and with no hits the dialog stays open for
                   // the second search. That one finds row 5 alone, so the dialog closes itself
                   // and returns its NOME.
                   injected = codigos(dialog);
                   procura(dialog, QStringLiteral("Bar O'Hara"));
               });
    EXPECT_TRUE(injected.empty());
    EXPECT_EQ(result, Variant(std::string("Bar O'Hara")));
    // The statement that ran holds no part of the value, since it is passed as a parameter.
    EXPECT_EQ(dialog.sqlAtual().find("O'Hara"), std::string::npos);
}

// One search to try: column, operator caption, case mode and typed value, with the CODIGO values
// it must find. The name becomes the test's name, so it may hold only letters, digits and
// underscores.
struct OperatorCase {
    const char* name;
    const char* column;
    const char* operatorCaption;
    int caseMode; // 0 Maiúsculas, 1 Minúsculas, 2 Idêntico
    const char* value;
    std::set<int> expected;
};

// Joins the fixture's table and helpers with one OperatorCase for each generated test.
class LookupOperatorTest : public LookupDialogTest,
                           public ::testing::WithParamInterface<OperatorCase> {};

TEST_P(LookupOperatorTest, FindsTheRowsOfTheOperatorAndCaseMode) {
    const OperatorCase& c = GetParam();
    TF_PesquisaGlobal5 dialog(database);
    std::set<int> found;
    // -2 is no row index, so a callback that never ran can't pass for the first row.
    int current = -2;
    whileModal(
        [&] { dialog.Open(kConsulta, 1, "", pgWordSearch, 1, 1); },
        [&](QDialog& shown) {
            dialog.ComboBox1->setCurrentText(QString::fromUtf8(c.column));
            dialog.ComboBox2->setCurrentText(QString::fromUtf8(c.operatorCaption));
            // The order must match the numbers of caseMode, which is used as the index into this
            // array.
            QRadioButton* modes[] = {dialog.rbMaiusculas, dialog.rbMinusculas, dialog.rbIdentico};
            modes[c.caseMode]->setChecked(true);
            procura(dialog, QString::fromUtf8(c.value));
            found = conjunto(dialog);
            current = dialog.cxGrid->currentRow();
            // A search with one hit has already accepted and hidden the dialog. With several hits
            // it is still open and has to be closed here.
            if (shown.isVisible())
                shown.reject();
        });
    EXPECT_EQ(found, c.expected);
    // With a single hit the dialog is already closing, so the current row is checked only for
    // longer lists.
    if (c.expected.size() > 1) {
        EXPECT_EQ(current, 0) << "back on the first row";
    }
}

// Some cases rest on details. "ercado" leaves out the first letter, so rows 1 and 3 match even
// with exact case. " Curitiba " shows that outer spaces are dropped before comparing. For "<" with
// "L", Cascavel and the three Curitiba rows come before it, while "Londrina" is longer than "L"
// and sorts after. "SOL" in small letters meets the end of "Padaria Sol", and "açou" in capitals
// still finds "Açougue".
INSTANTIATE_TEST_SUITE_P(
    Operators, LookupOperatorTest,
    ::testing::Values(OperatorCase{"IniciadoMaiusculas", "NOME", "Iniciado", 0, "merc", {1, 3}},
                      OperatorCase{"IniciadoIdentico", "NOME", "Iniciado", 2, "Merc", {1}},
                      OperatorCase{"FinalizadoMinusculas", "NOME", "Finalizado", 1, "SOL", {2}},
                      OperatorCase{"ContendoIdentico", "NOME", "Contendo", 2, "ercado", {1, 3}},
                      OperatorCase{"ContendoComAcento", "NOME", "Contendo", 0, "açou", {4}},
                      OperatorCase{"IgualIdentico", "CIDADE", "=", 2, " Curitiba ", {1, 3, 6}},
                      OperatorCase{"DiferenteMaiusculas", "CIDADE", "<>", 0, "curitiba", {2, 4, 5}},
                      OperatorCase{"MenorIdentico", "CIDADE", "<", 2, "L", {1, 3, 5, 6}},
                      OperatorCase{"MaiorIgualIdentico", "CIDADE", ">=", 2, "Maringá", {4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the ordering from the caller's column to one picked by a title click, and checks that
// ROWID stays out of the grid and of the search list.
TEST_F(LookupDialogTest, OrderColumnTitleClickAndHiddenRowid) {
    TF_PesquisaGlobal5 dialog(database);
    std::vector<int> initial, byCidade;
    std::string sqlAfterClick;
    // Starts with the value the test must not end with, so the check also fails if the callback is
    // never run.
    bool rowidVisible = true;
    QStringList columns;
    whileModal(
        [&] {
            // The order column is given with spaces around it and still has to be recognised as
            // NOME.
            dialog.Open("SELECT ROWID, CODIGO, NOME, CIDADE FROM KORVA.TESTE_PESQUISA", 2, " NOME ",
                        pgWordSearch, 3, 2);
        },
        [&](QDialog& shown) {
            initial = codigos(dialog);
            rowidVisible = dialog.cxGrid->isColumnVisible("ROWID");
            for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                columns << dialog.ComboBox1->itemText(i);
            // A title click changes the ORDER BY and opens the query again. The grid then gets its
            // columns anew, so ROWID must be hidden a second time.
            clicaTitulo(dialog, "CIDADE");
            sqlAfterClick = dialog.sqlAtual();
            byCidade = codigos(dialog);
            EXPECT_FALSE(dialog.cxGrid->isColumnVisible("ROWID")) << "hidden after reopening";
            shown.reject();
        });
    // Ordered by NOME in the statement (the grid itself does not sort): "Açougue", "Bar",
    // "Loja", "Mercado", "Padaria", then "mercado" (upper case sorts before lower case).
    EXPECT_EQ(initial, (std::vector<int>{4, 5, 6, 1, 2, 3}));
    EXPECT_FALSE(rowidVisible);
    EXPECT_EQ(columns, (QStringList{"CODIGO", "NOME", "CIDADE"}));
    EXPECT_NE(sqlAfterClick.find("/* Clausula ORDER BY */\nORDER BY \"CIDADE\""), std::string::npos)
        << sqlAfterClick;
    // Stops here if rows are missing, as front and back need a vector that isn't empty. Only the
    // two ends are compared because the three Curitiba rows are equal and may come in any order.
    ASSERT_EQ(byCidade.size(), 6u);
    EXPECT_EQ(byCidade.front(), 5); // Cascavel
    EXPECT_EQ(byCidade.back(), 4);  // Maringá
}

TEST_F(LookupDialogTest, SingleStyleHidesTheSearchAndEnterInTheGridChooses) {
    TF_PesquisaGlobal5 dialog(database);
    bool panelHidden = false;
    Variant result;
    // Result column 3 is CIDADE, and ordering by CODIGO makes the row index predictable.
    whileModal([&] { result = dialog.Open(kConsulta, 3, "CODIGO", pgSingle, 1, 1); },
               [&](QDialog&) {
                   panelHidden = !dialog.pnlPesquisa->isVisible();
                   // Grid rows count from 0, so row 1 is CODIGO 2 and the result is its city,
                   // Londrina.
                   dialog.cxGrid->setCurrentRow(1);
                   QTest::keyClick(dialog.cxGrid->view(), Qt::Key_Return);
               });
    EXPECT_TRUE(panelHidden);
    EXPECT_EQ(result, Variant(std::string("Londrina")));
}

TEST_F(LookupDialogTest, CancelReturnsNullAndBadArgumentsThrow) {
    TF_PesquisaGlobal5 dialog(database);
    // Starts as a number, so a null at the end proves that Open really returned null after the
    // cancel.
    Variant result = 1;
    whileModal([&] { result = dialog.Open(kConsulta, 1, "", pgWordSearch, 3, 2); },
               [&](QDialog&) { dialog.B_Cancela->click(); });
    EXPECT_TRUE(result.isNull());

    // The query has three columns, so result column 4 doesn't exist. Open throws and must leave
    // the query closed, which keeps the dialog usable for the calls below.
    EXPECT_THROW(dialog.Open(kConsulta, 4, "", pgWordSearch, 3, 2), Error);
    EXPECT_FALSE(dialog.Query1.active());
    // A double quote would end the quoted column name early, so such an order column is refused
    // with an Error.
    EXPECT_THROW(dialog.Open(kConsulta, 1, "NOME\" DESC, \"X", pgWordSearch, 3, 2), Error);
    // An unknown column is found by the database, so here the database's own error reaches the
    // caller.
    EXPECT_THROW(dialog.Open("SELECT NADA FROM KORVA.TESTE_PESQUISA", 1, "", pgWordSearch, 3, 2),
                 db::DatabaseError);
}

TEST_F(LookupDialogTest, OnlyAColumnOfTheQueryCanBeSearched) {
    TF_PesquisaGlobal5 dialog(database);
    whileModal([&] { dialog.Open(kConsulta, 1, "", pgWordSearch, 3, 2); },
               [&](QDialog& shown) {
                   // Adds an entry to the list that isn't a column of the query. Its text would
                   // change the condition if it were put into the statement as it stands.
                   dialog.ComboBox1->addItem(QStringLiteral("NOME\") IS NOT NULL OR (\"NOME"));
                   dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->count() - 1);
                   // The search must stop with one error message and leave the dialog open, which
                   // is why it is closed by hand next.
                   procura(dialog, QStringLiteral("x"));
                   shown.reject();
               });
    ASSERT_EQ(dialogs->log.size(), 1u);
    EXPECT_EQ(dialogs->log.front(), "error: Escolha uma das colunas da lista para pesquisar.");
}

// ---- TF_PesquisaGlobal2 ----

TEST_F(LookupDialogTest, PesquisaGlobal2OffersRowidAndStaysOnOneRow) {
    // This dialog differs from TF_PesquisaGlobal5 in three visible ways: ROWID is offered as a
    // search column, Contendo is the first operator, and a single hit doesn't close it.
    TF_PesquisaGlobal2 dialog(database);
    QStringList columns;
    QString firstOperator;
    bool stillShown = false;
    Variant result;
    whileModal(
        [&] {
            // Positions count ROWID too, so result column 2 is CODIGO and default column 3 is
            // NOME. There is no argument for an order column here.
            result = dialog.Open("SELECT ROWID, CODIGO, NOME FROM KORVA.TESTE_PESQUISA", 2,
                                 pgWordSearch, 1, 3);
        },
        [&](QDialog& shown) {
            for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                columns << dialog.ComboBox1->itemText(i);
            firstOperator = dialog.ComboBox2->itemText(0);
            EXPECT_EQ(dialog.B_Localizar->text(), QStringLiteral("&Pesquisar"));
            EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
            procura(dialog, QStringLiteral("padaria"));
            // Read right after the search, which found only row 2, to show that the dialog still
            // waits for OK.
            stillShown = shown.isVisible();
            dialog.B_OK->click();
        });
    EXPECT_EQ(columns, (QStringList{"ROWID", "CODIGO", "NOME"}));
    EXPECT_EQ(firstOperator, QStringLiteral("Contendo"));
    EXPECT_TRUE(stillShown) << "no automatic OK on one row";
    EXPECT_EQ(result.number(), 2.0);
}

// ---- TF_PesquisaGlobal ----

TEST_F(LookupDialogTest, PesquisaGlobalTitleClicksOrderAscendingThenDescending) {
    // This dialog is set up through its members before Open and not through arguments. The caller
    // writes the search condition into the statement.
    TF_PesquisaGlobal dialog(database);
    dialog.setSql("SELECT CODIGO, NOME, CIDADE FROM KORVA.TESTE_PESQUISA "
                  "WHERE Upper(NOME) LIKE :WordSearch AND CODIGO <> :EXCLUIDO");
    // The caller must supply every parameter of its own; :WordSearch is filled by the dialog. Row
    // 2 is left out by this value.
    dialog.setParam("EXCLUIDO", 2);
    dialog.ResultField = 2;
    dialog.WordSearch = true;
    std::vector<int> searched, ascending, descending;
    std::string sqlAscending, sqlDescending;
    Variant result;
    whileModal([&] { result = dialog.Open(); },
               [&](QDialog&) {
                   EXPECT_EQ(dialog.Word_Search->text(), QStringLiteral("%"));
                   dialog.rbIniciadoPor->setChecked(true);
                   // The leading space is dropped and the text compared in capitals, because the
                   // statement uses Upper(NOME). Names starting with "MERC" are rows 1 and 3.
                   dialog.Word_Search->setText(QStringLiteral(" merc"));
                   dialog.B_Localizar->click();
                   searched = codigos(dialog);
                   // The first click on a title orders ascending, and a second click on the same
                   // title turns it round. The search condition and both parameters must stay in
                   // force each time.
                   clicaTitulo(dialog, "NOME");
                   sqlAscending = dialog.sql();
                   ascending = codigos(dialog);
                   clicaTitulo(dialog, "NOME");
                   sqlDescending = dialog.sql();
                   descending = codigos(dialog);
                   // After the second click the first row shown is CODIGO 3, so the choice depends
                   // on the display order and not on the order of the table.
                   dialog.cxGrid->setCurrentRow(dialog.cxGrid->displayRows().front());
                   dialog.B_OK->click();
               });
    // Compared as a set, since the statement had no ORDER BY before the first title click.
    EXPECT_EQ(std::set<int>(searched.begin(), searched.end()), (std::set<int>{1, 3}));
    // The whole text is compared to show that the condition survives the rewriting. The direction
    // is repeated in a comment at the end of the statement.
    EXPECT_EQ(sqlAscending, "SELECT CODIGO, NOME, CIDADE FROM KORVA.TESTE_PESQUISA where "
                            "Upper(NOME) LIKE :WordSearch AND CODIGO <> :EXCLUIDO order by "
                            "\"NOME\" ASC /* ORDER ASC */");
    EXPECT_NE(sqlDescending.find("order by \"NOME\" DESC /* ORDER DESC */"), std::string::npos);
    // Capitals sort before small letters, so "Mercado Central" comes ahead of "mercado do Bairro".
    EXPECT_EQ(ascending, (std::vector<int>{1, 3}));
    EXPECT_EQ(descending, (std::vector<int>{3, 1}));
    EXPECT_EQ(result, Variant(std::string("mercado do Bairro")));
    // The columns of the chosen row stay readable after the dialog closes, counted from 1.
    // Position 4 lies past the three columns and gives null instead of failing.
    EXPECT_EQ(dialog.GetResults(1).number(), 3.0);
    EXPECT_EQ(dialog.GetResults(3), Variant(std::string("Curitiba")));
    EXPECT_TRUE(dialog.GetResults(4).isNull());
}

TEST_F(LookupDialogTest, PesquisaGlobalRestoresTheQueryWhenTheReorderedOneFails) {
    TF_PesquisaGlobal dialog(database);
    // The first "order by" is the subquery's: the rewritten text loses its parenthesis.
    const std::string sql = "SELECT CODIGO, NOME FROM (SELECT CODIGO, NOME FROM "
                            "KORVA.TESTE_PESQUISA ORDER BY CODIGO DESC) T";
    // WordSearch is not set, so the search panel stays hidden and the title click is the only
    // thing that changes the statement.
    dialog.setSql(sql);
    std::vector<int> after;
    std::string sqlAfter;
    bool panelShown = true;
    whileModal([&] { dialog.Open(); },
               [&](QDialog& shown) {
                   panelShown = dialog.pnlPesquisa->isVisible();
                   // The new statement can't run. The dialog must report that once, put the old
                   // text back and open it again, so the rows return in the subquery's order, from
                   // 6 down to 1.
                   clicaTitulo(dialog, "NOME");
                   sqlAfter = dialog.sql();
                   after = codigos(dialog);
                   shown.reject();
               });
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(dialogs->log, std::vector<std::string>{"error: Erro no filtro!"});
    EXPECT_EQ(sqlAfter, sql);
    EXPECT_EQ(after, (std::vector<int>{6, 5, 4, 3, 2, 1}));
}

// ---- TF_PesquisaGlobal5Report ----

TEST_F(LookupDialogTest, ReportParametersAreResetAfterEveryUse) {
    TF_PesquisaGlobal5Report dialog(database);
    // A fresh parameter object to compare Sql with; the other fields are checked against
    // written-out values, so a changed default is noticed too.
    const TParametrosPesquisa defaults;
    // Sets values that differ from the defaults, such as DefaultField 1 for 2 and DefaultOperator
    // 5 for 3, so a field that was not reset shows up in expectDefaults.
    auto fill = [&](const std::string& sql, int resultField) {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.ResultField = resultField;
        dialog.parametrosPesquisa.DefaultField = 1;
        dialog.parametrosPesquisa.DefaultOperator = 5;
        dialog.parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        dialog.parametrosPesquisa.Style = pgSingle;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = false;
    };
    auto expectDefaults = [&] {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        EXPECT_EQ(p.Sql, defaults.Sql);
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    };
    {
        SCOPED_TRACE("created");
        expectDefaults();
    }
    const std::string sql = "SELECT CODIGO, NOME, ATIVO FROM KORVA.TESTE_PESQUISA";
    // One way for Open to end. accept tells how a dialog that appears is closed, and throws
    // whether Open is expected to fail.
    struct Use {
        const char* name;
        std::string sql;
        int resultField;
        bool accept;
        bool throws;
    };
    // Covers cancel, choice, a statement the database refuses, and result column 9 of a query with
    // three columns. The same dialog serves all four, so leftovers of one would reach the next.
    const Use uses[] = {
        {"closed without OK", sql, 2, false, false},
        {"chosen", sql, 2, true, false},
        {"failing statement", "SELECT NADA FROM KORVA.TESTE_PESQUISA", 1, true, true},
        {"result column missing", sql, 9, true, true},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.name);
        fill(use.sql, use.resultField);
        std::optional<std::vector<std::string>> result;
        bool threw = false;
        whileModal(
            [&] {
                // Caught inside the lambda so that the failure doesn't pass through whileModal and
                // the reset can still be checked.
                try {
                    result = dialog.Open();
                } catch (const std::exception&) {
                    threw = true;
                }
            },
            [&](QDialog& shown) {
                if (use.accept)
                    shown.accept();
                else
                    shown.reject();
            });
        EXPECT_EQ(threw, use.throws);
        // A value is returned only when the dialog was accepted and nothing failed. Cancelling
        // leaves the optional empty, which callers can tell apart from an empty list.
        EXPECT_EQ(result.has_value(), use.accept && !use.throws);
        expectDefaults();
    }
}

TEST_F(LookupDialogTest, ReportActiveFilterAndRedRows) {
    TF_PesquisaGlobal5Report dialog(database);
    // nomeCampoAtivo is left at its default; the ATIVO column in the result is enough to bring up
    // the filter.
    dialog.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM KORVA.TESTE_PESQUISA";
    dialog.parametrosPesquisa.Style = pgSingle; // no search panel, the filter all the same
    std::set<int> initial, inactive, both, neither;
    bool panelShown = false;
    QVariant redOfInactive, colourOfActive;
    whileModal([&] { dialog.Open(); },
               [&](QDialog& shown) {
                   panelShown = dialog.pnlSituacao->isVisible();
                   initial = conjunto(dialog);
                   // The dialog opens with only Ativos ticked, so this click leaves neither
                   // ticked. It must warn once and keep the old rows.
                   dialog.cbAtivos->click(); // neither: refused, nothing searched
                   neither = conjunto(dialog);
                   // Ativos is still off after the refused click, so ticking Inativos now shows
                   // rows 3 and 6 alone. The next click adds the active ones.
                   dialog.cbInativos->click();
                   inactive = conjunto(dialog);
                   dialog.cbAtivos->click();
                   both = conjunto(dialog);
                   const QAbstractItemModel* model = dialog.cxGrid->view()->model();
                   // Reads the text colour of NOME in column 1 and tells the rows apart by CODIGO
                   // in column 0. Each variable keeps the colour of the last row of its kind.
                   for (int row = 0; row < model->rowCount(); ++row) {
                       const QModelIndex index = model->index(row, 1);
                       const int codigo = model->index(row, 0).data().toInt();
                       (codigo == 3 || codigo == 6 ? redOfInactive : colourOfActive) =
                           index.data(Qt::ForegroundRole);
                   }
                   shown.reject();
               });
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(initial, (std::set<int>{1, 2, 4, 5}));
    EXPECT_EQ(neither, initial);
    EXPECT_EQ(dialogs->log, std::vector<std::string>{
                                "warning: Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
    EXPECT_EQ(inactive, (std::set<int>{3, 6}));
    EXPECT_EQ(both, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(redOfInactive.value<QColor>(), QColor(Qt::red));
    // Active rows supply no colour at all, which leaves them in the view's normal text colour.
    EXPECT_FALSE(colourOfActive.isValid());
}

TEST_F(LookupDialogTest, ReportWithoutAnActiveColumnHasNoFilter) {
    TF_PesquisaGlobal5Report dialog(database);
    // "ATIVO" appears only in a text of the statement.
    dialog.parametrosPesquisa.Sql =
        "SELECT CODIGO, NOME FROM KORVA.TESTE_PESQUISA WHERE NOME <> 'INATIVO'";
    // Column 2 is NOME, so the result is a list holding the name and not the code.
    dialog.parametrosPesquisa.ResultField = 2;
    std::set<int> rows;
    bool panelShown = true;
    std::optional<std::vector<std::string>> result;
    whileModal([&] { result = dialog.Open(); },
               [&](QDialog&) {
                   // The filter depends on the columns of the result and not on the word occurring
                   // somewhere in the statement.
                   panelShown = dialog.pnlSituacao->isVisible();
                   rows = conjunto(dialog);
                   dialog.ComboBox1->setCurrentText(QStringLiteral("NOME"));
                   dialog.ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
                   procura(dialog, QStringLiteral("pada")); // one row: chosen at once
               });
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(rows, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(result, (std::vector<std::string>{"Padaria Sol"}));
}

TEST_F(LookupDialogTest, ReportMultipleSelection) {
    TF_PesquisaGlobal5Report dialog(database);
    // Has to be called before every use, because Open puts the parameters back to their defaults.
    auto prepare = [&] {
        dialog.parametrosPesquisa.Sql =
            "SELECT 0 SEL, CODIGO, NOME FROM KORVA.TESTE_PESQUISA ORDER BY CODIGO";
        // SEL counts as column 1, which makes NOME column 3.
        dialog.parametrosPesquisa.ResultField = 3;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    };
    prepare();
    QStringList columns;
    int currentAfterButtons = -1;
    std::optional<std::vector<std::string>> ticked;
    whileModal([&] { ticked = dialog.Open(); },
               [&](QDialog&) {
                   for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                       columns << dialog.ComboBox1->itemText(i);
                   // Places the cursor on a row in the middle, so a button that moves it while
                   // ticking would be noticed at the end.
                   dialog.cxGrid->setCurrentRow(2);
                   dialog.btnSelecionarTodos->click();
                   dialog.btnInverterSelecao->click(); // none
                   dialog.cxGrid->setChecked(1, "SEL", true);
                   dialog.cxGrid->setChecked(3, "SEL", true);
                   // All six were ticked and then cleared, and rows 1 and 3 ticked by hand.
                   // Inverting leaves 0, 2, 4 and 5, which are CODIGO 1, 3, 5 and 6.
                   dialog.btnInverterSelecao->click(); // 0, 2, 4, 5
                   currentAfterButtons = dialog.cxGrid->currentRow();
                   dialog.B_OK->click();
               });
    EXPECT_EQ(columns, (QStringList{"CODIGO", "NOME"})) << "SEL is not offered for the search";
    EXPECT_EQ(currentAfterButtons, 2);
    EXPECT_EQ(ticked, (std::vector<std::string>{"Mercado Central", "mercado do Bairro",
                                                "Bar O'Hara", "Loja Fechada"}));

    // A double click ticks the row and closes.
    prepare();
    std::optional<std::vector<std::string>> doubleClicked;
    // Row index 3 is CODIGO 4 in this order. Nothing was ticked before, so the double click alone
    // must supply the result.
    whileModal([&] { doubleClicked = dialog.Open(); },
               [&](QDialog&) { emit dialog.cxGrid->rowDoubleClicked(3); });
    EXPECT_EQ(doubleClicked, (std::vector<std::string>{"Açougue Boi"}));

    // Without a SEL column the multiple selection cannot work.
    dialog.parametrosPesquisa.Sql = kConsulta;
    // kConsulta has no SEL column to hold the ticks, so Open must throw.
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_THROW(dialog.Open(), Error);
}

TEST_F(LookupDialogTest, ReportWithOneRowDoesNotWait) {
    TF_PesquisaGlobal5Report dialog(database);
    dialog.parametrosPesquisa.Sql =
        "SELECT 0 SEL, CODIGO, NOME FROM KORVA.TESTE_PESQUISA WHERE CODIGO = 4";
    dialog.parametrosPesquisa.ResultField = 3;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    std::optional<std::vector<std::string>> result;
    // The callback is there only to close a dialog that should not appear. A rejected dialog would
    // also leave result empty.
    const ModalRun run =
        whileModal([&] { result = dialog.Open(); }, [](QDialog& shown) { shown.reject(); });
    EXPECT_EQ(run.dialogsShown, 0);
    // SEL is 0 in that row, so the result can't come from a tick.
    EXPECT_EQ(result, (std::vector<std::string>{"Açougue Boi"})) << "the only row, ticked or not";
}

} // namespace
} // namespace korva::ui::test
