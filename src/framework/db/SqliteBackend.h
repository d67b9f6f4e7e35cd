#pragma once
// The backend over a SQLite connection of the Oracle-dialect stand-in. Each distinct SQL text is
// translated once and prepared once (SQLITE_PREPARE_PERSISTENT); the statement object is kept for
// as long as the backend lives and is reset and re-bound on every execution. The connection
// belongs to the host: the backend never opens or closes it.
#include "Backend.h"
#include "SqliteHandles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace oracle {
class SqliteCatalog;
}

namespace korva::db {

class SqliteBackend : public Backend {
public:
    // Throws DatabaseError when the handle is null or carries no Oracle-dialect session.
    explicit SqliteBackend(sqlite3* db);
    ~SqliteBackend() override;
    SqliteBackend(const SqliteBackend&) = delete;
    SqliteBackend& operator=(const SqliteBackend&) = delete;

    Statement& prepare(const std::string& sql) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    sqlite3* handle() const { return db_; }
    // How many distinct texts were translated and prepared so far (one per cache entry).
    std::uint64_t preparations() const { return preparations_; }

private:
    void runControl(StatementHandle& statement);

    sqlite3* db_;
    std::unique_ptr<oracle::SqliteCatalog> catalog_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
    std::uint64_t preparations_ = 0;
    // BEGIN / COMMIT / ROLLBACK, prepared once.
    StatementHandle begin_;
    StatementHandle commit_;
    StatementHandle rollback_;
};

} // namespace korva::db
