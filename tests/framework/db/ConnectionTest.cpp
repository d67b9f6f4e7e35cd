// Attaching to the host's handle: the library never closes it; statements commit by themselves
// outside a transaction; transactions roll back; each distinct text is prepared once.
#include "DbFixture.h"

namespace korva::db::test {
namespace {

// A second session on the same database files, as another workstation would see them.
std::int64_t countFromAnotherSession(const std::string& path, const std::string& where) {
    // This opens its own connection on the files, so it counts only committed rows; changes
    // pending in the fixture's transaction stay out. It is declared before the Database, so it is
    // closed after the Database has let go of its handle.
    hostdb::HostDatabase other(path);
    Database database;
    database.attach(HandleKind::Sqlite, other.handle());
    Query query(database, "SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE " + where);
    query.open();
    return query.fieldByName("N").asInteger();
}

TEST_F(DbTest, OutsideATransactionEveryStatementIsCommitted) {
    EXPECT_FALSE(database.inTransaction());
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (30, 'Sal')");
    insert.execSql();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(countFromAnotherSession(demo.path(), "CODIGO = 30"), 1);
}

TEST_F(DbTest, RollbackUndoesAndCommitKeeps) {
    // One query serves both transactions with different keys, so it must stay usable after a
    // rollback.
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO, NOME) VALUES (:c, 'novo')");
    database.startTransaction();
    EXPECT_TRUE(database.inTransaction());
    insert.setInteger("c", 40);
    insert.execSql();
    // The same session sees the row before the rollback. This proves that the INSERT ran, so the 0
    // below is the work of the rollback.
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 40"),
              Variant(std::int64_t{1}));
    database.rollback();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 40"),
              Variant(std::int64_t{0}));

    database.startTransaction();
    insert.setInteger("c", 41);
    insert.execSql();
    database.commit();
    // Read from another session, because this one would see the row even if it were not committed.
    EXPECT_EQ(countFromAnotherSession(demo.path(), "CODIGO = 41"), 1);
}

TEST_F(DbTest, CommitAndRollbackAsStatementTextEndTheTransaction) {
    Query commit(database, "COMMIT");
    commit.execSql(); // nothing open: nothing to do
    database.startTransaction();
    Query insert(database, "INSERT INTO KORVA.TESTE_ITEM (CODIGO) VALUES (50)");
    insert.execSql();
    // The same query that ran with nothing open now ends the transaction that
    // database.startTransaction() began, and the Database must notice it.
    commit.execSql();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(countFromAnotherSession(demo.path(), "CODIGO = 50"), 1);

    database.startTransaction();
    // The DELETE removes the row committed above, and the ROLLBACK text brings it back, so the
    // count returns to 1.
    Query(database, "DELETE FROM KORVA.TESTE_ITEM WHERE CODIGO = 50").execSql();
    Query(database, "ROLLBACK").execSql();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) N FROM KORVA.TESTE_ITEM WHERE CODIGO = 50"),
              Variant(std::int64_t{1}));
}

TEST_F(DbTest, TransactionCallsOutOfOrderAreRefused) {
    // The method throws when no transaction is open, whereas the COMMIT text in a query is
    // accepted then.
    EXPECT_THROW(database.commit(), DatabaseError);
    database.startTransaction();
    EXPECT_THROW(database.startTransaction(), DatabaseError);
    // The refused second start leaves the first transaction open, so this rollback is in order.
    database.rollback();
}

// Counts every statement still prepared on the connection, whoever prepared it: SQLite returns the
// first one for a null argument and then each next one.
int openStatements(sqlite3* handle) {
    int count = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        ++count;
    return count;
}

TEST_F(DbTest, TheHostHandleStaysOpenAfterDetachAndDestruction) {
    Query(database, "SELECT NOME FROM KORVA.TESTE_ITEM").open();
    // Detaching comes before the baseline count, so that the fixture's own statements are not
    // taken for the host's.
    database.detach();
    EXPECT_FALSE(database.attached());
    EXPECT_THROW(database.backend(), DatabaseError);
    const int hostStatements = openStatements(demo.handle());
    {
        // The scope ends without a detach, so the destructor alone must finalize the statements.
        Database temporary;
        temporary.attach(HandleKind::Sqlite, demo.handle());
        Query(temporary, "SELECT NOME FROM KORVA.TESTE_ITEM").open();
        // The temporary Query is already gone, so the extra statement is held by the Database, not
        // by the query.
        EXPECT_GT(openStatements(demo.handle()), hostStatements);
    }
    // Nothing of ours is left prepared on the host's connection, and the connection works.
    EXPECT_EQ(openStatements(demo.handle()), hostStatements);
    execRaw(demo.handle(), "INSERT INTO KORVA.TESTE_ITEM (CODIGO) VALUES (60)");
}

