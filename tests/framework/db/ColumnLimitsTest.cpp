// Values written into sized columns through the data access layer give the host database's
// answers: the shared statement table (plain statements, INSERT ... SELECT, blocks), bound
// values, blocks with parameters and cached edits, over the native handle and over ODBC.
#include "ColumnLimitCases.h"
#include "DbFixture.h"
#include "db/OdbcConnection.h"

#include <optional>

namespace korva::db::test {
namespace {

using korva::test::kColumnLimitCases;
using korva::test::kColumnLimitsTable;

// The numbers come from the value the tests use: "abcdef" has 6 characters and TEXTO takes 5.
// Bound values, blocks and cached edits must all give this same text.
const std::string kTooLongTexto = "ORA-12899: value too large for column "
                                  "\"KORVA\".\"LIMITES_COLUNA\".\"TEXTO\" (actual: 6, maximum: 5)";
// This message names no column, unlike the one above.
const std::string kPrecision =
    "ORA-01438: value larger than specified precision allowed for this column";

// The parameter selects how the same database is reached. The expected values are shared, so both
// kinds of handle must give identical answers.
class ColumnLimitsTest : public ::testing::TestWithParam<HandleKind> {
protected:
    // The table is created through the native handle in both cases, before anything is attached.
    // For ODBC a second connection then opens the same database by its path. When the driver is
    // missing, the skip returns before the attach and the test body does not run.
    void SetUp() override {
        execRaw(demo.handle(), kColumnLimitsTable);
        if (GetParam() == HandleKind::Odbc) {
            if (auto why = korva::test::odbcDriverMissing(); !why.empty())
                GTEST_SKIP() << why;
            connection.emplace(korva::test::standinOdbcConnection(demo.path()));
            database.attach(HandleKind::Odbc, connection->handle());
        } else {
            database.attach(HandleKind::Sqlite, demo.handle());
        }
    }

    // The text the query answers ("NULL" for null).
    std::string text(const std::string& sql) {
        // Expects exactly one row and reads its first column. A null and the text 'NULL' give the
        // same answer here.
        Query query(database, sql);
        query.open();
        EXPECT_EQ(query.recordCount(), 1) << sql;
        return query.field(0).isNull() ? "NULL" : query.field(0).asString();
    }

    // What running the query's statement says: "" when it succeeds, else the error.
    static std::string outcome(Query& query) {
        // Only DatabaseError becomes text. Another kind of exception passes through and fails the
        // test.
        try {
            query.execSql();
            return "";
        } catch (const DatabaseError& error) {
            return error.what();
        }
    }

    std::string run(const std::string& sql) {
        Query query(database, sql);
        return outcome(query);
    }

    // Members are destroyed in reverse order: the Database goes first, then the ODBC connection,
    // then the demo database, so the handle outlives the Database attached to it. Keep this order.
    korva::test::DemoDatabase demo{false};
    std::optional<OdbcConnection> connection;
    Database database;
};

TEST_P(ColumnLimitsTest, StatementsGiveOraclesAnswers) {
    // The cases run in order on one table that is not reset between them, so a case can depend on
    // what earlier ones stored. A case with an empty check compares only the error.
    for (const auto& c : kColumnLimitCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.statement), c.error);
        if (*c.check != '\0') {
            EXPECT_EQ(text(c.check), c.value);
        }
    }
}

