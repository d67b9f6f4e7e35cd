/*
 * Maps the name of an Oracle function to the SQLite function that replaces it, together with the
 * range of argument counts and the kind that decides whether DISTINCT and OVER may follow. The
 * mapping is one constant table, and the lookup below is the way to it from outside. Nothing here
 * checks a call: the caller gets the limits and has to apply them itself.
 */
#include "Functions.h"

#include <array>
#include <utility>

namespace oracle::translator {
namespace {

using Entry = std::pair<std::string_view, FunctionInfo>;

// Where Oracle and SQLite differ the runtime's ora_ function carries Oracle's behaviour;
// COALESCE, COUNT, MIN, MAX and the ranking functions behave alike and stay native.
constexpr std::array<Entry, 42> kFunctions = {{
    {"NVL", {"ora_nvl", 2, 2, FunctionKind::Scalar}},
    {"NVL2", {"ora_nvl2", 3, 3, FunctionKind::Scalar}},
    {"DECODE", {"ora_decode", 3, kAnyNumber, FunctionKind::Scalar}},
    {"TRUNC", {"ora_trunc", 1, 2, FunctionKind::Scalar}},
    {"ROUND", {"ora_round", 1, 2, FunctionKind::Scalar}},
    {"LPAD", {"ora_lpad", 2, 3, FunctionKind::Scalar}},
    {"RPAD", {"ora_rpad", 2, 3, FunctionKind::Scalar}},
    {"INSTR", {"ora_instr", 2, 4, FunctionKind::Scalar}},
    {"REPLACE", {"ora_replace", 2, 3, FunctionKind::Scalar}},
    {"LTRIM", {"ora_ltrim", 1, 2, FunctionKind::Scalar}},
    {"RTRIM", {"ora_rtrim", 1, 2, FunctionKind::Scalar}},
    {"UPPER", {"ora_upper", 1, 1, FunctionKind::Scalar}},
    {"LOWER", {"ora_lower", 1, 1, FunctionKind::Scalar}},
    {"LENGTH", {"ora_length", 1, 1, FunctionKind::Scalar}},
    {"SUBSTR", {"ora_substr", 2, 3, FunctionKind::Scalar}},
    {"TO_CHAR", {"ora_to_char", 1, 2, FunctionKind::Scalar}},
    {"TO_DATE", {"ora_to_date", 1, 2, FunctionKind::Scalar}},
    {"TO_NUMBER", {"ora_to_number", 1, 2, FunctionKind::Scalar}},
    {"ABS", {"ora_abs", 1, 1, FunctionKind::Scalar}},
    {"MOD", {"ora_mod", 2, 2, FunctionKind::Scalar}},
    {"FLOOR", {"ora_floor", 1, 1, FunctionKind::Scalar}},
    {"CEIL", {"ora_ceil", 1, 1, FunctionKind::Scalar}},
    {"SIGN", {"ora_sign", 1, 1, FunctionKind::Scalar}},
    {"POWER", {"ora_power", 2, 2, FunctionKind::Scalar}},
    {"GREATEST", {"ora_greatest", 1, kAnyNumber, FunctionKind::Scalar}},
    {"LEAST", {"ora_least", 1, kAnyNumber, FunctionKind::Scalar}},
    {"CHR", {"ora_chr", 1, 1, FunctionKind::Scalar}},
    {"ASCII", {"ora_ascii", 1, 1, FunctionKind::Scalar}},
    {"ADD_MONTHS", {"ora_add_months", 2, 2, FunctionKind::Scalar}},
    {"LAST_DAY", {"ora_last_day", 1, 1, FunctionKind::Scalar}},
    {"MONTHS_BETWEEN", {"ora_months_between", 2, 2, FunctionKind::Scalar}},
    {"COALESCE", {"coalesce", 2, kAnyNumber, FunctionKind::Scalar}},
    {"COUNT", {"count", 1, 1, FunctionKind::Aggregate}},
    {"MIN", {"min", 1, 1, FunctionKind::Aggregate}},
    {"MAX", {"max", 1, 1, FunctionKind::Aggregate}},
    {"SUM", {"ora_sum", 1, 1, FunctionKind::Aggregate}},
    {"AVG", {"ora_avg", 1, 1, FunctionKind::Aggregate}},
    {"ROW_NUMBER", {"row_number", 0, 0, FunctionKind::Ranking}},
    {"RANK", {"rank", 0, 0, FunctionKind::Ranking}},
    {"DENSE_RANK", {"dense_rank", 0, 0, FunctionKind::Ranking}},
    {"TRIM", {"ora_trim", 1, 1, FunctionKind::Scalar}},
    {"CONCAT", {"ora_concat", 2, 2, FunctionKind::Scalar}},
}};

} // namespace

// The comparison is exact, so a name in lower or mixed case is not found. The result is a copy,
// but its sqliteName views a string literal and stays valid for the whole run.
std::optional<FunctionInfo> builtinFunction(std::string_view name) {
    // A linear scan is enough for a table of 42 rows, and it puts no demand on their order. The
    // size is written out in the array's type, so a new row needs a larger number there or the
    // code does not compile.
    for (const auto& [oracleName, info] : kFunctions) {
        // SUBSTR, for example, yields ora_substr with 2 to 3 arguments. For DECODE the upper limit
        // is kAnyNumber, the largest size_t, so a plain "count <= maxArguments" test needs no
        // special case.
        if (oracleName == name) {
            return info;
        }
    }
    // Not an error at this point: the caller decides what an unknown name means.
    return std::nullopt;
}

} // namespace oracle::translator
