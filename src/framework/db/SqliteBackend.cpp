/*
 * Turns SQL text into statement objects ready to run on one SQLite connection. A text not yet in
 * the cache goes through the oracle translator, and the kind it reports decides which Statement
 * class is built. Transactions are driven by three control statements prepared in the constructor,
 * and the block and transaction statements call back into this backend to use them. Failures of
 * the translator and of SQLite both reach the caller as DatabaseError.
 */
#include "SqliteBackend.h"

#include "SqliteStatements.h"

#include <oracle/Runtime.h>
#include <oracle/Translator.h>

namespace korva::db {
namespace {

// Runs inside the first member initialiser, so the catalog and the control statements after it are
// built only on a handle that passed both checks.
sqlite3* checkedHandle(sqlite3* db) {
    if (db == nullptr)
        throw DatabaseError("Invalid database handle");
    try {
        oracle::sessionOf(db);
    } catch (const std::exception&) {
        throw DatabaseError("Invalid database handle: the connection has no database session");
    }
    return db;
}

} // namespace

SqliteBackend::SqliteBackend(sqlite3* db)
    : db_(checkedHandle(db)), catalog_(std::make_unique<oracle::SqliteCatalog>(db_)),
      // IMMEDIATE: the transaction takes the write lock at once, waiting for another writer;
      // a deferred one that read first could not write after another connection's commit.
      begin_(prepareSqlite(db_, "BEGIN IMMEDIATE")), commit_(prepareSqlite(db_, "COMMIT")),
      rollback_(prepareSqlite(db_, "ROLLBACK")) {}

// Defined here because the header only forward-declares oracle::SqliteCatalog, which unique_ptr
// must see complete to destroy. The connection must still be open at this point, since the
// prepared statements are finalised now.
SqliteBackend::~SqliteBackend() = default;

Statement& SqliteBackend::prepare(const std::string& sql) {
    // The key is the exact text, so two spellings that differ by one space are two entries. The
    // returned reference stays valid when the map grows, because the map holds pointers.
    if (auto found = cache_.find(sql); found != cache_.end())
        return *found->second;

    oracle::Translation translation;
    try {
        // This backend reads every row itself: it numbers the rows of ROWNUM columns.
        translation = oracle::translate(sql, *catalog_, {.rowNumbersByCaller = true});
    } catch (const oracle::Error& error) {
        throw DatabaseError(error.what());
    }

    std::unique_ptr<Statement> statement;
    switch (translation.kind) {
    case oracle::StatementKind::Query:
    case oracle::StatementKind::Dml:
        statement = std::make_unique<SqlStatement>(
            db_, translation.sql, std::move(translation.parameters), translation.rowNumbersFromEnd);
        break;
    case oracle::StatementKind::Block:
        // The block gets its own handler because constructing a BlockStatement can raise
        // oracle::Error too, after the translation itself succeeded.
        try {
            statement = std::make_unique<BlockStatement>(*this, db_, std::move(translation.block));
        } catch (const oracle::Error& error) {
            throw DatabaseError(error.what());
        }
        break;
    case oracle::StatementKind::Commit:
    case oracle::StatementKind::Rollback:
        statement = std::make_unique<TransactionStatement>(
            *this, translation.kind == oracle::StatementKind::Commit);
        break;
    }
    // Reached only when translation and construction succeeded: a text that failed is neither
    // counted nor cached, and is translated again on the next call.
    ++preparations_;
    return *cache_.emplace(sql, std::move(statement)).first->second;
}

// Steps a control statement once. The error text is built before the reset runs during unwinding,
// and the reset leaves the handle ready for the next transaction.
void SqliteBackend::runControl(StatementHandle& statement) {
    ResetOnExit reset(statement.get());
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE)
        throwDatabaseError(db_, rc);
}

void SqliteBackend::startTransaction() {
    runControl(begin_);
}
void SqliteBackend::commit() {
    runControl(commit_);
}
void SqliteBackend::rollback() {
    runControl(rollback_);
}

bool SqliteBackend::inTransaction() const {
    // SQLite switches autocommit off between BEGIN and COMMIT or ROLLBACK. Asking the connection
    // also notices a transaction that SQLite rolled back by itself after an error, which a flag
    // kept here would miss.
    return sqlite3_get_autocommit(db_) == 0;
}

} // namespace korva::db
