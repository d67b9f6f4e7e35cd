// The stand-in database on disk: one file for every schema in WAL mode, commits atomic across
// the schemas, the old format refused, sequence values drawn in blocks, errors in Oracle's
// wording.
#include "RuntimeTesting.h"

#include "TestSupport.h"

#include <filesystem>
#include <fstream>

namespace oracle::test {
namespace {

class ConnectionTest : public ::testing::Test {
protected:
    korva::test::TempDir dir;
    std::string path = dir.file("korva.db");
};

TEST_F(ConnectionTest, AllSchemasLiveInOneFileInWalMode) {
    Connection connection(path);
    exec(connection.handle(), "CREATE TABLE KORVA_VEN.PEDIDO(ID INTEGER PRIMARY KEY)");
    exec(connection.handle(), "CREATE TABLE KORVA_NFE.PEDIDO(ID INTEGER PRIMARY KEY)");
    for (const auto& file : oldFormatFiles(path))
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(run(connection.handle(), "PRAGMA main.journal_mode").value, text("wal"));
    EXPECT_EQ(run(connection.handle(), "SELECT group_concat(name, ' ') FROM (SELECT name FROM "
                                       "main.sqlite_master WHERE name LIKE 'KORVA%' ORDER BY 1)")
                  .value,
              text("KORVA_NFE.PEDIDO KORVA_VEN.PEDIDO"));
}

// How schema-qualified names are written for the one file; everything else passes unchanged.
TEST(StorageNamesTest, SchemaQualifiedNamesBecomeTheTablesOfTheFile) {
    struct NameCase {
        const char* sql;
        const char* stored;
    };
    const NameCase cases[] = {
        {"INSERT INTO KORVA_VEN.PEDIDO (ID) VALUES (1)",
         "INSERT INTO \"KORVA_VEN.PEDIDO\" (ID) VALUES (1)"},
        {"SELECT PEDIDO.ID FROM KORVA_VEN.PEDIDO WHERE PEDIDO.ID = 1",
         "SELECT PEDIDO.ID FROM \"KORVA_VEN.PEDIDO\" AS \"PEDIDO\" WHERE PEDIDO.ID = 1"},
        {"SELECT P.ID FROM korva_ven.pedido P, KORVA_FIN.CLIENTE, KORVA_FIN.CIDADE C",
         "SELECT P.ID FROM \"KORVA_VEN.pedido\" P, \"KORVA_FIN.CLIENTE\" AS \"CLIENTE\", "
         "\"KORVA_FIN.CIDADE\" C"},
        {"UPDATE KORVA.CLAUSULA_IN SET NUMERO = 1 WHERE KORVA.CLAUSULA_IN.CHAVE = 2",
         "UPDATE \"KORVA.CLAUSULA_IN\" AS \"CLAUSULA_IN\" SET NUMERO = 1 WHERE "
         "\"CLAUSULA_IN\".CHAVE = 2"},
        {"DELETE FROM \"KORVA\".\"CLAUSULA_IN\" WHERE CHAVE IN (SELECT X FROM KORVA.T)",
         "DELETE FROM \"KORVA.CLAUSULA_IN\" AS \"CLAUSULA_IN\" WHERE CHAVE IN (SELECT X FROM "
         "\"KORVA.T\" AS \"T\")"},
        {"SELECT 'KORVA_VEN.PEDIDO', main.DUAL.DUMMY FROM main.DUAL -- KORVA.X",
         "SELECT 'KORVA_VEN.PEDIDO', main.DUAL.DUMMY FROM main.DUAL -- KORVA.X"},
        {"CREATE INDEX KORVA_VEN.IX ON KORVA_VEN.PEDIDO (ID)",
         "CREATE INDEX \"KORVA_VEN.IX\" ON \"KORVA_VEN.PEDIDO\" (ID)"},
        {"SELECT X FROM KORVA_VEN.A JOIN KORVA_VEN.B ON A.ID = B.ID",
         "SELECT X FROM \"KORVA_VEN.A\" AS \"A\" JOIN \"KORVA_VEN.B\" AS \"B\" ON A.ID = "
         "B.ID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storageSql(c.sql), c.stored) << c.sql;
}

TEST_F(ConnectionTest, TheOldFormatIsRefusedAndNeverMisread) {
    { std::ofstream schemaFile(path + ".korva_ven"); }
    try {
        Connection connection(path);
        FAIL() << "a database with a schema file beside it was opened";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("formato antigo"), std::string::npos)
            << error.what();
    }
    // A main file of the old format (tables, no mark of this format) is refused as well.
    std::filesystem::remove(path + ".korva_ven");
    const std::string other = dir.file("antigo.db");
    {
        sqlite3* raw = nullptr;
        sqlite3_open(other.c_str(), &raw);
        sqlite3_exec(raw, "CREATE TABLE DUAL(DUMMY)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    EXPECT_THROW(Connection{other}, Error);
}

// A file of this storage but of an earlier format (its user_version) is refused with both
// format numbers, never read as if it were of this one.
TEST_F(ConnectionTest, AnEarlierFormatOfThisStorageIsRefusedByItsNumber) {
    { Connection connection(path); }
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        sqlite3_exec(raw, "PRAGMA main.user_version = 2", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    try {
        Connection connection(path);
        FAIL() << "a database of format 2 was opened";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("do formato 2, e este programa lê o formato 3"),
                  std::string::npos)
            << error.what();
    }
}

// Sequence values are reserved in blocks; none is handed out twice, also across connections and
// after a connection closed; a lone connection's unused values are given back.
TEST_F(ConnectionTest, SequenceBlocksNeverHandOutANumberTwice) {
    {
        Connection connection(path);
        exec(connection.handle(), "INSERT INTO main.ORA_SEQUENCES (OWNER, NAME, LAST_NUMBER) "
                                  "VALUES ('KORVA_VEN', 'SQ_X', 100)");
    }
    const std::string next = "SELECT ora_nextval('KORVA_VEN.SQ_X')";
    {
        Connection first(path);
        EXPECT_EQ(run(first.handle(), next).value, integer(101));
        EXPECT_EQ(run(first.handle(), next).value, integer(102));
        {
            Connection second(path);
            // The first connection's block is reserved: the second starts after it.
            EXPECT_EQ(run(second.handle(), next).value, integer(121));
        }
        EXPECT_EQ(run(first.handle(), next).value, integer(103));
    }
    // The second reserved after the first, so the first's rest stays a gap; the second's rest
    // was given back.
    Connection third(path);
    EXPECT_EQ(run(third.handle(), next).value, integer(122));
}

// A connection that keeps drawing reserves ever larger blocks (20, 40, 80, ...): a long run costs
// a few commits of the counters, and the numbers it draws stay consecutive between the blocks
// other connections reserved meanwhile.
TEST_F(ConnectionTest, ALongRunOfDrawsReservesGrowingBlocks) {
    {
        Connection connection(path);
        exec(connection.handle(), "INSERT INTO main.ORA_SEQUENCES (OWNER, NAME, LAST_NUMBER) "
                                  "VALUES ('KORVA_VEN', 'SQ_X', 100)");
    }
    const std::string next = "SELECT ora_nextval('KORVA_VEN.SQ_X')";
    Connection first(path);
    for (std::int64_t expected = 101; expected <= 121; ++expected)
        ASSERT_EQ(run(first.handle(), next).value, integer(expected));
    {
        // The 21st value opened a second block of 40 (121 to 160).
        Connection second(path);
        EXPECT_EQ(run(second.handle(), next).value, integer(161));
    }
    for (std::int64_t expected = 122; expected <= 160; ++expected)
        ASSERT_EQ(run(first.handle(), next).value, integer(expected));
    // The second connection used 161 and gave back the rest of its block when it closed: the
    // first's next block starts at 162, and the run is one consecutive series again.
    for (std::int64_t expected = 162; expected <= 3000; ++expected)
        ASSERT_EQ(run(first.handle(), next).value, integer(expected));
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
    exec(db, "CREATE TABLE KORVA_VEN.FILHO(ID INTEGER PRIMARY KEY, PAI INTEGER REFERENCES "
             "KORVA_VEN.PAI(ID))");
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

TEST_F(ConnectionTest, InMemoryDatabasesHoldTheSchemasInMemory) {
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
