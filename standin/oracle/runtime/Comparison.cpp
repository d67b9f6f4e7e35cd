// NVL, NVL2, DECODE, GREATEST and LEAST with Oracle's NULL and comparison rules, and the
// implicit conversions of the comparisons that the translator writes.
#include "Dates.h"
#include "Numbers.h"
#include "Values.h"

namespace oracle::detail {
namespace {

SqlValue oraNvl(Call& c) {
    return c.argumentResult(c[0].isNull() ? 1 : 0);
}

SqlValue oraNvl2(Call& c) {
    return c.argumentResult(c[0].isNull() ? 2 : 1);
}

// Compares two non-NULL values: numerically when numeric is set, else as text.
int compareValues(Call& c, Arg a, Arg b, bool numeric) {
    if (numeric)
        return compare(numberOf(a, c.session), numberOf(b, c.session));
    std::string xStorage;
    std::string yStorage;
    const std::string_view x = textView(a, c.session, xStorage);
    const std::string_view y = textView(b, c.session, yStorage);
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

// DECODE: NULL matches NULL; the expression and the search values are compared as the first
// search value's type (as the expression's when that is NULL): numerically when it is a number.
SqlValue oraDecode(Call& c) {
    const Arg expr = c[0];
    const bool numeric = c[1].isNull() ? expr.isNumeric() : c[1].isNumeric();
    std::size_t i = 1;
    for (; i + 1 < c.size(); i += 2) {
        const Arg search = c[i];
        const bool match = expr.isNull() || search.isNull()
                               ? expr.isNull() && search.isNull()
                               : compareValues(c, expr, search, numeric) == 0;
        if (match)
            return c.argumentResult(i + 1);
    }
    return i < c.size() ? c.argumentResult(i) : SqlValue{};
}

// GREATEST/LEAST: NULL when any argument is NULL; the type of the first argument decides
// how the others compare.
template <int Direction> SqlValue extreme(Call& c) {
    if (c.anyNull())
        return {};
    const bool numeric = c[0].isNumeric();
    std::size_t best = 0;
    for (std::size_t i = 1; i < c.size(); ++i)
        if (compareValues(c, c[i], c[best], numeric) * Direction > 0)
            best = i;
    if (numeric)
        return c.numberResult(numberOf(c[best], c.session));
    if (c[0].isDate())
        return toSqlValue(c[best].raw());
    return textOf(c[best], c.session);
}

// A value compared with a DATE: a date (ISO text) as it is, other text read with the session's
// date format (TO_DATE's errors, e.g. ORA-01858), a number ORA-00932.
SqlValue oraCmpDate(Call& c) {
    if (c.anyNull())
        return {};
    return iso(dateOf(c[0], c.session));
}

// Oracle's comparison of a bind value with text, decided when the value's type is known: a number
// makes both sides numbers (ORA-01722 for text that is none), otherwise both compare as text.
// -1, 0 or 1; NULL when either side is NULL.
SqlValue oraCompare(Call& c) {
    if (c.anyNull())
        return {};
    const Arg a = c[0];
    const Arg b = c[1];
    if (a.isNumeric() || b.isNumeric())
        return std::int64_t{compare(numberOf(a, c.session), numberOf(b, c.session))};
    const int order = a.text().compare(b.text());
    return std::int64_t{order < 0 ? -1 : (order > 0 ? 1 : 0)};
}

// The range of text that a bind value can equal: the value itself when it is text, every text
// (from "\x01", above '' which Oracle does not have, to any blob) when it is a number, so that a
// text column compared with a bind value keeps its index in the usual case.
SqlValue oraTextLow(Call& c) {
    if (c[0].isNumeric())
        return std::string("\x01");
    return toSqlValue(c[0].raw());
}

SqlValue oraTextHigh(Call& c) {
    if (c[0].isNumeric())
        return SqlBlob{0};
    return toSqlValue(c[0].raw());
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_nvl", 2, 2, oraNvl, true},
    {"ora_nvl2", 3, 3, oraNvl2, true},
    {"ora_decode", 3, -1, oraDecode, false},
    {"ora_greatest", 1, -1, extreme<1>, false},
    {"ora_least", 1, -1, extreme<-1>, false},
    {"ora_cmp_date", 1, 1, oraCmpDate, true},
    {"ora_compare", 2, 2, oraCompare, true},
    {"ora_text_low", 1, 1, oraTextLow, true},
    {"ora_text_high", 1, 1, oraTextHigh, true},
};

} // namespace

std::span<const FunctionSpec> comparisonFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
