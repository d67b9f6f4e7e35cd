// The stand-in database on disk: one file per schema, commits atomic across them, errors in
// Oracle's wording.
#include "RuntimeTesting.h"

#include "TestSupport.h"

#include <filesystem>

namespace oracle::test {
namespace {

class ConnectionTest : public ::testing::Test {
protected:
    korva::test::TempDir dir;
    std::string path = dir.file("korva.db");
};

TEST_F(ConnectionTest, EachSchemaIsAFileBesideTheMainOne) {
    Connection connection(path);
    exec(connection.handle(), "CREATE TABLE KORVA_VEN.PEDIDO(ID INTEGER PRIMARY KEY)");
    EXPECT_TRUE(std::filesystem::exists(path + ".korva_ven"));
    EXPECT_TRUE(std::filesystem::exists(path + ".korva_rh"));
    EXPECT_EQ(run(connection.handle(), "PRAGMA KORVA_VEN.journal_mode").value, text("delete"));
}

TEST_F(ConnectionTest, TransactionsAreAtomicAcrossSchemas) {
    Connection connection(path);
    sqlite3* db = connection.handle();
    exec(db, "CREATE TABLE KORVA_VEN.ROMANEIO(ID INTEGER PRIMARY KEY)");
    exec(db, "CREATE TABLE KORVA_FRO.DESPESA(ID INTEGER PRIMARY KEY)");

    exec(db, "BEGIN");
    exec(db, "INSERT INTO KORVA_VEN.ROMANEIO VALUES (1)");
    exec(db, "INSERT INTO KORVA_FRO.DESPESA VALUES (1)");
    exec(db, "ROLLBACK");
    EXPECT_EQ(run(db, "SELECT count(*) FROM KORVA_VEN.ROMANEIO").value, integer(0));
    EXPECT_EQ(run(db, "SELECT count(*) FROM KORVA_FRO.DESPESA").value, integer(0));

    exec(db, "BEGIN");
    exec(db, "INSERT INTO KORVA_VEN.ROMANEIO VALUES (2)");
    exec(db, "INSERT INTO KORVA_FRO.DESPESA VALUES (2)");
    exec(db, "COMMIT");
    // Another connection sees both.
    Connection other(path);
    EXPECT_EQ(run(other.handle(), "SELECT count(*) FROM KORVA_VEN.ROMANEIO").value, integer(1));
    EXPECT_EQ(run(other.handle(), "SELECT count(*) FROM KORVA_FRO.DESPESA").value, integer(1));
}

TEST_F(ConnectionTest, ErrorsAreWordedAsOracleWordsThem) {
    Connection connection(path);
    sqlite3* db = connection.handle();
    exec(db, "CREATE TABLE KORVA_VEN.PEDIDO_INTEGRACAO(ID INTEGER PRIMARY KEY, "
             "SITUACAO TEXT NOT NULL, CHECK (SITUACAO IN ('E', 'R')))");
    exec(db, "CREATE TABLE KORVA_VEN.PAI(ID INTEGER PRIMARY KEY)");
    exec(db,
         "CREATE TABLE KORVA_VEN.FILHO(ID INTEGER PRIMARY KEY, PAI INTEGER REFERENCES PAI(ID))");
    exec(db, "INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO VALUES (1, 'E')");
    exec(db, "INSERT INTO KORVA_VEN.PAI VALUES (1)");
    exec(db, "INSERT INTO KORVA_VEN.FILHO VALUES (1, 1)");
    struct MessageCase {
        const char* sql;
        const char* message;
    };
    const MessageCase cases[] = {
        {"INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO VALUES (1, 'E')",
         "ORA-00001: unique constraint (KORVA_VEN.PEDIDO_INTEGRACAO.ID) violated"},
        {"INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO VALUES (2, NULL)",
         "ORA-01400: cannot insert NULL into (\"KORVA_VEN\".\"PEDIDO_INTEGRACAO\".\"SITUACAO\")"},
        {"INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO VALUES (3, 'X')", "ORA-02290: check constraint"},
        {"SELECT * FROM KORVA_VEN.NAO_EXISTE", "ORA-00942: table or view does not exist"},
        {"SELECT NADA FROM KORVA_VEN.PAI", "ORA-00904: \"NADA\": invalid identifier"},
        {"INSERT INTO KORVA_VEN.FILHO VALUES (2, 99)",
         "ORA-02291: integrity constraint violated - parent key not found"},
        {"DELETE FROM KORVA_VEN.PAI",
         "ORA-02292: integrity constraint violated - child record found"},
        {"SELECT ora_div(1, 0)", "ORA-01476: divisor is equal to zero"},
        {"SELEC 1", "ORA-00604: near \"SELEC\": syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string message = run(db, c.sql).error;
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
    }
}

TEST_F(ConnectionTest, InMemoryDatabasesAttachInMemorySchemas) {
    Connection connection(":memory:");
    exec(connection.handle(), "CREATE TABLE KORVA_MAT.T(X)");
    EXPECT_EQ(run(connection.handle(), "SELECT count(*) FROM KORVA_MAT.T").value, integer(0));
    EXPECT_FALSE(std::filesystem::exists(":memory:.korva_mat"));
}

TEST_F(ConnectionTest, OpeningAnImpossiblePathFails) {
    EXPECT_THROW(Connection(dir.file("missing/folder/korva.db")), Error);
}

} // namespace
} // namespace oracle::test
