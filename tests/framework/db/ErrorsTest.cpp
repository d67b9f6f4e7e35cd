// Failures carry the database's own message, and a failed statement leaves the connection and
// its statement cache usable.
#include "DbFixture.h"

namespace korva::db::test {
namespace {

// A case of the failure table: the name becomes the suffix of the test's name, so it must be
// unique and alphanumeric, and messageStart is a prefix the error text must begin with, such as
// "ORA-00942".
struct Failure {
    const char* name;
    const char* sql;
    const char* messageStart;
};
void PrintTo(const Failure& c, std::ostream* out) {
    *out << c.name;
}

class FailingStatement : public DbTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailingStatement, ThrowsTheDatabaseMessageAndTheCacheStaysUsable) {
    Query failing(database, GetParam().sql);
    // The same Query runs twice, so a cached statement left half-executed by the first failure
    // would show up as a different error on the second pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            failing.execSql();
            FAIL() << "no error";
        } catch (const DatabaseError& error) {
            // rfind with position 0 can match only at the start of the text: 0 means the message
            // begins with the prefix, anything else gives npos.
            EXPECT_EQ(std::string(error.what()).rfind(GetParam().messageStart, 0), 0u)
                << error.what();
        }
    }
    // Three is the number of rows the fixture inserts, so neither failed INSERT left one behind.
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM"), Variant(std::int64_t{3}));
    EXPECT_FALSE(database.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailingStatement,
    ::testing::Values(
        Failure{"UnknownTable", "SELECT X FROM KORVA.NAO_EXISTE", "ORA-00942"},
        Failure{"UniqueKey", "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (1, 'x')",
                "ORA-00001"},
        Failure{"NotNull", "INSERT INTO KORVA.TESTE_ITEM (NOME) VALUES ('sem codigo')",
                "ORA-01400"},
        Failure{"DivisionByZero", "UPDATE KORVA.TESTE_ITEM SET VALOR = VALOR / 0", "ORA-01476"},
        Failure{"OutsideTheDialect", "SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3", "ORA-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dividing by 0 must undo the whole statement, the NOME assignment included. The same Query then
// runs with 2: all three rows change and 7.25 / 2 gives 3.625.
TEST_F(DbTest, FailedUpdateChangesNoRow) {
    Query update(database, "UPDATE KORVA.TESTE_ITEM SET NOME = 'x', VALOR = VALOR / :d");
    update.setInteger("d", 0);
    EXPECT_THROW(update.execSql(), DatabaseError);
    EXPECT_EQ(scalar("SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = 1"), Variant("Arroz"));
    update.setInteger("d", 2);
    update.execSql();
    EXPECT_EQ(update.rowsAffected(), 3);
    EXPECT_EQ(scalar("SELECT VALOR FROM KORVA.TESTE_ITEM WHERE CODIGO = 2"), Variant(3.625));
}

TEST_F(DbTest, FailedOpenLeavesTheQueryClosed) {
    Query query(database, "SELECT CODIGO, 1 / (CODIGO - 2) X FROM KORVA.TESTE_ITEM ORDER BY 1");
    // Row 1 computes to 1 / (1 - 2) = -1 and row 2 divides by zero; a record count of 0 shows that
    // no partial result is kept.
    EXPECT_THROW(query.open(), DatabaseError);
    EXPECT_FALSE(query.active());
    EXPECT_EQ(query.recordCount(), 0);
}

} // namespace
} // namespace korva::db::test
