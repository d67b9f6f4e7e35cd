// The ODBC backend through a real driver manager (unixODBC) and a real driver (the SQLite ODBC
// driver), which loads the stand-in's runtime extension: the stand-in database served over ODBC.
#include "DbFixture.h"
#include "db/OdbcBackend.h"
#include "db/OdbcConnection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace korva::db::test {
namespace {

using korva::test::odbcDriverMissing;
using korva::test::standinOdbcConnection;

// The name is compared without regard to case, and an unknown server yields an empty optional
// instead of a default dialect.
TEST(OdbcDialect, ByDbmsName) {
    EXPECT_EQ(dialectForDbms("Oracle"), OdbcDialect::Oracle);
    EXPECT_EQ(dialectForDbms("ORACLE"), OdbcDialect::Oracle);
    EXPECT_EQ(dialectForDbms("SQLite"), OdbcDialect::Sqlite);
    EXPECT_EQ(dialectForDbms("PostgreSQL"), std::nullopt);
}

// The SQL gets one "?" per marker, while text in quotes and comments is left alone. Names are
// folded to upper case, so :Empresa and :EMPRESA are the same parameter.
TEST(OdbcMarkersTest, NamesBecomePositionsOutsideLiteralsAndComments) {
    const auto markers = oracleMarkers(
        "SELECT :Empresa, ':X', \"A:B\", :EMPRESA -- :C\n, /* :D */ :1 FROM DUAL; x := :y");
    EXPECT_EQ(markers.sql, "SELECT ?, ':X', \"A:B\", ? -- :C\n, /* :D */ ? FROM DUAL; x := ?");
    // positions has one entry per "?", repeats included, in the order the values must be bound;
    // names lists each parameter once.
    EXPECT_EQ(markers.positions, (std::vector<std::string>{"EMPRESA", "EMPRESA", "1", "Y"}));
    EXPECT_EQ(markers.names, (std::vector<std::string>{"EMPRESA", "1", "Y"}));

    // Here the number is a one-based index into the given names: ?2 is "B" and ?1 is "A". The '?1'
    // inside the literal is not a marker.
    const auto numbered = numberedMarkers("SELECT ?2 || '?1' , ?1, ?2", {"A", "B"});
    EXPECT_EQ(numbered.sql, "SELECT ? || '?1' , ?, ?");
    EXPECT_EQ(numbered.positions, (std::vector<std::string>{"B", "A", "B"}));
}

// Two connections share one database file: demo's native one, used to prepare and inspect data,
// and the ODBC one, through which the Query objects run.
class OdbcStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, but TearDown still runs, so detach() is then
        // called on a database that was never attached.
        if (const auto why = odbcDriverMissing(); !why.empty())
            GTEST_SKIP() << why;
        demo.exec(kItemTable);
        connection.emplace(standinOdbcConnection(demo.path()));
        database.attach(HandleKind::Odbc, connection->handle());
    }
    // The connection member is still open here: detaching first means the Database lets go of the
    // handle before its owner closes it.
    void TearDown() override { database.detach(); }

    Variant scalar(const std::string& sql) {
        Query query(database, sql);
        query.open();
        return query.field(0).value();
    }

    // Members are destroyed in reverse order, so the connection goes before the demo database
    // whose file it uses. Keep this order.
    korva::test::DemoDatabase demo{false};
    // Optional because it can be opened only after the driver check has passed and the table
    // exists.
    std::optional<OdbcConnection> connection;
    Database database;
};

TEST_F(OdbcStandinTest, TheStandinAnswersInTheHostsDialect) {
    auto& backend = dynamic_cast<OdbcBackend&>(database.backend());
    EXPECT_EQ(backend.dialect(), OdbcDialect::Sqlite);
    EXPECT_EQ(scalar("SELECT USER \"USER\" FROM DUAL"), Variant("KORVA"));
    // Plain SQLite would answer NULL here; Oracle treats NULL as an empty text in a concatenation,
    // so "a" shows that the host's dialect is in force.
    EXPECT_EQ(scalar("SELECT 'a' || NULL V FROM DUAL"), Variant("a"));
    EXPECT_EQ(scalar("SELECT NVL(NULL, 7) V FROM DUAL"), Variant(std::int64_t{7}));
    EXPECT_EQ(scalar("SELECT KORVA.PKG_KORVA.Get_Empresa EMPRESA FROM DUAL"),
              Variant(std::int64_t{1}));
}

