#pragma once
// How deep the SQL the emitter writes nests for SQLite's parser, and how long chains are cut.
//
// SQLite parses with a fixed stack of 100 entries and fails past it with "parser stack overflow"
// (which the runtime reports as ORA-00604). While the inner part of a construct is parsed, the
// construct holds some entries: a call "f(a, " three to five, "(x IN (SELECT ..." four plus its
// select. The emitter adds up the entries of the constructs around the part it writes and
// refuses the statement with PLS-00123 before the sum passes the stack; a chain of one operator
// holds the same few entries however long it is. The counts below are upper bounds, measured on
// SQLite 3.40 by nesting parentheses at the innermost point of each written form until the parse
// failed (tests/standin/oracle/translator/NestingLimitTest.cpp checks them against SQLite).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oracle::translator::sqlite_nesting {

inline constexpr int kParserStack = 100;
// The innermost value itself: a qualified column, a literal, "ora_nextval('S')", ROW_NUMBER()
// OVER ().
inline constexpr int kInnermost = 6;

// ----- statements and query levels -----
inline constexpr int kStatement = 3;    // before the first word of any statement
inline constexpr int kInsertTarget = 5; // INSERT INTO t (columns) before VALUES or SELECT
inline constexpr int kInsertValues = 4; // VALUES (a, b, ...
inline constexpr int kUpdateSet = 10;   // UPDATE t AS x SET a = ..., b = ...
inline constexpr int kUpdateWhere = 9;  // UPDATE ... WHERE ...
inline constexpr int kDeleteWhere = 6;  // DELETE FROM t AS x WHERE ...
inline constexpr int kSelectList = 4;   // SELECT DISTINCT a, b, ...
inline constexpr int kFromQuery = 6;    // FROM t, (SELECT ...  (the parenthesis included)
inline constexpr int kJoinOn = 11;      // FROM a, b LEFT JOIN c ON x AND y AND ...
inline constexpr int kWhere = 7;        // WHERE x AND y AND ...
inline constexpr int kGroupBy = 9;      // GROUP BY a, b, ... HAVING x AND ...
inline constexpr int kOrderBy = 11;     // ORDER BY a DESC NULLS FIRST, b ... and LIMIT
inline constexpr int kCompoundArm = 2;  // SELECT ... UNION ALL SELECT ...
inline constexpr int kCompoundOrderBy = 13;
inline constexpr int kWrappedQuery = 6; // SELECT * FROM (SELECT ... LIMIT n OFFSET 0)

// ----- expressions (their operands) -----
inline constexpr int kScalarQuery = 1;   // (SELECT ...)
inline constexpr int kExists = 2;        // EXISTS (SELECT ...)
inline constexpr int kInQuery = 10;      // (v IN (SELECT conversion FROM (SELECT ...) AS "Q$"))
inline constexpr int kCall = 5;          // f(a, b, ...
inline constexpr int kFirstArgument = 3; // f(g(... : a call as the first argument of another
inline constexpr int kWindowCall = 14;   // f(a) OVER (PARTITION BY ... ORDER BY a DESC, ...
inline constexpr int kPlainNvl = 3;      // CASE WHEN a <> '' ... inside the call's own count
inline constexpr int kNegation = 2;      // (NOT x)
inline constexpr int kComparison = 9;    // (ora_compare(a, ora_cmp_date(b)) >= 0) and kin
inline constexpr int kLogicalChain = 3;  // (a AND b AND ...
inline constexpr int kChainGroup = 3;    // each level of groups of a long chain: ((a AND b) ...
inline constexpr int kLike = 5;          // (a NOT LIKE b ESCAPE c)
inline constexpr int kBetweenOrIn = 13;  // ((ora_compare(v, a) >= 0) AND (v BETWEEN ... AND ...
inline constexpr int kIsNull = 1;        // (x IS NULL)
inline constexpr int kCase = 6;          // CASE a WHEN b THEN c ELSE ...

// ----- chains -----
// SQLite's parse tree of "a AND b AND c ..." is as deep as the chain is long (and refused past
// 1,000 levels): a longer chain is written in groups of this many operands in parentheses, and
// groups of groups, so that the tree stays shallow.
inline constexpr std::size_t kLogicalGroup = 16;
// A call takes at most 127 arguments: a longer chain of an arithmetic operator or of || goes
// through several calls of at most this many arguments, each taking the one before as its first.
inline constexpr std::size_t kCallArguments = 100;

// How many levels of groups a chain of this many operands is written in (see groupedChain).
inline int groupLevels(std::size_t operands) {
    int levels = 0;
    while (operands > kLogicalGroup) {
        operands = (operands + kLogicalGroup - 1) / kLogicalGroup;
        ++levels;
    }
    return levels;
}

// Terms joined by op (AND, OR): flat, and in groups in parentheses when longer than a group.
inline std::string groupedChain(std::vector<std::string> terms, std::string_view op) {
    const std::string separator = " " + std::string(op) + " ";
    while (terms.size() > kLogicalGroup) {
        std::vector<std::string> groups;
        for (std::size_t i = 0; i < terms.size(); i += kLogicalGroup) {
            const std::size_t end = std::min(i + kLogicalGroup, terms.size());
            if (end - i == 1) {
                groups.push_back(std::move(terms[i]));
                continue;
            }
            std::string group = "(" + terms[i];
            for (std::size_t j = i + 1; j < end; ++j) {
                group += separator + terms[j];
            }
            groups.push_back(group + ")");
        }
        terms = std::move(groups);
    }
    std::string text = terms.empty() ? std::string() : terms.front();
    for (std::size_t i = 1; i < terms.size(); ++i) {
        text += separator + terms[i];
    }
    return text;
}

} // namespace oracle::translator::sqlite_nesting
