// ADD_MONTHS, LAST_DAY and MONTHS_BETWEEN.
#include "Dates.h"
#include "Numbers.h"
#include "Values.h"

namespace oracle::detail {
namespace {

// Provides the SQL functions for month arithmetic. Each one returns NULL if any argument is null,
// converts its arguments with the session's rules and leaves the calendar work to the date
// helpers.
SqlValue oraAddMonths(Call& c) {
    if (c.anyNull())
        return {};
    const Number months = truncateNumber(numberOf(c[1], c.session), 0);
    const double count = months.asDouble();
    // Checked before the cast to an integer. 120000 months are 10000 years, more than the calendar
    // spans, so no valid result is lost.
    if (count > 120000 || count < -120000)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    return iso(addMonths(dateOf(c[0], c.session), static_cast<std::int64_t>(count)));
}

SqlValue oraLastDay(Call& c) {
    if (c.anyNull())
        return {};
    return iso(lastDay(dateOf(c[0], c.session)));
}

SqlValue oraMonthsBetween(Call& c) {
    if (c.anyNull())
        return {};
    return Number::of(monthsBetween(dateOf(c[0], c.session), dateOf(c[1], c.session))).value();
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_add_months", 2, 2, oraAddMonths, false},
    {"ora_last_day", 1, 1, oraLastDay, false},
    {"ora_months_between", 2, 2, oraMonthsBetween, false},
};

} // namespace

std::span<const FunctionSpec> dateFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