TEST_F(OdbcStandinTest, EveryValueTypeRoundTrips) {
    // Zero bytes in the middle and before the end would cut the value short if it were handled as
    // a C string.
    const Blob bytes{0, 1, 2, 255, 0, 7};
    const std::string accented = "Pão de açúcar ção";
    const DateTime when = *DateTime::fromIso("2024-12-31 23:59:58");
    Query insert(database,
                 "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, VALOR, DATA_CADASTRO, "
                 "ANEXO, ORIGEM) VALUES (:CODIGO, :NOME, :VALOR, :DATA, :ANEXO, :ORIGEM)");
    // 9000000001 does not fit in 32 bits, so a narrower binding would change the key.
    insert.setInteger("CODIGO", 9000000001LL);
    insert.setText("NOME", accented);
    insert.setFloat("VALOR", 1234.5678);
    insert.setDateTime("DATA", when);
    insert.setBlob("ANEXO", bytes);
    // An explicit NULL must be stored as NULL. ORIGEM has the default 'PADRAO', which would appear
    // if the column were left out of the INSERT.
    insert.setNull("ORIGEM");
    insert.execSql();
    EXPECT_EQ(insert.rowsAffected(), 1);

    Query read(database, "SELECT CODIGO, NOME, VALOR, DATA_CADASTRO, ANEXO, ORIGEM "
                         "FROM KORVA.TESTE_ITEM WHERE CODIGO = :CODIGO");
    read.setInteger("CODIGO", 9000000001LL);
    read.open();
    ASSERT_EQ(read.recordCount(), 1);
    EXPECT_EQ(read.fieldByName("CODIGO").value(), Variant(std::int64_t{9000000001LL}));
    EXPECT_EQ(read.fieldByName("NOME").value(), Variant(accented));
    EXPECT_DOUBLE_EQ(read.fieldByName("VALOR").asFloat(), 1234.5678);
    EXPECT_EQ(read.fieldByName("DATA_CADASTRO").value(), Variant(when));
    EXPECT_TRUE(read.fieldByName("DATA_CADASTRO").isDate());
    EXPECT_EQ(read.fieldByName("ANEXO").value(), Variant(bytes));
    EXPECT_TRUE(read.fieldByName("ORIGEM").isNull());

    // Long text (a CLOB's: no VARCHAR2 holds it) and a long blob come back whole, in pieces.
    const std::string longText(10000, 'x');
    Blob longBlob(9000);
    // The pattern restarts every 251 bytes, out of step with power-of-two buffers: byte 256 is 5,
    // not 0. A piece lost, repeated or swapped would therefore alter the content.
    for (std::size_t i = 0; i < longBlob.size(); ++i)
        longBlob[i] = static_cast<unsigned char>(i % 251);
    Query update(database, "UPDATE KORVA.TESTE_ITEM SET OBSERVACAO = :OBSERVACAO, ANEXO = :ANEXO "
                           "WHERE CODIGO = 1");
    update.setText("OBSERVACAO", longText);
    update.setBlob("ANEXO", longBlob);
    update.execSql();
    EXPECT_EQ(scalar("SELECT OBSERVACAO FROM KORVA.TESTE_ITEM WHERE CODIGO = 1"),
              Variant(longText));
    EXPECT_EQ(scalar("SELECT ANEXO FROM KORVA.TESTE_ITEM WHERE CODIGO = 1"), Variant(longBlob));
}

