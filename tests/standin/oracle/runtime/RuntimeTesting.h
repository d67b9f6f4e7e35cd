#pragma once
// Helpers of the runtime tests: run one SQL expression on a stand-in connection and read its
// value or its error, and tables of such cases.
#include <oracle/Runtime.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace oracle::test {

// What a statement gave: its first column of the first row, or its error message.
struct Outcome {
    SqlValue value;
    std::string error;
};

Outcome run(sqlite3* db, const std::string& sql);
// A value as failure messages show it, e.g. "REAL 0.30000000000000004".
std::string describe(const SqlValue& value);
// Runs statements without results; fails the test on error.
void exec(sqlite3* db, const std::string& sql);

// One expression and what it must give: a value, or an error message starting with error.
struct Case {
    const char* expression;
    SqlValue expected;
    const char* error = nullptr;
};

// Checks each case as "SELECT <expression>".
void expectCases(sqlite3* db, const std::vector<Case>& cases);

inline SqlValue text(const char* value) {
    return std::string(value);
}
inline SqlValue integer(std::int64_t value) {
    return value;
}
inline SqlValue real(double value) {
    return value;
}
inline const SqlValue null{};

// A connection on an in-memory database, with the session's numeric characters set.
class RuntimeTest : public ::testing::Test {
protected:
    sqlite3* db() const { return connection_.handle(); }
    Session& session() const { return connection_.session(); }
    void useDecimalComma() {
        session().decimalChar = ',';
        session().groupChar = '.';
    }

private:
    Connection connection_{":memory:"};
};

} // namespace oracle::test
