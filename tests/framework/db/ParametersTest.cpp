// Named parameters: every value kind reaches the database and comes back with its type; names
// are case-insensitive with or without the colon; text '' travels as NULL.
#include "DbFixture.h"

namespace korva::db::test {
namespace {

// One case of the round-trip table. sent and expected are separate because Oracle does not give
// every kind back as it went in: integers and booleans return as 64-bit integers, and empty text
// returns as NULL.
struct RoundTrip {
    const char* name;
    Variant sent;
    Variant expected; // as the database gives it back
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTrip. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

// The values are picked to show a lossy path. 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so a detour through floating point would return ...992. The blob holds zero bytes inside
// and at its end, so handling it as a C string would shorten it. An empty blob stays an empty
// blob, unlike empty text.
const RoundTrip kRoundTrips[] = {
    {"Int32", Variant(42), Variant(std::int64_t{42})},
    {"Int64", Variant(std::int64_t{9007199254740993}), Variant(std::int64_t{9007199254740993})},
    {"Double", Variant(1234.25), Variant(1234.25)},
    {"Bool", Variant(true), Variant(std::int64_t{1})},
    {"Text", Variant("São João"), Variant("São João")},
    {"EmptyTextIsNull", Variant(""), Variant()},
    {"DateTime", Variant(DateTime::fromCivil({2024, 2, 29, 13, 45, 30})),
     Variant(DateTime::fromCivil({2024, 2, 29, 13, 45, 30}))},
    {"Blob", Variant(Blob{0, 1, 2, 255, 0}), Variant(Blob{0, 1, 2, 255, 0})},
    {"EmptyBlob", Variant(Blob{}), Variant(Blob{})},
    {"Null", Variant(), Variant()},
};

class ParameterRoundTrip : public DbTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ParameterRoundTrip, ExpressionColumnReturnsTheBoundValue) {
    Query query(database, "SELECT :VALOR VALOR FROM DUAL");
    // The name is set in lower case while the SQL has it in upper case, so each case also passes
    // through the case-insensitive lookup.
    query.setParam("valor", GetParam().sent);
    query.open();
    EXPECT_EQ(query.fieldByName("VALOR").value(), GetParam().expected);
}

// The name of a case becomes part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, ParameterRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbTest, EveryKindIsStoredIntoItsColumnAndReadBackTyped) {
    const DateTime when = DateTime::fromCivil({2023, 12, 31, 23, 59, 59});
    // The zero byte in the middle shows that the blob travels by length and is not cut at a
    // terminator.
    const Blob bytes{'P', 'K', 0, 3};
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, DATA_CADASTRO, "
                           "ANEXO) VALUES (:codigo, :nome, :valor, :data, :anexo)");
    // The five names deliberately mix upper, lower and capitalised spellings, with and without the
    // colon, against the lower-case names in the SQL.
    insert.setInteger(":CODIGO", 10);
    insert.setText("Nome", "Açúcar");
    insert.setFloat("VALOR", 2.5);
    insert.setDateTime("data", when);
    insert.setBlob("anexo", bytes);
    insert.execSql();
    EXPECT_EQ(insert.rowsAffected(), 1);

    Query select(database, "SELECT CODIGO, NOME, VALOR, DATA_CADASTRO, ANEXO FROM "
                           "KORVA.TESTE_ITEM WHERE CODIGO = :codigo");
    select.setInteger("codigo", 10);
    select.open();
    // An ASSERT, because the field checks below mean nothing without the row.
    ASSERT_EQ(select.recordCount(), 1);
    EXPECT_EQ(select.fieldByName("CODIGO").value(), Variant(std::int64_t{10}));
    EXPECT_EQ(select.fieldByName("NOME").value(), Variant("Açúcar"));
    EXPECT_EQ(select.fieldByName("VALOR").asFloat(), 2.5);
    EXPECT_EQ(select.fieldByName("DATA_CADASTRO").value(), Variant(when));
    EXPECT_TRUE(select.fieldByName("DATA_CADASTRO").isDate());
    EXPECT_FALSE(select.fieldByName("NOME").isDate());
    EXPECT_EQ(select.fieldByName("ANEXO").value(), Variant(bytes));
}