TEST_F(OdbcStandinTest, ErrorsKeepTheirOracleText) {
    // Returns the error text, or "no error" when the statement succeeds, so an unexpected success
    // fails the comparison with a readable value.
    const auto messageOf = [this](const std::string& sql) -> std::string {
        try {
            Query query(database, sql);
            query.execSql();
        } catch (const DatabaseError& error) {
            return error.what();
        }
        return "no error";
    };
    // Ten characters cover "ORA-00001" and its colon; the wording after the colon is left open.
    EXPECT_EQ(messageOf("INSERT INTO KORVA.TESTE_ITEM (CODIGO, GRUPO) VALUES (1, 1)").substr(0, 10),
              "ORA-00001:");
    EXPECT_EQ(messageOf("UPDATE KORVA.TESTE_ITEM SET VALOR = 1 / 0").substr(0, 10), "ORA-01476:");
    EXPECT_EQ(messageOf("SELECT * FROM KORVA.NAO_EXISTE").substr(0, 10), "ORA-00942:");

    Query unbound(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = :CODIGO");
    // The inner catch checks the exact text and throws again, so that EXPECT_THROW still sees the
    // exception. :CODIGO is left unset on purpose.
    EXPECT_THROW(
        {
            try {
                unbound.open();
            } catch (const DatabaseError& error) {
                EXPECT_STREQ(error.what(), "ORA-01008: not all variables bound");
                throw;
            }
        },
        DatabaseError);
}

// Each count is read through demo, outside the ODBC session, so it shows what was really committed
// and not what the writing session sees.
TEST_F(OdbcStandinTest, TransactionsUseTheConnectionsCommitMode) {
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO, GRUPO) VALUES (:C, 1)");
    database.startTransaction();
    EXPECT_TRUE(database.inTransaction());
    insert.setInteger("C", 50);
    insert.execSql();
    database.rollback();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(demo.column("SELECT count(*) FROM KORVA.TESTE_ITEM WHERE CODIGO = 50"),
              std::vector<std::string>{"0"});

    database.startTransaction();
    insert.setInteger("C", 51);
    insert.execSql();
    // COMMIT sent as statement text must end the transaction as database.commit() would, including
    // the state that inTransaction() reports.
    Query commit(database, "COMMIT");
    commit.execSql();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(demo.column("SELECT count(*) FROM KORVA.TESTE_ITEM WHERE CODIGO = 51"),
              std::vector<std::string>{"1"});

    // Outside a transaction every statement is committed at once.
    insert.setInteger("C", 52);
    insert.execSql();
    EXPECT_EQ(demo.column("SELECT count(*) FROM KORVA.TESTE_ITEM WHERE CODIGO = 52"),
              std::vector<std::string>{"1"});
}

