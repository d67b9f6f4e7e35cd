// Chains in one call (ora_add(a, b, c), ora_chain(a, b, c, '+-')) give, link by link, what the
// two-operand functions nested give: values of every kind, NULLs and errors alike.
#include "RuntimeTesting.h"

#include <array>

namespace oracle::test {
namespace {

using ArithmeticChainsTest = RuntimeTest;

// What a statement gives, as one text: its value with its type, or its error.
std::string outcomeOf(sqlite3* db, const std::string& expression) {
    const Outcome outcome = run(db, "SELECT " + expression);
    return outcome.error.empty() ? describe(outcome.value) : "error " + outcome.error;
}

struct Link {
    char letter;
    const char* function; // the two-operand function
};

constexpr std::array<Link, 5> kLinks = {
    {{'+', "ora_add"}, {'-', "ora_sub"}, {'*', "ora_mul"}, {'/', "ora_div"}, {'|', "ora_concat"}}};

// Operands of every kind: NULL, '' (NULL too), integers (one past 2^53, the largest), decimals,
// numbers as text, text that is no number, dates, a blob.
const std::vector<std::string> kOperands = {"NULL",
                                            "''",
                                            "0",
                                            "-7",
                                            "9007199254740993",
                                            "9223372036854775807",
                                            "2.5",
                                            "'1,5'",
                                            "'abc'",
                                            "'2026-12-15 10:30:00'",
                                            "'2024-02-29 00:00:00'",
                                            "x'41'"};

TEST_F(ArithmeticChainsTest, EveryPairOfLinksGivesWhatTheNestedFunctionsGive) {
    for (const bool decimalComma : {false, true}) {
        if (decimalComma)
            useDecimalComma();
        for (const Link& first : kLinks) {
            for (const Link& second : kLinks) {
                const std::string letters{first.letter, second.letter};
                for (const std::string& a : kOperands) {
                    for (const std::string& b : kOperands) {
                        for (const std::string& c : kOperands) {
                            const std::string nested = std::string(second.function) + "(" +
                                                       first.function + "(" + a + ", " + b + "), " +
                                                       c + ")";
                            const std::string expected = outcomeOf(db(), nested);
                            const std::string chain =
                                "ora_chain(" + a + ", " + b + ", " + c + ", '" + letters + "')";
                            ASSERT_EQ(outcomeOf(db(), chain), expected)
                                << chain << " vs " << nested;
                            if (first.letter == second.letter) {
                                // One operator: the function itself takes the three operands.
                                const std::string many = std::string(first.function) + "(" + a +
                                                         ", " + b + ", " + c + ")";
                                ASSERT_EQ(outcomeOf(db(), many), expected) << many;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST_F(ArithmeticChainsTest, LongChainsFoldToTheLeft) {
    // Left to right: 1e16 + 1 + 1 ... stays exact as integers (as the nested calls do, which
    // SQLite's parser takes only a few dozen deep); 10 / 4 / 5 is (10 / 4) / 5.
    std::string sum = "ora_add(10000000000000000";
    std::string nested = "10000000000000000";
    for (int i = 0; i < 99; ++i) {
        sum += ", 1";
        if (i < 20)
            nested = "ora_add(" + nested + ", 1)";
    }
    sum += ")";
    EXPECT_EQ(outcomeOf(db(), sum), describe(integer(10000000000000099)));
    EXPECT_EQ(outcomeOf(db(), nested), describe(integer(10000000000000020)));
    expectCases(db(),
                {
                    {"ora_div(10, 4, 5)", real(0.5)},
                    {"ora_sub(10, 4, 5)", integer(1)},
                    {"ora_chain(10, 4, 5, 2, '-*/')", integer(15)},
                    {"ora_chain('2026-12-15 10:30:00', 1, 0.5, '+-')", text("2026-12-15 22:30:00")},
                    {"ora_chain(1, NULL, 'a', 2, '+||')", text("a2")},
                    {"ora_add(1, NULL, 'abc')", null},
                    {"ora_add(1, 'abc', NULL)", null, "ORA-01722"},
                    {"ora_div(1, 0, NULL)", null, "ORA-01476"},
                });
}

// A concatenation is text even when it reads as a date: Oracle converts it to a number (and
// fails), where a date would have days added.
TEST_F(ArithmeticChainsTest, AConcatenationThatReadsAsADateStaysText) {
    expectCases(
        db(), {
                  {"ora_chain('2026-12-15 ', '10:30:00', 1, '|+')", null, "ORA-01722"},
                  {"ora_chain('2026-12-15 ', '10:30:00', 'x', '||')", text("2026-12-15 10:30:00x")},
              });
}

TEST_F(ArithmeticChainsTest, WrongOperatorListsAndTooFewOperandsAreErrors) {
    expectCases(db(), {
                          {"ora_chain(1, 2, 3, '+')", null, "ORA-00900"},
                          {"ora_chain(1, 2, 3, '+%')", null, "ORA-00900"},
                          {"ora_chain(1, 2, 3, NULL)", null, "ORA-00900"},
                          {"ora_add(1)", null, "ORA-00938"},
                      });
}

} // namespace
} // namespace oracle::test