TEST_P(ColumnLimitsTest, BoundValuesAreCheckedAsTheyRun) {
    struct Case {
        const char* name;
        const char* statement;
        Variant value;
        std::string error;
        // The state accumulates: a refused case repeats the previous row text, because a failed
        // UPDATE must change nothing. "ações" fits in 5 although it takes 7 bytes in UTF-8, so the
        // limit counts characters. 2.675 must give 2,68 even though its nearest double lies
        // slightly below 2.675. In the last case INTEIRO stays 42, not 1, since the long text
        // refuses the whole UPDATE.
        const char* stored; // TEXTO || '|' || VALOR || '|' || INTEIRO of row 1 afterwards
    } cases[] = {
        {"text that fits", "UPDATE KORVA.LIMITES_COLUNA SET TEXTO = :V WHERE ID = 1",
         Variant("ações"), "", "ações|1,5|7"},
        {"text too long", "UPDATE KORVA.LIMITES_COLUNA SET TEXTO = :V WHERE ID = 1",
         Variant("abcdef"), kTooLongTexto, "ações|1,5|7"},
        {"float rounded to the scale", "UPDATE KORVA.LIMITES_COLUNA SET VALOR = :V WHERE ID = 1",
         Variant(2.675), "", "ações|2,68|7"},
        {"text with the decimal comma", "UPDATE KORVA.LIMITES_COLUNA SET VALOR = :V WHERE ID = 1",
         Variant("3,14159"), "", "ações|3,14|7"},
        {"text that is no number", "UPDATE KORVA.LIMITES_COLUNA SET VALOR = :V WHERE ID = 1",
         Variant("três"), "ORA-01722: invalid number", "ações|3,14|7"},
        {"integer past the precision", "UPDATE KORVA.LIMITES_COLUNA SET INTEIRO = :V WHERE ID = 1",
         Variant(std::int64_t{1000}), kPrecision, "ações|3,14|7"},
        {"float rounded to an integer", "UPDATE KORVA.LIMITES_COLUNA SET INTEIRO = :V WHERE ID = 1",
         Variant(41.5), "", "ações|3,14|42"},
        {"block with a parameter",
         "BEGIN UPDATE KORVA.LIMITES_COLUNA SET INTEIRO = 1, TEXTO = :V WHERE ID = 1; END;",
         Variant("abcdef"), kTooLongTexto, "ações|3,14|42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Query query(database, c.statement);
        query.setParam("V", c.value);
        EXPECT_EQ(outcome(query), c.error);
        EXPECT_EQ(text("SELECT TEXTO || '|' || VALOR || '|' || INTEIRO FROM KORVA.LIMITES_COLUNA "
                       "WHERE ID = 1"),
                  c.stored);
    }
}

TEST_P(ColumnLimitsTest, CachedEditsAreCheckedWhenPosted) {
    Query rows(database, "SELECT ID, TEXTO, SIGLA, VALOR, INTEIRO, CENTENAS "
                         "FROM KORVA.LIMITES_COLUNA ORDER BY ID");
    rows.setUpdateTable("KORVA.LIMITES_COLUNA", {"ID"});
    rows.open();

    // setField accepts the long text; the limit is checked only when post sends the INSERT.
    rows.append();
    rows.setField("ID", 20);
    rows.setField("TEXTO", "abcdef");
    try {
        rows.post();
        ADD_FAILURE() << "a text too long was posted";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(std::string(error.what()), kTooLongTexto);
    }
    // A failed post leaves the edit pending, so it is dropped before the next append.
    rows.cancel();
    EXPECT_EQ(text("SELECT COUNT(*) || '' FROM KORVA.LIMITES_COLUNA WHERE ID = 20"), "0");

    rows.append();
    rows.setField("ID", 21);
    rows.setField("SIGLA", "B");
    rows.setField("VALOR", 9.999);
    rows.setField("CENTENAS", 150);
    rows.post();
    // Shows three adjustments in one row: SIGLA is padded with blanks to three characters, 9.999
    // rounds to 10 at two decimals, and 150 rounds to 200 in a column kept in hundreds.
    EXPECT_EQ(text("SELECT '[' || SIGLA || ']' || VALOR || '|' || CENTENAS "
                   "FROM KORVA.LIMITES_COLUNA WHERE ID = 21"),
              "[B  ]10|200");

    ASSERT_TRUE(rows.locate("ID", Variant(1)));
    rows.edit();
    // The precision is checked after rounding: 999.5 becomes 1000, which has one digit too many
    // for this column.
    rows.setField("INTEIRO", 999.5);
    try {
        rows.post();
        ADD_FAILURE() << "a number past the precision was posted";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(std::string(error.what()), kPrecision);
    }
    rows.cancel();
    // After the cancel the row with ID 1 is still current, so no new locate is needed.
    rows.edit();
    rows.setField("VALOR", -0.005);
    rows.post();
    // -0.005 rounds away from zero to -0.01, and its text has a decimal comma and no leading zero.
    // INTEIRO is still 7, so the refused edit left nothing behind.
    EXPECT_EQ(text("SELECT VALOR || '|' || INTEIRO FROM KORVA.LIMITES_COLUNA WHERE ID = 1"),
              "-,01|7");
}

INSTANTIATE_TEST_SUITE_P(Backends, ColumnLimitsTest,
                         ::testing::Values(HandleKind::Sqlite, HandleKind::Odbc),
                         [](const ::testing::TestParamInfo<HandleKind>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes. They replace the default index in the test names.
                             return std::string(info.param == HandleKind::Odbc ? "Odbc" : "Native");
                         });

} // namespace
} // namespace korva::db::test
