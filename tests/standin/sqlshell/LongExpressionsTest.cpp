// Long chains of one operator and deep nesting, through korva-sql on the demo database: a chain
// of any operator runs with Oracle's answer however long it is (60, 150, 500 operands), inside a
// CASE or a sub-query too; nesting deeper than the database takes is refused with PLS-00123
// naming the construct.
#include "KorvaSqlShell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using korva::test::Outcome;

// Generates long operator chains and deeply nested expressions as SQL text and runs each through
// korva-sql. statements() builds the whole list: chains of 60, 150 and 500 operands with the
// output they must give, then nested statements with the text their refusal must contain. The
// parameterised test runs one entry at a time and picks its checks by whether the refusal is
// empty. A second test compares the same list with the fuzz seed files on disk, so a changed name
// or statement also calls for new seeds.
struct Statement {
    // Serves as the GoogleTest parameter name and as part of the seed file name, so it must be
    // unique and hold only letters, digits and underscores.
    std::string name;
    std::string sql;
    std::string expected; // standard output; empty when refused
    std::string refusal;  // part of the error, when refused
};

// GoogleTest finds this overload by argument lookup and prints the short name instead of the
// struct's contents.
void PrintTo(const Statement& statement, std::ostream* out) {
    *out << statement.name;
}

// first op operand op operand ... with count operands; operand(i) gives operand i (from 1).
template <typename Operand>
std::string chain(int count, const std::string& first, Operand operand) {
    // The callback supplies the operator and its spaces too: chain(3, "1", " + 1") gives "1 + 1 +
    // 1". A count of 1 gives the first operand alone.
    std::string text = first;
    for (int i = 1; i < count; ++i)
        text += operand(i);
    return text;
}

// Wraps the inner text the given number of times: NVL( and , 0) around 1, twice, give NVL(NVL(1,
// 0), 0).
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < times; ++i)
        text += close;
    return text;
}

std::vector<Statement> statements() {
    std::vector<Statement> all;
    for (const int n : {60, 150, 500}) {
        const std::string size = std::to_string(n);
        // Leaves the refusal empty, which marks the entry as one that must run. The size is
        // appended to the name, as in Plus60, to keep the names unique across the three lengths.
        const auto add = [&](const std::string& name, const std::string& sql,
                             const std::string& expected) {
            all.push_back({name + size, sql, expected, {}});
        };
        add("Plus", "SELECT " + chain(n, "1", [](int) { return " + 1"; }) + " A FROM DUAL",
            "A\n" + size + "\n");
        // One operand is the starting 1000, so n - 1 ones are taken away: 60 operands give 941.
        add("Minus", "SELECT " + chain(n, "1000", [](int) { return " - 1"; }) + " A FROM DUAL",
            "A\n" + std::to_string(1000 - (n - 1)) + "\n");
        // Left to right: 2 * 0.5 * 1.5 * 1 ... is 1.5; 360 / 2 / 3 / 1 ... is 60.
        add("Times",
            "SELECT " +
                chain(n, "2",
                      [](int i) {
                          return i == 1   ? std::string(" * 0.5")
                                 : i == 2 ? std::string(" * 1.5")
                                          : std::string(" * 1");
                      }) +
                " A FROM DUAL",
            "A\n1.5\n");
        add("Divided",
            "SELECT " +
                chain(n, "360",
                      [](int i) {
                          return i == 1   ? std::string(" / 2")
                                 : i == 2 ? std::string(" / 3")
                                          : std::string(" / 1");
                      }) +
                " A FROM DUAL",
            "A\n60\n");
        // NULL and '' are skipped; numbers are written as TO_CHAR writes them (the demo
        // session's decimal comma).
        add("Concatenated",
            "SELECT " +
                chain(
                    n, "'ab'",
                    [](int i) {
                        // The index starts at 1, so the order is '', 'c', 0.5, NULL and round
                        // again. The value begins abc,5c,5 and must follow the same remainders as
                        // the loop below.
                        const std::string operands[] = {" || NULL", " || ''", " || 'c'", " || 0.5"};
                        return operands[i % 4];
                    }) +
                " A FROM DUAL",
            [&] {
                std::string value = "ab";
                for (int i = 1; i < n; ++i)
                    value += i % 4 == 2 ? "c" : i % 4 == 3 ? ",5" : "";
                return "A\n" + value + "\n";
            }());
        // 1 + 2 - 3 + 4 - 5 ...
        long long sum = 1;
        // Even numbers are added and odd ones subtracted. For 60 operands, 29 pairs such as 2 - 3
        // give -29, and 1 - 29 + 60 is 32.
        for (int i = 2; i <= n; ++i)
            sum += i % 2 == 0 ? i : -i;
        add("PlusAndMinus",
            "SELECT " +
                chain(n, "1",
                      [](int i) { return (i % 2 == 1 ? " + " : " - ") + std::to_string(i + 1); }) +
                " A FROM DUAL",
            "A\n" + std::to_string(sum) + "\n");
        // 64 * 2 / 4 * 2 / 4 ... halves at each pair.
        add("TimesAndDivided",
            "SELECT " + chain(8, "64", [](int i) { return i % 2 == 1 ? " * 2" : " / 4"; }) +
                chain(n - 8, " * 1", [](int) { return " / 1"; }) + " A FROM DUAL",
            "A\n16\n");
        // Each condition of A is true. In B only the last one is false, so B shows nao only if the
        // chain is evaluated to its very end.
        add("AndInsideCase",
            "SELECT CASE WHEN " +
                chain(n, "1 = 1", [](int i) { return " AND " + std::to_string(i) + " > 0"; }) +
                " THEN 'sim' ELSE 'nao' END A, CASE WHEN " +
                chain(n, "1 = 1", [n](int i) { return i == n - 1 ? " AND 1 = 0" : " AND 2 = 2"; }) +
                " THEN 'sim' ELSE 'nao' END B FROM DUAL",
            "A\tB\nsim\tnao\n");
        // The mirror of the AND case: only the last condition of A is true, and none of B is.
        add("OrInsideSubquery",
            "SELECT (SELECT COUNT(*) FROM DUAL WHERE " +
                chain(n, "1 = 0", [n](int i) { return i == n - 1 ? " OR 1 = 1" : " OR 1 = 0"; }) +
                ") A, (SELECT COUNT(*) FROM DUAL WHERE " +
                chain(n, "1 = 0", [](int) { return " OR 1 = 0"; }) + ") B FROM DUAL",
            "A\tB\n1\t0\n");
        // A table's rows filtered by a long AND chain and a long OR chain of its columns.
        add("ConditionsOnColumns",
            "SELECT COUNT(*) N FROM KORVA_FIN.CLIENTE C WHERE " +
                chain(n, "C.CODIGO_CLIENTE > 0",
                      [](int i) { return " AND C.CODIGO_CLIENTE > -" + std::to_string(i); }) +
                " AND (" +
                chain(n, "C.CODIGO_CLIENTE = 101",
                      [](int i) {
                          // The alternatives after 101 are 1101, 2101 and so on. The expected
                          // count of 1 relies on the demo data having client 101 and none of
                          // those.
                          return " OR C.CODIGO_CLIENTE = " + std::to_string(101 + 1000 * i);
                      }) +
                ")",
            "N\n1\n");
    }
    // The expected output stays empty here; the filled refusal selects the error checks.
    const auto refuse = [&](const std::string& name, const std::string& sql,
                            const std::string& construct) {
        all.push_back({name, sql, {}, construct});
    };
    refuse("NvlInsideNvl", "SELECT " + nested("NVL(", "1", ", 0)", 50) + " A FROM DUAL", "em NVL");
    refuse("CaseInsideCase",
           "SELECT " + nested("CASE WHEN 1 = 1 THEN ", "1", " END", 50) + " A FROM DUAL",
           "em CASE");
    refuse("SubqueryInsideSubquery",
           "SELECT " + nested("(SELECT ", "1", " FROM DUAL)", 30) + " A FROM DUAL", "em SELECT");
    // The same operator as in the Plus chains, which must run with 500 operands; here the
    // parentheses make each of the 60 additions a level of its own.
    refuse("ChainInsideChain", "SELECT " + nested("1 + (", "1", ")", 60) + " A FROM DUAL", "em +");
    return all;
}

