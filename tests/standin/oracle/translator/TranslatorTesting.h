#pragma once
// A fresh in-memory stand-in database for the translator's tests, and helpers that translate
// Oracle text and run it there.
#include "oracle/Runtime.h"
#include "oracle/Translator.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace oracle::testing {

using ParameterValues = std::map<std::string, SqlValue>;

struct Result {
    std::vector<std::string> columns;           // names as the statement reports them
    std::vector<std::vector<std::string>> rows; // values as text, NULL as "<null>"
};

class TranslatorDatabase {
public:
    TranslatorDatabase();
    sqlite3* handle() const { return connection_->handle(); }
    Session& session() const { return connection_->session(); }

    // Plain SQLite statements (DDL and data).
    void exec(const std::string& sqliteSql) const;
    Translation translate(const std::string& oracleSql) const;
    // Translates, binds parameters by name and runs the statement; blocks run as a
    // PreparedBlock. Returns the rows of a query, nothing for other statements.
    Result run(const std::string& oracleSql, const ParameterValues& parameters = {}) const;
    // Rows of a plain SQLite query (to look at how values are stored).
    Result sqlite(const std::string& sqliteSql) const;
    // The single value of a one-row, one-column query.
    std::string value(const std::string& oracleSql, const ParameterValues& parameters = {}) const;
    long long lastChanges() const { return lastChanges_; }

private:
    Result execute(const std::string& sqliteSql, const std::vector<std::string>& keys,
                   const ParameterValues& parameters) const;

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<SqliteCatalog> catalog_;
    mutable long long lastChanges_ = 0;
};

} // namespace oracle::testing
