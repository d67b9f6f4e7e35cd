// Anonymous blocks sent through a query: parameters by name, SQL%NOTFOUND and routine calls.
#include "DbFixture.h"

namespace korva::db::test {
namespace {

// Both placeholders occur twice, but they are bound by name, so one value fills both places.
// SQL%NOTFOUND is true when the UPDATE matched no row, so the INSERT runs only for a missing code.
constexpr const char* kUpsert = R"(BEGIN
  UPDATE KORVA.TESTE_ITEM SET NOME = :nome WHERE CODIGO = :codigo;
  IF SQL%NOTFOUND THEN
    INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (:codigo, :nome);
  END IF;
END;)";

TEST_F(DbTest, BlockUpsertUpdatesAnExistingRowAndInsertsAMissingOne) {
    const auto preparedBefore = backend().preparations();
    struct Case {
        int code;
        const char* name;
        std::int64_t expectedCount;
    };
    // The order matters, because the rows carry over. The table starts with three rows, code 1
    // among them: the first case updates it (still 3), the second finds no 90 and inserts it (4),
    // and the third updates the 90 just inserted (still 4).
    const Case cases[] = {{1, "Arroz integral", 3}, {90, "Milho", 4}, {90, "Milho verde", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Query block(database, kUpsert);
        // Bound names match the placeholders whatever their case: "CODIGO" fills :codigo and
        // "Nome" fills :nome.
        block.setInteger("CODIGO", c.code);
        block.setText("Nome", c.name);
        block.execSql();
        EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM"), Variant(c.expectedCount));
        Query check(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = :c");
        check.setInteger("c", c.code);
        check.open();
        EXPECT_EQ(check.fieldByName("NOME").asString(), c.name);
    }
    // The three texts are prepared in the first pass and reused in the other two, which gives 3
    // preparations instead of 9.
    EXPECT_EQ(backend().preparations(), preparedBefore + 3); // block, COUNT, check
    // Four placeholders, two distinct names: repeats are reported once.
    EXPECT_EQ(backend().prepare(kUpsert).parameterNames().size(), 2u);
}

TEST_F(DbTest, BlockFailureCarriesTheDatabaseMessage) {
    Query block(database, "BEGIN INSERT INTO KORVA.TESTE_ITEM (CODIGO) VALUES (:c); END;");
    block.setInteger("c", 1);
    try {
        block.execSql();
        FAIL() << "duplicate key accepted";
    } catch (const DatabaseError& error) {
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the code.
        EXPECT_EQ(std::string(error.what()).rfind("ORA-00001", 0), 0u) << error.what();
    }
    // The same query object runs again with a new key, so a failed block must leave its statement
    // usable.
    block.setInteger("c", 91);
    block.execSql();
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 91"),
              Variant(std::int64_t{1}));
}

// Outside a transaction a block is one statement: a failure half-way keeps none of its changes,
// a block that ends well commits them all at once, and a COMMIT inside it commits what came
// before it.
TEST_F(DbTest, BlockOutsideATransactionIsOneStatement) {
    // The first INSERT is valid and the second repeats key 1, so the error comes when row 92 is
    // already written. A count of 0 shows that the row was undone with the block.
    Query failing(database, "BEGIN INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (92, 'a');"
                            " INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (1, 'b'); END;");
    EXPECT_THROW(failing.execSql(), DatabaseError);
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 92"),
              Variant(std::int64_t{0}));
    EXPECT_FALSE(backend().inTransaction());

    Query two(database, "BEGIN INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (93, 'a');"
                        " INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (94, 'b'); END;");
    two.execSql();
    EXPECT_FALSE(backend().inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO IN (93, 94)"),
              Variant(std::int64_t{2}));

    // Row 95 is committed before the duplicate key fails, so the error can undo only what follows
    // the COMMIT, and the row stays.
    Query committing(database,
                     "BEGIN INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (95, 'a'); COMMIT;"
                     " INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (1, 'b'); END;");
    EXPECT_THROW(committing.execSql(), DatabaseError);
    EXPECT_FALSE(backend().inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 95"),
              Variant(std::int64_t{1}));

    // Inside the caller's transaction the block's changes stay the caller's to commit or undo.
    database.startTransaction();
    Query inside(database, "BEGIN INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (96, 'a'); "
                           "END;");
    inside.execSql();
    // Still true after the block ends: its end must not commit a transaction that the caller
    // opened.
    EXPECT_TRUE(backend().inTransaction());
    database.rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 96"),
              Variant(std::int64_t{0}));
}

TEST_F(DbTest, BlockCallsAHostRoutineWithANamedParameter) {
    addCompany(demo.handle(), 5);
    Query block(database, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    // The value is bound as a float but must arrive as a whole company number: the session and the
    // SQL function below both answer the integer 5.
    block.setFloat("EMPRESA", 5);
    block.execSql();
    EXPECT_EQ(demo.session().company, 5);
    EXPECT_EQ(scalar("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"),
              Variant(std::int64_t{5}));
}

} // namespace
} // namespace korva::db::test
