#pragma once
// The backend over the host's ODBC connection (SQLHDBC). The connection belongs to the host: the
// backend never connects, disconnects or frees it; it only allocates its own statement handles.
// The driver's DBMS name decides the dialect: an Oracle server receives the library's SQL as
// written (named parameters mapped to "?" markers once per statement); a SQLite server is the
// stand-in database, whose SQL goes through the stand-in's translator and whose anonymous blocks
// go to the block runner of the stand-in's loadable extension (ora_run_block). Each distinct SQL
// text is prepared once. Transactions use the connection's commit mode: automatic commit outside
// a transaction, SQLEndTran to end one.
#include "Backend.h"
#include "OdbcStatements.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace oracle {
class Catalog;
}

namespace korva::db {

// The dialect for a driver's DBMS name ("Oracle" -> Oracle, "SQLite" -> the stand-in); nullopt
// for any other server, which the library cannot talk to.
std::optional<OdbcDialect> dialectForDbms(std::string_view dbmsName);
// The driver's DBMS name of a connection (SQL_DBMS_NAME). Throws DatabaseError.
std::string odbcDbmsName(SQLHDBC connection);

class OdbcBackend : public Backend {
public:
    // Throws DatabaseError for a null handle, a handle that is not connected or a server of
    // another kind. Puts the connection in automatic-commit mode.
    explicit OdbcBackend(void* connection);
    ~OdbcBackend() override;
    OdbcBackend(const OdbcBackend&) = delete;
    OdbcBackend& operator=(const OdbcBackend&) = delete;

    Statement& prepare(const std::string& sql) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }

    OdbcDialect dialect() const { return dialect_; }
    const std::string& dbmsName() const { return dbmsName_; }
    std::uint64_t preparations() const { return preparations_; }

private:
    std::unique_ptr<Statement> prepareOracle(const std::string& sql);
    std::unique_ptr<Statement> prepareSqlite(const std::string& sql);
    void setAutoCommit(bool on);
    void endTransaction(SQLSMALLINT completion);

    SQLHDBC connection_;
    std::string dbmsName_;
    OdbcDialect dialect_ = OdbcDialect::Oracle;
    std::unique_ptr<oracle::Catalog> catalog_;    // the stand-in's column types, read over ODBC
    std::unique_ptr<OdbcStatement> wordingQuery_; // the stand-in's ora_message
    OdbcStatement::Wording wording_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
    std::uint64_t preparations_ = 0;
    bool inTransaction_ = false;
};

} // namespace korva::db
