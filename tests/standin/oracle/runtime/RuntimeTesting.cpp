/*
 * Passes SQL through storageSql, runs it on the connection it is given and turns what comes back
 * into values that gtest can compare. expectCases hands each expression to run and checks the
 * Outcome; describe words the two values for the failure message. Cases share one connection, so a
 * case that changes its state affects those after it.
 */
#include "RuntimeTesting.h"
#include <oracle/Runtime.h>

#include <iomanip>
#include <memory>
#include <sstream>

namespace oracle::test {

Outcome run(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, oracle::storageSql(sql).c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return {{}, oracleMessage(db, sqlite3_errcode(db))};
    // Declared after the first return because a failed prepare leaves raw null; from here on every
    // return finalizes the statement, once the Outcome has been built from it.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        return {{}, oracleMessage(db, rc)};
    switch (sqlite3_column_type(raw, 0)) {
    case SQLITE_INTEGER:
        return {static_cast<std::int64_t>(sqlite3_column_int64(raw, 0)), {}};
    case SQLITE_FLOAT:
        return {sqlite3_column_double(raw, 0), {}};
    case SQLITE_TEXT:
        return {std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(raw, 0))),
                {}};
    case SQLITE_BLOB: {
        const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(raw, 0));
        return {SqlBlob(data, data + sqlite3_column_bytes(raw, 0)), {}};
    }
    default:
        return {};
    }
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    // Freed before the assertion, since a failing ASSERT_EQ returns from exec at once, though the
    // calling test goes on.
    sqlite3_free(message);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

std::string describe(const SqlValue& value) {
    struct Printer {
        std::ostream* out;
        void operator()(std::monostate) const { *out << "NULL"; }
        void operator()(std::int64_t v) const { *out << "INTEGER " << v; }
        void operator()(double v) const { *out << "REAL " << std::setprecision(17) << v; }
        void operator()(const std::string& v) const { *out << "TEXT '" << v << "'"; }
        void operator()(const SqlBlob& v) const { *out << "BLOB of " << v.size() << " bytes"; }
    };
    std::ostringstream out;
    std::visit(Printer{&out}, value);
    return out.str();
}

void expectCases(sqlite3* db, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const Outcome outcome = run(db, std::string("SELECT ") + c.expression);
        if (c.error) {
            // Only the prefix counts: "ORA-02289" accepts "ORA-02289: sequence does not exist",
            // while a statement that succeeds leaves an empty message and fails here.
            EXPECT_EQ(outcome.error.substr(0, std::string(c.error).size()), c.error)
                << "full message: " << outcome.error;
        } else {
            EXPECT_EQ(outcome.error, "");
            EXPECT_TRUE(outcome.value == c.expected)
                << "got " << describe(outcome.value) << ", expected " << describe(c.expected);
        }
    }
}

} // namespace oracle::test
