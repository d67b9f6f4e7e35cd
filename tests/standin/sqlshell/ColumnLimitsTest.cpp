// korva-sql, as a separate process, gives the host database's answers to statements that write
// into sized columns: the shared statement table, each statement run by one korva-sql and its
// check by another.
#include "ColumnLimitCases.h"
#include "TestSupport.h"

#include <oracle/Runtime.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KorvaSqlColumnLimits : public ::testing::Test {
protected:
    KorvaSqlColumnLimits() {
        // The test table, past the library.
        oracle::Connection connection(db);
        char* message = nullptr;
        const int rc = sqlite3_exec(connection.handle(),
                                    oracle::storageSql(korva::test::kColumnLimitsTable).c_str(),
                                    nullptr, nullptr, &message);
        const std::string text = message != nullptr ? message : "";
        sqlite3_free(message);
        if (rc != SQLITE_OK)
            throw std::runtime_error(text);
    }

    struct Outcome {
        int exitCode;
        std::string out;
        std::string err;
    };

    // One korva-sql run with the statement on standard input.
    Outcome sql(const std::string& statement) {
        std::ofstream(dir.file("stdin.sql")) << statement;
        const std::string command =
            std::string(KORVA_SQL_BINARY) + " " + quote(db) + " < " + quote(dir.file("stdin.sql")) +
            " > " + quote(dir.file("out.txt")) + " 2> " + quote(dir.file("err.txt"));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir.file("out.txt")),
                slurp(dir.file("err.txt"))};
    }

    korva::test::TempDir dir;
    std::string db = korva::test::freshDatabase(dir, false);
};

TEST_F(KorvaSqlColumnLimits, StatementsGiveOraclesAnswers) {
    for (const auto& c : korva::test::kColumnLimitCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = sql(c.statement);
        if (*c.error == '\0') {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        } else {
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.err, std::string(c.error) + "\n");
        }
        if (*c.check == '\0')
            continue;
        const Outcome check = sql(c.check);
        ASSERT_EQ(check.exitCode, 0) << check.err;
        // A header line, then the one value.
        const auto header = check.out.find('\n');
        ASSERT_NE(header, std::string::npos) << check.out;
        EXPECT_EQ(check.out.substr(header + 1), std::string(c.value) + "\n");
    }
}

} // namespace
