// NVL, NVL2, DECODE, GREATEST and LEAST with Oracle's NULL and comparison rules.
#include "Numbers.h"
#include "Values.h"

namespace oracle::detail {
namespace {

SqlValue oraNvl(Call& c) {
    return toSqlValue((c[0].isNull() ? c[1] : c[0]).raw());
}

SqlValue oraNvl2(Call& c) {
    return toSqlValue((c[0].isNull() ? c[2] : c[1]).raw());
}

// Compares two non-NULL values: numerically when numeric is set, else as text.
int compareValues(Call& c, Arg a, Arg b, bool numeric) {
    if (numeric)
        return compare(numberOf(a, c.session), numberOf(b, c.session));
    const std::string x = textOf(a, c.session);
    const std::string y = textOf(b, c.session);
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

// DECODE: NULL matches NULL; numbers compare numerically when the expression or the first
// search value is a number.
SqlValue oraDecode(Call& c) {
    const Arg expr = c[0];
    const bool numeric = expr.isNumeric() || (c.size() > 1 && c[1].isNumeric());
    std::size_t i = 1;
    for (; i + 1 < c.size(); i += 2) {
        const Arg search = c[i];
        const bool match = expr.isNull() || search.isNull()
                               ? expr.isNull() && search.isNull()
                               : compareValues(c, expr, search, numeric) == 0;
        if (match)
            return toSqlValue(c[i + 1].raw());
    }
    return i < c.size() ? toSqlValue(c[i].raw()) : SqlValue{};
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
        return numberOf(c[best], c.session).value();
    if (c[0].isDate())
        return toSqlValue(c[best].raw());
    return textOf(c[best], c.session);
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_nvl", 2, 2, oraNvl, true},          {"ora_nvl2", 3, 3, oraNvl2, true},
    {"ora_decode", 3, -1, oraDecode, false},  {"ora_greatest", 1, -1, extreme<1>, false},
    {"ora_least", 1, -1, extreme<-1>, false},
};

} // namespace

std::span<const FunctionSpec> comparisonFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
