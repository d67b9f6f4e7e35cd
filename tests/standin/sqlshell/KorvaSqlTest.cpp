// korva-sql run as a separate process against a fresh demo database.
#include "KorvaSqlShell.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using korva::test::Outcome;
using korva::test::quote;

// Drives the korva-sql program from outside: a test passes a statement through standard input or
// as an argument, then judges the exit code, standard output and standard error collected in an
// Outcome. GoogleTest builds a new fixture for each test, so each one starts with its own
// temporary directory and database. Runs within one test are separate processes on the same
// database file, so committed rows carry over while session state does not. The tests expect exit
// code 0 for success, 1 for a failed statement or database, and 2 for a wrong command line.
class KorvaSql : public ::testing::Test, protected korva::test::KorvaSqlShell {};

// The expected text is compared whole, so it fixes the header line, the tabs, the final newline
// and the word NULL for a null value. An unquoted alias comes back in upper case (Half gives
// HALF); a quoted one keeps its case.
TEST_F(KorvaSql, PrintsHeaderAndTabSeparatedRowsWithOracleValues) {
    struct Case {
        const char* name;
        const char* statement;
        const char* expected;
    } cases[] = {
        {"decimal rounding", "SELECT ROUND(2.675, 2) R FROM DUAL", "R\n2.68\n"},
        {"quotient of integers", "select 7/2 q from dual", "Q\n3.5\n"},
        {"whole number without decimals", "SELECT 10/2 AS Half FROM DUAL", "HALF\n5\n"},
        {"empty string is null", "SELECT '' E, NVL('', 'x') N FROM DUAL", "E\tN\nNULL\tx\n"},
        {"concatenation ignores null", "SELECT 'a' || NULL || 'b' C FROM DUAL", "C\nab\n"},
        {"quoted alias keeps its case",
         "SELECT TO_DATE('15/12/2026 13:05:09', 'dd/mm/yyyy hh24:mi:ss') \"Data\" FROM DUAL",
         "Data\n2026-12-15 13:05:09\n"},
        {"decode null matches null", "SELECT DECODE(NULL, NULL, 'yes', 'no') D FROM DUAL",
         "D\nyes\n"},
        {"text compared with numbers",
         "select case when '02' in (02, 05) then 'y' else 'n' end a from dual", "A\ny\n"},
        {"date model with hyphens and colons",
         "select to_date('2026-12-15 10:11:12', 'yyyy-mm-dd hh24:mi:ss') d from dual",
         "D\n2026-12-15 10:11:12\n"},
        {"text column compared with a number",
         "SELECT COUNT(*) N FROM KORVA_FRO.EQUIPAMENTO WHERE TIPO_RODADO = 2", "N\n1\n"},
    };
    // The expectations do not stop the loop, so one run reports each failing row; the trace adds
    // the row's name to the message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = sql(c.statement);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.expected);
    }
}

// The block holds no COMMIT. The second process can find the TESTE row only if the first one
// committed before it ended.
TEST_F(KorvaSql, StatementAsArgumentAndAutocommittedBlock) {
    Outcome outcome = run(quote(db) + " " +
                          quote("BEGIN INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE) VALUES "
                                "('TESTE', 1.5); INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) "
                                "VALUES (77, 1.5); END;"));
    // A fatal check, since the later runs read what this block inserted.
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    outcome = run(quote(db) + " " +
                  quote("SELECT NAME, N_VALUE FROM KORVA.KORVA_SESSION WHERE NAME = 'TESTE'"));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "NAME\tN_VALUE\nTESTE\t1.5\n");
    // The IN-list is the session's own: the next session starts without those rows.
    outcome = run(quote(db) + " " + quote("SELECT COUNT(*) N FROM KORVA.CLAUSULA_IN"));
    EXPECT_EQ(outcome.out, "N\n0\n") << outcome.err;
}

TEST_F(KorvaSql, OneNextvalPerRowHoweverOftenNamed) {
    // Oracle advances a sequence once per row, however many times NEXTVAL is named in it, so A and
    // B must show the same number.
    const Outcome outcome = sql("SELECT KORVA_VEN.SQ_ROMANEIO.NEXTVAL A, "
                                "KORVA_VEN.SQ_ROMANEIO.NEXTVAL B FROM DUAL");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto header = outcome.out.find('\n');
    ASSERT_NE(header, std::string::npos);
    const std::string row = outcome.out.substr(header + 1);
    const auto tab = row.find('\t');
    ASSERT_NE(tab, std::string::npos);
    // The second cell still carries the line's newline, so one is added to the first. A row of 7,
    // tab, 7, newline compares "7\n" with "7\n".
    EXPECT_EQ(row.substr(0, tab) + "\n", row.substr(tab + 1));
}

TEST_F(KorvaSql, ErrorsGoToStandardErrorWithExitCodeOne) {
    struct Case {
        const char* name;
        const char* statement;
        const char* message;
    } cases[] = {
        {"division by zero", "SELECT 1/0 FROM DUAL", "ORA-01476"},
        {"unknown table", "SELECT * FROM KORVA.NAO_EXISTE", "ORA-00942"},
        {"construct outside the subset", "SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3", "CONNECT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = sql(c.statement);
        EXPECT_EQ(outcome.exitCode, 1);
        // Not even a header may reach standard output when the statement fails.
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

// Statements nested deeper than the translator allows give Oracle's error, not a crash; a long
// chain of one operator is no nesting and runs.
TEST_F(KorvaSql, DeepStatementsAreRefusedWithoutACrash) {
    // About 200,000 characters, more than Linux accepts in a single argument; sql() sends the text
    // through standard input instead.
    std::string parentheses =
        "SELECT " + std::string(100000, '(') + "1" + std::string(100000, ')') + " X FROM DUAL";
    std::string functions = "SELECT ";
    for (int i = 0; i < 1000; ++i)
        functions += "NVL(";
    functions += "1";
    for (int i = 0; i < 1000; ++i)
        functions += ", 0)";
    functions += " X FROM DUAL";
    for (const std::string* statement : {&parentheses, &functions}) {
        const Outcome outcome = sql(*statement);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("PLS-00123"), std::string::npos) << outcome.err;
    }
    // The loop adds 49,999 conditions to the first, alternating 1=1 and 1=0. The first one added
    // is already true, so the row is returned.
    std::string ors = "SELECT 1 X FROM DUAL WHERE 1=0";
    for (int i = 1; i < 50000; ++i)
        ors += " OR 1=" + std::to_string(i % 2);
    const Outcome outcome = sql(ors);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "X\n1\n");
}

TEST_F(KorvaSql, InitCreatesTheDemoDatabaseAndRefusesAnExistingOne) {
    const std::string fresh = dir.file("new.db");
    Outcome outcome = run("--init " + quote(fresh));
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    outcome = run(quote(fresh) + " " + quote("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA"));
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // Only an empty table is ruled out, so the demo data may gain or lose companies.
    EXPECT_NE(outcome.out, "N\n0\n");
    // The same path again: the file made by the first call now exists and must not be overwritten.
    outcome = run("--init " + quote(fresh));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_FALSE(outcome.err.empty());
}

TEST_F(KorvaSql, MissingDatabaseAndBadUsage) {
    Outcome outcome = run(quote(dir.file("absent.db")) + " " + quote("SELECT 1 FROM DUAL"));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("no such database"), std::string::npos);
    // The failed run must not create the file it was asked to open, or the next run would find a
    // database there.
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));
    outcome = run("--bogus");
    EXPECT_EQ(outcome.exitCode, 2);
}

} // namespace
