// Chains of one precedence are written flat: AND and OR as one list (in groups of 16 when
// longer), arithmetic and || as calls that fold many operands, two operands as before.
#include "TranslatorTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace oracle::testing {
namespace {

// The first operand stands once and the link is appended count - 1 times, so count is the number
// of operands: chain(3, "1", " + 1") gives "1 + 1 + 1". A link that carries two operators adds two
// operands each time.
std::string chain(int count, const std::string& first, const std::string& link) {
    std::string text = first;
    for (int i = 1; i < count; ++i)
        text += link;
    return text;
}

// The search resumes one character after each match, not after its end, so overlapping matches
// would count too.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ChainTranslation, ChainsAreWrittenFlat) {
    TranslatorDatabase db;
    db.exec("CREATE TABLE KORVA.T (A NUMBER(10), B VARCHAR2(10))");
    struct Case {
        const char* oracle;
        const char* sqlite;
    } const cases[] = {
        {"SELECT T.A + 1 X FROM KORVA.T T", "SELECT ora_add(T.A, 1) AS \"X\" FROM KORVA.T AS T"},
        {"SELECT T.B || 'x' X FROM KORVA.T T",
         "SELECT ora_concat(T.B, 'x') AS \"X\" FROM KORVA.T AS T"},
        {"SELECT T.A + 1 + 2 X FROM KORVA.T T",
         "SELECT ora_add(T.A, 1, 2) AS \"X\" FROM KORVA.T AS T"},
        {"SELECT T.A - 1 + 2 - 3 X FROM KORVA.T T",
         "SELECT ora_chain(T.A, 1, 2, 3, '-+-') AS \"X\" FROM KORVA.T AS T"},
        {"SELECT T.A * 2 / 4 X FROM KORVA.T T",
         "SELECT ora_chain(T.A, 2, 4, '*/') AS \"X\" FROM KORVA.T AS T"},
        {"SELECT T.B || 'x' || T.A X FROM KORVA.T T",
         "SELECT ora_concat(T.B, 'x', T.A) AS \"X\" FROM KORVA.T AS T"},
        {"SELECT T.A X FROM KORVA.T T WHERE T.A = 1 OR T.A = 2 OR T.B = 'x'",
         "SELECT T.A AS \"X\" FROM KORVA.T AS T WHERE ((T.A = 1) OR (T.A = 2) OR (T.B = 'x'))"},
        {"SELECT T.A X FROM KORVA.T T WHERE T.A = 1 AND (T.A = 2 OR T.A = 3) AND T.B = 'x'",
         "SELECT T.A AS \"X\" FROM KORVA.T AS T WHERE (T.A = 1) AND ((T.A = 2) OR (T.A = 3)) AND "
         "(T.B = 'x')"},
    };
    // The whole text is compared, so a change in spacing, parentheses or alias quoting fails here
    // too. In ora_chain the last argument has one character per operator: T.A - 1 + 2 - 3 has four
    // operands and '-+-'.
    for (const Case& c : cases) {
        EXPECT_EQ(db.translate(c.oracle).sql, c.sqlite);
    }
}

TEST(ChainTranslation, LongChainsAreCutWithinSQLitesLimits) {
    TranslatorDatabase db;
    // 250 operands: three calls of at most 100 arguments, each the first operand of the next.
    const std::string sum = db.translate("SELECT " + chain(250, "1", " + 1") + " X FROM DUAL").sql;
    // A search with rfind from position 0 can match only at the start, so this tests a prefix. The
    // innermost call takes 100 operands, the next adds 99 and the outermost the last 51.
    EXPECT_EQ(sum.rfind("SELECT ora_add(ora_add(ora_add(1, ", 0), 0u) << sum;
    EXPECT_EQ(occurrences(sum, "ora_add("), 3u);
    // An operand lost or repeated where the chain is cut would change the sum.
    EXPECT_EQ(db.value("SELECT " + chain(250, "1", " + 1") + " X FROM DUAL"), "250");
    // Of several operators: the operator list goes with each call.
    const std::string mixed =
        db.translate("SELECT " + chain(150, "1", " + 1 - 1") + " X FROM DUAL").sql;
    // One operand and 149 links of two make 299. Three calls of 100 arguments reach 298 at most,
    // hence a fourth.
    EXPECT_EQ(occurrences(mixed, "ora_chain("), 4u) << mixed;
    EXPECT_EQ(db.value("SELECT " + chain(150, "1", " + 1 - 1") + " X FROM DUAL"), "1");
    // 40 conditions: groups of 16, 16 and 8.
    const std::string ors =
        db.translate("SELECT 1 X FROM DUAL WHERE " + chain(40, "1 = 0", " OR 1 = 0")).sql;
    EXPECT_EQ(occurrences(ors, " OR "), 39u);
    EXPECT_NE(ors.find("WHERE (((1 = 0) OR "), std::string::npos) << ors;
    // This text ends a group: the last condition's parenthesis, then the group's own.
    EXPECT_EQ(occurrences(ors, "(1 = 0))"), 3u) << ors;
    // The only true condition is the last of 2001, alone after 125 full groups of 16, so losing
    // the remainder would give no row. Nested one level per operator, the chain would pass
    // SQLite's default expression depth of 1000.
    EXPECT_EQ(
        db.run("SELECT 1 X FROM DUAL WHERE " + chain(2000, "1 = 0", " OR 1 = 0") + " OR 1 = 1")
            .rows.size(),
        1u);
    // The same for AND: only the last condition is false, and leaving it out would return a row.
    EXPECT_EQ(
        db.run("SELECT 1 X FROM DUAL WHERE " + chain(2000, "1 = 1", " AND 1 = 1") + " AND 1 = 0")
            .rows.size(),
        0u);
}

} // namespace
} // namespace oracle::testing