// Both branches of the block are run. Group 1 has two rows, so the UPDATE finds them and the
// INSERT is skipped; group 7 has none, so SQL%NOTFOUND holds and item 99 is inserted.
TEST_F(OdbcStandinTest, AnonymousBlocksRunInTheStandinsBlockRunner) {
    Query block(database, "BEGIN UPDATE KORVA.TESTE_ITEM SET NOME = :NOME WHERE GRUPO = :G; "
                          "IF SQL%NOTFOUND THEN INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME, "
                          "GRUPO) VALUES (99, :NOME, :G); END IF; END;");
    block.setText("NOME", "Bloco");
    block.setInteger("G", 1);
    block.execSql();
    EXPECT_EQ(block.rowsAffected(), 2);
    // Only :G is set again; :NOME keeps its value "Bloco" from the first run.
    block.setInteger("G", 7);
    block.execSql();
    // Two rows renamed by the first run and one inserted by the second make three.
    EXPECT_EQ(demo.column("SELECT NOME FROM KORVA.TESTE_ITEM WHERE NOME = 'Bloco' ORDER BY "
                          "CODIGO"),
              (std::vector<std::string>{"Bloco", "Bloco", "Bloco"}));

    Query company(database, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    // The company is added through the native connection, before the ODBC session switches to it.
    addCompany(demo.handle(), 3);
    company.setInteger("empresa", 3);
    company.execSql();
    EXPECT_EQ(scalar("SELECT KORVA.PKG_KORVA.Get_Empresa EMPRESA FROM DUAL"),
              Variant(std::int64_t{3}));
}

// The IN-list is a temporary table of the driver's connection, made by the extension as a native
// connection makes it: its rows are this session's only.
TEST_F(OdbcStandinTest, TheInListIsTheSessionsOwn) {
    Query insert(database, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:K, :N)");
    for (int n : {10, 20}) {
        insert.setInteger("K", 5);
        insert.setInteger("N", n);
        insert.execSql();
    }
    // The writing session sees 10 + 20 = 30, while demo's connection counts 0 rows in its own
    // table of that name.
    EXPECT_EQ(scalar("SELECT SUM(NUMERO) S FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5"),
              Variant(std::int64_t{30}));
    EXPECT_EQ(demo.column("SELECT count(*) FROM KORVA.CLAUSULA_IN"), std::vector<std::string>{"0"});
}

// The SQLite driver has no users: the extension's login makes the session the asked user's, as
// the host's login does on a native connection (USER, UID, the user's default company).
TEST(OdbcStandinLogin, TheSessionLogsInAsTheAskedUser) {
    if (const auto why = odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    korva::test::DemoDatabase demo;
    OdbcConnection connection{standinOdbcConnection(demo.path())};
    Database database;
    database.attach(HandleKind::Odbc, connection.handle());
    const auto scalar = [&](const std::string& sql) {
        Query query(database, sql);
        query.open();
        return query.field(0).value();
    };
    // Kept from before the login, so that the check below can show that the user's number changed
    // with the name.
    const Variant korvaUid = scalar("SELECT UID FROM DUAL");
    // The name is given in lower case and USER reports it in upper case.
    connection.logIn("logistica");
    EXPECT_EQ(scalar("SELECT USER \"USER\" FROM DUAL"), Variant("LOGISTICA"));
    EXPECT_NE(scalar("SELECT UID FROM DUAL"), korvaUid);
    // The login also moves the session to this user's default company, 5, and permissions follow
    // the user: company 3 is allowed, company 1 is not.
    EXPECT_EQ(scalar("SELECT KORVA.PKG_KORVA.Get_Empresa EMPRESA FROM DUAL"),
              Variant(std::int64_t{5}));
    EXPECT_EQ(scalar("SELECT KORVA.PERMISSAO_EMPRESA(3) P FROM DUAL"), Variant(std::int64_t{1}));
    EXPECT_EQ(scalar("SELECT KORVA.PERMISSAO_EMPRESA(1) P FROM DUAL"), Variant(std::int64_t{0}));

    // An empty name is refused, and the failed login leaves the earlier user in place.
    EXPECT_THROW(connection.logIn(""), DatabaseError);
    EXPECT_EQ(scalar("SELECT USER \"USER\" FROM DUAL"), Variant("LOGISTICA"));
    database.detach();
}

// The extension keeps its statements prepared while the driver keeps the connection and lets
// them go when the driver closes it: the connection really closes, as a native one does — its
// log folded into the file and the sequence values it reserved and did not use given back.
TEST(OdbcStandinClose, TheDriversConnectionReallyCloses) {
    if (const auto why = odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    const korva::test::TempDir dir;
    const std::string path = korva::test::freshDatabase(dir);
    const char* const next = "SELECT KORVA_VEN.SQ_ROMANEIO.NEXTVAL N FROM DUAL";
    // Works on a Database of either backend, so the ODBC and the native run do the same: switch
    // the company twice with one block text, then take one value from the sequence.
    const auto nextValue = [&](Database& database) {
        for (int i = 0; i < 2; ++i) { // the same statements used again
            Query block(database, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:E); END;");
            block.setInteger("E", 3);
            block.execSql();
        }
        Query query(database, next);
        query.open();
        return query.field(0).asInteger();
    };
    std::int64_t overOdbc = 0;
    {
        // The inner scope ends the connection's life before the checks below, which need the file
        // closed. The database is detached first, while the handle is still valid.
        OdbcConnection connection(standinOdbcConnection(path));
        Database database;
        database.attach(HandleKind::Odbc, connection.handle());
        overOdbc = nextValue(database);
        database.detach();
    }
    // SQLite deletes the "-wal" file when the last connection closes cleanly, so a remaining one
    // would mean that something still holds the database open.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    hostdb::HostDatabase native(path);
    Database database;
    database.attach(HandleKind::Sqlite, native.handle());
    // The native connection must continue exactly where the other stopped: if ODBC took 10, this
    // takes 11. Reserved values that were not given back would leave a gap.
    EXPECT_EQ(nextValue(database), overOdbc + 1);
    database.detach();
}

TEST_F(OdbcStandinTest, EachTextIsPreparedOnce) {
    auto& backend = dynamic_cast<OdbcBackend&>(database.backend());
    // Work done before this point may already have prepared statements, so the test compares with
    // a starting count and not with zero.
    const auto before = backend.preparations();
    // Each pass creates a new Query with the same text, so the single preparation comes from a
    // cache that outlives the Query objects. Only the bound value changes, and 0 matches no row.
    for (int i = 0; i < 3; ++i) {
        Query query(database, "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = :C");
        query.setInteger("C", i);
        query.open();
    }
    EXPECT_EQ(backend.preparations(), before + 1);
}

} // namespace
} // namespace korva::db::test