TEST_F(DbTest, RepeatedNameBindsOneValueEverywhere) {
    Query query(database, "SELECT COUNT(*) N FROM KORVA.TESTE_ITEM "
                          "WHERE GRUPO = :grupo OR CODIGO = :GRUPO + 2");
    query.setInteger(":Grupo", 1);
    query.open();
    // Were only the first :grupo bound, the statement would fail. With 1 in both places, the
    // second condition becomes CODIGO = 1 + 2.
    EXPECT_EQ(query.fieldByName("N").asInteger(), 3); // group 1 (items 1, 2) and item 3
}

TEST_F(DbTest, LaterSettingOfTheSameNameInAnotherCaseReplacesTheValue) {
    Query query(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = :codigo");
    query.setInteger("codigo", 1);
    // Both spellings address one parameter, so 2 replaces 1 and the query finds item 2.
    query.setInteger(":CODIGO", 2);
    query.open();
    EXPECT_EQ(query.fieldByName("nome").asString(), "Feijão");
}

// A parameter never set is Oracle's error, in a statement, a DML and a block alike; nothing is
// written. One set explicitly to Null binds NULL.
TEST_F(DbTest, UnsetParameterRaisesNotAllVariablesBound) {
    // rows chooses between open() for a query and execSql() for a statement without a result.
    // ADD_FAILURE is reached only when neither threw, and it prints the SQL to tell the three
    // callers apart.
    const auto expectUnbound = [](Query& query, bool rows) {
        try {
            rows ? query.open() : query.execSql();
            ADD_FAILURE() << query.sql();
        } catch (const DatabaseError& error) {
            EXPECT_STREQ(error.what(), "ORA-01008: not all variables bound") << query.sql();
        }
    };
    Query select(database, "SELECT NVL(:ausente, 'nulo') R FROM DUAL");
    expectUnbound(select, true);
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (:c, :n)");
    insert.setInteger("c", 30);
    expectUnbound(insert, false);
    Query block(database, "BEGIN INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (:c, :n); "
                          "END;");
    block.setInteger("c", 31);
    expectUnbound(block, false);
    // Neither 30 nor 31 may exist: the failed insert and the failed block must both have left the
    // table as it was.
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO IN (30, 31)"),
              Variant(std::int64_t{0}));

    // The same three Query objects are used again after their failure. Only the absent parameter
    // is supplied, so c must still hold 30 and 31 from before.
    select.setNull("ausente");
    select.open();
    EXPECT_EQ(select.fieldByName("R").asString(), "nulo");
    insert.setNull("n");
    insert.execSql();
    block.setParam("n", Variant());
    block.execSql();
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO IN (30, 31) AND "
                     "NOME IS NULL"),
              Variant(std::int64_t{2}));
}

TEST_F(DbTest, EmptyTextMatchesNullColumns) {
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (:c, :n)");
    insert.setInteger("c", 20);
    insert.setText("n", "");
    insert.execSql();
    Query select(database, "SELECT CODIGO FROM KORVA.TESTE_ITEM WHERE NOME IS NULL");
    select.open();
    // Exactly one row also relies on no other row of the table having a NULL NOME.
    ASSERT_EQ(select.recordCount(), 1);
    EXPECT_EQ(select.fieldByName("CODIGO").asInteger(), 20);
}

TEST_F(DbTest, SetSqlForgetsTheOldParameters) {
    Query query(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = :codigo");
    query.setInteger("codigo", 1);
    query.open();
    // The new text uses the old name on purpose. Had the value 1 survived, open() would succeed
    // and R would be 1; instead it must fail until codigo is set again.
    query.setSql("SELECT NVL(:codigo, -1) R FROM DUAL");
    EXPECT_FALSE(query.active());
    EXPECT_THROW(query.open(), DatabaseError);
    query.setNull("codigo");
    query.open();
    EXPECT_EQ(query.fieldByName("R").asInteger(), -1);
}

TEST_F(DbTest, EmptyParameterNameIsRefused) {
    Query query(database, "SELECT 1 X FROM DUAL");
    // Without its colon the name is empty. The refusal comes from the setter itself, before
    // anything is opened.
    EXPECT_THROW(query.setInteger(":", 1), DatabaseError);
}

} // namespace
} // namespace korva::db::test
