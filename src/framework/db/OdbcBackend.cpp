/*
 * Attaches to an ODBC connection that is already open, asks the driver which database answers and
 * picks one of two ways to prepare SQL. Text for Oracle has its named parameters rewritten to
 * markers and goes to the driver; text for SQLite is first translated, with column types read over
 * the same connection. prepare() keeps what it builds in a cache keyed by the SQL text. Statements
 * that end a transaction are given the backend itself, so that its flag and the driver's commit
 * mode change together. Errors from running or preparing SQLite statements pass through a wording
 * function that asks the database for the message text.
 */
#include "OdbcBackend.h"

#include "Names.h"
#include "SqliteStatements.h"

#include <oracle/Runtime.h>
#include <oracle/Translator.h>

#include <cctype>
#include <unordered_map>

namespace korva::db {
namespace {

// Bytes above 127 follow the C library's current locale. The catalog's keys and the DBMS name test
// use this to make case irrelevant.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Column types of the stand-in database read over the connection itself: the declared types of
// pragma_table_info, one query per table, cached. A schema's table is stored under its qualified
// name (oracle::storageTable); an unqualified name finds the session's own tables first, as
// SQLite resolves it in the statement.
class OdbcCatalog : public oracle::Catalog {
public:
    // One prepared query serves all tables; TABELA is the key under which columnType() passes the
    // table name.
    explicit OdbcCatalog(SQLHDBC connection)
        : tableInfo_(connection, OdbcDialect::Sqlite,
                     numberedMarkers("SELECT name, type FROM pragma_table_info(?1)", {"TABELA"})) {}

    oracle::ColumnKind columnKind(std::string_view schema, std::string_view table,
                                  std::string_view column) const override {
        return columnType(schema, table, column).kind;
    }