class LongExpressions : public ::testing::TestWithParam<Statement>,
                        protected korva::test::KorvaSqlShell {};

TEST_P(LongExpressions, RunWithOraclesAnswerOrAreRefusedNamingTheConstruct) {
    const Statement& statement = GetParam();
    const Outcome outcome = sql(statement.sql);
    if (statement.refusal.empty()) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, statement.expected);
    } else {
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with this text.
        EXPECT_EQ(outcome.err.rfind("PLS-00123: comando grande demais", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(statement.refusal), std::string::npos) << outcome.err;
    }
}

// The translator's fuzz target is seeded with these statements too, each in a file named after
// its row. KORVA_WRITE_FUZZ_CORPUS=1 writes the missing or changed ones.
TEST(LongExpressionSeeds, EveryStatementIsASeedOfTheTranslatorFuzzTarget) {
    const std::filesystem::path folder = KORVA_FUZZ_CORPUS;
    // Only the presence of the variable counts; setting it to 0 also turns writing on.
    const bool write = std::getenv("KORVA_WRITE_FUZZ_CORPUS") != nullptr;
    for (const Statement& statement : statements()) {
        const std::filesystem::path file = folder / ("LongExpressions_" + statement.name + ".sql");
        // A file that cannot be opened reads as empty text, so a missing seed and an outdated one
        // take the same path.
        if (korva::test::slurp(file.string()) == statement.sql)
            continue;
        if (write)
            std::ofstream(file, std::ios::binary | std::ios::trunc) << statement.sql;
        else
            ADD_FAILURE() << "seed missing or outdated: " << file;
    }
}

// The list is built again here, separately from the seed test, so statements() must give the same
// entries on each call.
INSTANTIATE_TEST_SUITE_P(KorvaSql, LongExpressions, ::testing::ValuesIn(statements()),
                         [](const ::testing::TestParamInfo<Statement>& info) {
                             return info.param.name;
                         });

} // namespace
