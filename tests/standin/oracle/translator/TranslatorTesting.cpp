/*
 * Runs Oracle text against an in-memory SQLite database for the translator's tests. A statement is
 * first translated with the help of a catalog that reads the same connection; a block is then
 * executed as a PreparedBlock, and other statements are prepared, bound, stepped and collected as
 * text. Plain SQLite text skips the translation but still passes through storageSql. Both ways of
 * running Oracle text record a change count, which stays until a later run replaces it.
 */
#include "TranslatorTesting.h"
#include <oracle/Runtime.h>

#include <sqlite3.h>

#include <stdexcept>

namespace oracle::testing {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string text(sqlite3_stmt* statement, int column) {
    // The type is read before the text because sqlite3_column_text returns a null pointer for
    // NULL, from which a std::string must not be built.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return "<null>";
    }
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, index, *real);
    } else if (const auto* string = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the bound text does not depend on
        // the lifetime of value.
        sqlite3_bind_text(statement, index, string->c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

} // namespace

// The catalog uses the handle of connection_, so the connection must be declared first: members
// are built in declaration order and destroyed in reverse.
TranslatorDatabase::TranslatorDatabase()
    : connection_(std::make_unique<Connection>(":memory:")),
      catalog_(std::make_unique<SqliteCatalog>(connection_->handle())) {}

void TranslatorDatabase::exec(const std::string& sqliteSql) const {
    char* message = nullptr;
    if (sqlite3_exec(handle(), oracle::storageSql(sqliteSql).c_str(), nullptr, nullptr, &message) !=
        SQLITE_OK) {
        // The message is copied before sqlite3_free releases it, because the exception text
        // outlives SQLite's buffer.
        const std::string error = message != nullptr ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(error + " in: " + sqliteSql);
    }
}

Translation TranslatorDatabase::translate(const std::string& oracleSql) const {
    return oracle::translate(oracleSql, *catalog_);
}

Result TranslatorDatabase::run(const std::string& oracleSql,
                               const ParameterValues& parameters) const {
    const Translation translation = translate(oracleSql);
    Result result;
    if (translation.kind == StatementKind::Block) {
        PreparedBlock block(handle(), translation.block);
        // The block works on a copy, so values it assigns to its parameters do not reach the
        // caller's map.
        Parameters values(parameters.begin(), parameters.end());
        block.execute(values);
        lastChanges_ = block.rowsAffected();
        return result;
    }
    return execute(translation.sql, translation.parameters, parameters);
}

Result TranslatorDatabase::sqlite(const std::string& sqliteSql) const {
    return execute(sqliteSql, {}, {});
}

// Placeholder i + 1 receives the value named by keys[i], since SQLite numbers parameters from 1.
// With keys {"b", "a"}, the value of "b" goes to placeholder 1. A name absent from parameters is
// bound as NULL and is not reported.
Result TranslatorDatabase::execute(const std::string& sql, const std::vector<std::string>& keys,
                                   const ParameterValues& parameters) const {
    Result result;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle(), oracle::storageSql(sql).c_str(), -1, &raw, nullptr) !=
        SQLITE_OK) {
        throw Error(oracleMessage(handle(), sqlite3_errcode(handle())) + " in: " + sql);
    }
    std::unique_ptr<sqlite3_stmt, StatementDeleter> statement(raw);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto found = parameters.find(keys[i]);
        bindValue(raw, static_cast<int>(i + 1),
                  found == parameters.end() ? SqlValue{} : found->second);
    }
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        result.columns.emplace_back(sqlite3_column_name(raw, i));
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            row.push_back(text(raw, i));
        }
        result.rows.push_back(std::move(row));
    }
    if (code != SQLITE_DONE) {
        throw Error(oracleMessage(handle(), code));
    }
    // Reached only after the statement has finished without error. sqlite3_changes reports the
    // latest insert, update or delete, so a query leaves the earlier count in place.
    lastChanges_ = sqlite3_changes(handle());
    return result;
}

// No row, several rows or several columns raise an error, so a test cannot read the wrong cell by
// accident. A NULL comes back as the text "<null>".
std::string TranslatorDatabase::value(const std::string& oracleSql,
                                      const ParameterValues& parameters) const {
    const Result result = run(oracleSql, parameters);
    if (result.rows.size() != 1 || result.rows[0].size() != 1) {
        throw std::runtime_error("expected one value from: " + oracleSql);
    }
    return result.rows[0][0];
}

} // namespace oracle::testing