TEST_F(DbTest, QueriesPrepareAgainAfterReattaching) {
    Query query(database, "SELECT COUNT(*) N FROM KORVA.TESTE_ITEM");
    query.open();
    database.detach();
    // The query outlives the detach. It cannot open while detached, but the same object works
    // again once the database is attached.
    EXPECT_THROW(query.open(), DatabaseError);
    database.attach(HandleKind::Sqlite, demo.handle());
    query.open();
    EXPECT_EQ(query.fieldByName("N").asInteger(), 3);
}

TEST(DatabaseAttach, RefusesMissingAndUnsupportedHandles) {
    Database database;
    EXPECT_THROW(database.attach(HandleKind::Sqlite, nullptr), DatabaseError);
    korva::test::DemoDatabase demo(false);
    // A handle that is not an ODBC connection: the driver manager refuses it.
    try {
        // The handle is valid but of the wrong kind: a SQLite connection passed as an ODBC one.
        database.attach(HandleKind::Odbc, demo.handle());
        FAIL() << "ODBC attached";
    } catch (const DatabaseError& error) {
        EXPECT_STREQ(error.what(), "Invalid database handle: not an ODBC connection");
    }
    EXPECT_THROW(database.attach(HandleKind::Odbc, nullptr), DatabaseError);
    // None of the refused attaches may leave the database half attached.
    EXPECT_FALSE(database.attached());
}

TEST(DatabaseParams, LooksUpNamesCaseInsensitively) {
    Database database;
    database.params() = {"SERVER NAME=demo.db", "DEFAULT COMPANY=3", "EMPTY="};
    EXPECT_EQ(database.param("default company"), "3");
    EXPECT_EQ(database.param("SERVER NAME"), "demo.db");
    EXPECT_EQ(database.param("EMPTY"), "");
    // A missing name and an empty value both answer "", so callers cannot tell them apart with
    // param().
    EXPECT_EQ(database.param("MISSING"), "");
}

TEST_F(DbTest, EachDistinctTextIsPreparedOnce) {
    const std::string sql = "SELECT NOME FROM KORVA.TESTE_ITEM WHERE CODIGO = :c";
    const auto before = backend().preparations();
    Statement* first = nullptr;
    for (int i = 1; i <= 3; ++i) {
        Query query(database, sql); // a new query each time, as the shared routines do
        query.setInteger("c", i);
        query.open();
        EXPECT_EQ(query.recordCount(), 1);
        // Preparing the text again returns the statement already held. Comparing addresses proves
        // that it is the same object and not an equal copy.
        Statement& statement = backend().prepare(sql);
        if (first == nullptr)
            first = &statement;
        EXPECT_EQ(&statement, first);
    }
    // Three queries and three direct prepare calls on one text add a single preparation.
    EXPECT_EQ(backend().preparations(), before + 1);
    // Texts are compared exactly: one trailing space is enough for a new statement.
    Query other(database, sql + " "); // another text is another statement
    other.setInteger("c", 1);
    other.open();
    EXPECT_EQ(backend().preparations(), before + 2);
}

TEST_F(DbTest, StatementReportsItsParameterNamesInOrder) {
    Statement& statement = backend().prepare(
        "SELECT 1 X FROM KORVA.TESTE_ITEM WHERE CODIGO = :codigo AND NOME = :Nome OR GRUPO = "
        ":CODIGO");
    // Names come back in capitals, in order of first appearance and without repeats: :codigo and
    // :CODIGO are one parameter, so three placeholders give two names.
    EXPECT_EQ(statement.parameterNames(), (std::vector<std::string>{"CODIGO", "NOME"}));
}

} // namespace
} // namespace korva::db::test
