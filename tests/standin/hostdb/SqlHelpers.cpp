/*
 * Runs SQL on a raw sqlite3 handle and hands results back as text. Statements pass through
 * oracle::storageSql before SQLite sees them, and a failing SQLite code from exec, prepare or step
 * becomes an oracle::Error. The reading helpers are layered: count calls scalar, and scalar calls
 * rows, so preparing, binding and stepping happen in one place.
 */
#include "SqlHelpers.h"

#include <oracle/Runtime.h>

#include <sqlite3.h>

#include <memory>

namespace hostdb::test {

void exec(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw oracle::Error(oracle::oracleMessage(db, rc));
}

std::vector<Row> rows(sqlite3* db, const std::string& sql,
                      const std::vector<oracle::SqlValue>& parameters) {
    sqlite3_stmt* raw = nullptr;
    // The null tail pointer means that only the first statement in sql is compiled; exec is the
    // one that runs several.
    int rc = sqlite3_prepare_v2(db, oracle::storageSql(sql).c_str(), -1, &raw, nullptr);
    // Owns the statement before rc is checked, so each throw below finalizes it. After a failed
    // prepare raw is null, which sqlite3_finalize accepts.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw oracle::Error(oracle::oracleMessage(db, rc));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const auto& value = parameters[i];
        if (auto integer = std::get_if<std::int64_t>(&value))
            sqlite3_bind_int64(raw, index, *integer);
        else if (auto real = std::get_if<double>(&value))
            sqlite3_bind_double(raw, index, *real);
        else if (auto text = std::get_if<std::string>(&value))
            sqlite3_bind_text(raw, index, text->c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(raw, index);
    }
    std::vector<Row> result;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c)
            if (sqlite3_column_type(raw, c) == SQLITE_NULL)
                row.emplace_back();
            else
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
        result.push_back(std::move(row));
    }
    // The loop also ends on an error code, so rows gathered before a failure are discarded, not
    // returned as a short result.
    if (rc != SQLITE_DONE)
        throw oracle::Error(oracle::oracleMessage(db, rc));
    return result;
}

std::optional<std::string> scalar(sqlite3* db, const std::string& sql,
                                  const std::vector<oracle::SqlValue>& parameters) {
    const auto result = rows(db, sql, parameters);
    if (result.empty() || result.front().empty())
        return std::nullopt;
    return result.front().front();
}

long long count(sqlite3* db, const std::string& sql,
                const std::vector<oracle::SqlValue>& parameters) {
    const auto value = scalar(db, sql, parameters);
    if (!value)
        throw oracle::Error("no value from: " + sql);
    return std::stoll(*value);
}

} // namespace hostdb::test