    oracle::ColumnType columnType(std::string_view schema, std::string_view table,
                                  std::string_view column) const override {
        // An unqualified name gets a key with a leading dot: "romaneio" without a schema gives
        // ".ROMANEIO", which cannot collide with "KORVA_VEN.ROMANEIO".
        const std::string key = upper(schema) + "." + upper(table);
        auto found = tables_.find(key);
        if (found == tables_.end()) {
            std::unordered_map<std::string, oracle::ColumnType> columns;
            const ResultSet rows = tableInfo_.execute(
                {{"TABELA", schema.empty() ? upper(table)
                                           : oracle::storageTable(upper(schema), upper(table))}});
            for (const auto& row : rows.rows) {
                // OdbcStatement::read() turns text that looks like a date into a Date value, so
                // the type is tested before the string is taken.
                if (row[0].type() != Variant::Type::String)
                    continue;
                // A column declared without a type arrives as null, because read() returns null
                // for empty text; it becomes empty text again here.
                const std::string type =
                    row[1].type() == Variant::Type::String ? row[1].get<std::string>() : "";
                columns.emplace(upper(row[0].get<std::string>()),
                                oracle::columnTypeOfDeclared(type));
            }
            // A table without rows is cached too, as an empty map, so an unknown name costs one
            // query. Entries stay until the catalog is destroyed.
            found = tables_.emplace(key, std::move(columns)).first;
        }
        const auto type = found->second.find(upper(column));
        return type == found->second.end() ? oracle::ColumnType{} : type->second;
    }

private:
    // Mutable because the lookups are const to the translator, yet they run a query and fill the
    // cache.
    mutable OdbcStatement tableInfo_;
    mutable std::unordered_map<std::string, std::unordered_map<std::string, oracle::ColumnType>>
        tables_;
};

// COMMIT or ROLLBACK sent as a statement of its own (with an optional WORK and semicolon).
std::optional<bool> transactionEnd(std::string_view sql) {
    // Blanks are dropped before comparing, so "commit work ;" becomes COMMITWORK. "ROLLBACK TO
    // PONTO" becomes ROLLBACKTOPONTO, matches nothing and yields nullopt.
    std::string words;
    for (char c : sql) {
        if (c == ';')
            break;
        if (!std::isspace(static_cast<unsigned char>(c)))
            words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (words == "COMMIT" || words == "COMMITWORK")
        return true;
    if (words == "ROLLBACK" || words == "ROLLBACKWORK")
        return false;
    return std::nullopt;
}

} // namespace

std::string odbcDbmsName(SQLHDBC connection) {
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length);
    // An invalid handle has no diagnostic records to read, so it needs its own message ahead of
    // checkOdbc().
    if (rc == SQL_INVALID_HANDLE)
        throw DatabaseError("Invalid database handle: not an ODBC connection");
    checkOdbc(rc, SQL_HANDLE_DBC, connection);
    return reinterpret_cast<const char*>(name);
}

namespace {

// Runs in the constructor's initialiser list, so a null handle is refused before odbcDbmsName()
// uses it. That depends on connection_ being declared before dbmsName_.
SQLHDBC checkedConnection(void* handle) {
    if (handle == nullptr)
        throw DatabaseError("Invalid database handle");
    return static_cast<SQLHDBC>(handle);
}

} // namespace

std::optional<OdbcDialect> dialectForDbms(std::string_view dbmsName) {
    const std::string name = upper(dbmsName);
    // Only the start is compared, so a suffix after the product name, as in "Oracle8", still
    // matches.
    if (name.rfind("ORACLE", 0) == 0)
        return OdbcDialect::Oracle;
    if (name.rfind("SQLITE", 0) == 0)
        return OdbcDialect::Sqlite;
    return std::nullopt;
}

OdbcBackend::OdbcBackend(void* connection)
    : connection_(checkedConnection(connection)), dbmsName_(odbcDbmsName(connection_)) {
    const auto dialect = dialectForDbms(dbmsName_);
    // Thrown before the commit mode is touched, which leaves the host's connection as it was.
    if (!dialect)
        throw DatabaseError("Servidor de banco de dados não suportado pela conexão ODBC: " +
                            dbmsName_);
    dialect_ = *dialect;
    setAutoCommit(true);
    if (dialect_ == OdbcDialect::Sqlite) {
        catalog_ = std::make_unique<OdbcCatalog>(connection_);
        // This query gets no wording of its own; otherwise an error inside it would call the
        // wording function again.
        wordingQuery_ = std::make_unique<OdbcStatement>(
            connection_, OdbcDialect::Sqlite, numberedMarkers("SELECT ora_message(?1)", {"M"}));
        // Captures this, and the statements keep the address of wording_, so the backend must not
        // change its place in memory.
        wording_ = [this](const std::string& message) -> std::string {
            if (message.rfind("ORA-", 0) == 0)
                return message;
            // If the lookup itself fails, the original message is returned, so the first error is
            // not hidden by a second one.
            try {
                const ResultSet result = wordingQuery_->execute({{"M", message}});
                if (!result.rows.empty() && result.rows[0][0].type() == Variant::Type::String)
                    return result.rows[0][0].get<std::string>();
            } catch (const DatabaseError&) {
            }
            return message;
        };
    }
}

OdbcBackend::~OdbcBackend() {
    cache_.clear(); // statement handles go before the host's connection is touched again
    // The driver is called directly because rollback() throws on failure, and an exception leaving
    // a destructor ends the program.
    if (inTransaction_) {
        // Detaching in the middle of a transaction undoes it, as the SQLite backend's
        // connection would on close; the host gets its connection back in automatic commit.
        SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
        SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
    }
}

// The returned reference stays valid until the backend is destroyed: the cache owns the statement
// through a pointer and entries are removed only in the destructor. Callers with the same text
// share one statement.
Statement& OdbcBackend::prepare(const std::string& sql) {
    if (auto found = cache_.find(sql); found != cache_.end())
        return *found->second;
    std::unique_ptr<Statement> statement;
    // Tested for both dialects before the text can reach the driver, which would end the
    // transaction without inTransaction_ changing.
    if (const auto end = transactionEnd(sql))
        statement = std::make_unique<TransactionStatement>(*this, *end);
    else if (dialect_ == OdbcDialect::Oracle)
        statement = prepareOracle(sql);
    else
        statement = prepareSqlite(sql);
    // Reached only when preparation succeeded; a text that threw is not cached and is tried again
    // next time.
    ++preparations_;
    return *cache_.emplace(sql, std::move(statement)).first->second;
}

std::unique_ptr<Statement> OdbcBackend::prepareOracle(const std::string& sql) {
    return std::make_unique<OdbcStatement>(connection_, OdbcDialect::Oracle, oracleMarkers(sql));
}

std::unique_ptr<Statement> OdbcBackend::prepareSqlite(const std::string& sql) {
    oracle::Translation translation;
    try {
        translation = oracle::translate(sql, *catalog_);
    } catch (const oracle::Error& error) {
        // Turned into the exception type the rest of the class throws. It stands outside the
        // second try, so this text does not pass through wording_.
        throw DatabaseError(error.what());
    }
    try {
        switch (translation.kind) {
        case oracle::StatementKind::Block: {
            auto block = std::make_unique<OdbcBlockStatement>(connection_, sql,
                                                              std::move(translation.parameters));
            block->setWording(&wording_);
            return block;
        }
        case oracle::StatementKind::Commit:
        case oracle::StatementKind::Rollback:
            return std::make_unique<TransactionStatement>(*this, translation.kind ==
                                                                     oracle::StatementKind::Commit);
        default: {
            // The stand-in's names of the tables, as a native connection prepares them.
            auto statement = std::make_unique<OdbcStatement>(
                connection_, OdbcDialect::Sqlite,
                numberedMarkers(oracle::storageSql(translation.sql), translation.parameters));
            statement->setWording(&wording_);
            return statement;
        }
        }
    } catch (const DatabaseError& error) {
        // The statement's constructor prepares the SQL, before setWording() can be called, so
        // preparation errors are worded here.
        throw DatabaseError(wording_(error.what()));
    }
}

// ODBC takes integer attributes in the pointer argument itself, hence the casts. Going from manual
// to automatic mode commits any work still open.
void OdbcBackend::setAutoCommit(bool on) {
    const auto value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    checkOdbc(SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(value)),
                                SQL_IS_UINTEGER),
              SQL_HANDLE_DBC, connection_);
}

void OdbcBackend::startTransaction() {
    if (inTransaction_)
        throw DatabaseError("Uma transação já está aberta nesta conexão");
    // The flag follows the driver: if the switch to manual mode throws, the backend still counts
    // as outside a transaction.
    setAutoCommit(false);
    inTransaction_ = true;
}

void OdbcBackend::endTransaction(SQLSMALLINT completion) {
    if (!inTransaction_)
        return;
    // Must come before setAutoCommit(true), which would commit the open work even when a rollback
    // was asked for.
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, connection_, completion);
    if (!SQL_SUCCEEDED(rc))
        throwOdbcError(SQL_HANDLE_DBC, connection_); // still in the transaction: roll it back
    // Cleared before the mode is switched, because the transaction is over even if setAutoCommit()
    // throws.
    inTransaction_ = false;
    setAutoCommit(true);
}

void OdbcBackend::commit() {
    endTransaction(SQL_COMMIT);
}

void OdbcBackend::rollback() {
    endTransaction(SQL_ROLLBACK);
}

} // namespace korva::db
