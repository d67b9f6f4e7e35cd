// DATE arithmetic, TRUNC/ROUND of dates and the month functions.
#include "RuntimeTesting.h"

namespace oracle::test {
namespace {

using DatesTest = RuntimeTest;

// Dates are text in one fixed form, and the operand kinds choose the result: a date and a number
// give a date, in either order for addition, and two dates subtracted give days. Thirty hours
// backwards is -1.25, and 28 February to 1 March is 2 days because 2024 is a leap year. Adding two
// dates is an error.
TEST_F(DatesTest, DatePlusMinusDaysAndDateMinusDate) {
    expectCases(db(),
                {
                    {"ora_add('2024-02-28 10:00:00', 1)", text("2024-02-29 10:00:00")},
                    {"ora_add(2, '2024-12-31 00:00:00')", text("2025-01-02 00:00:00")},
                    {"ora_add('2024-01-01 00:00:00', ora_div(1, 24))", text("2024-01-01 01:00:00")},
                    {"ora_add('2024-01-01 00:00:00', 0.5)", text("2024-01-01 12:00:00")},
                    {"ora_sub('2024-03-01 00:00:00', 1)", text("2024-02-29 00:00:00")},
                    {"ora_sub('2024-03-01 00:00:00', '2024-02-28 00:00:00')", integer(2)},
                    {"ora_sub('2024-01-01 12:00:00', '2024-01-01 00:00:00')", real(0.5)},
                    {"ora_sub('2024-01-01 00:00:00', '2024-01-02 06:00:00')", real(-1.25)},
                    {"ora_add('2024-01-01 00:00:00', '2024-01-01 00:00:00')", null, "ORA-00975"},
                    {"ora_add('2024-01-01 00:00:00', NULL)", null},
                });
}

// Without a unit the day is used. Rounding up starts at noon for days, on the 16th for months
// whatever their length, and on 1 July for years. Rounding 23:30 on 31 December to the hour
// carries into the next year.
TEST_F(DatesTest, TruncAndRoundOfDates) {
    expectCases(db(), {
                          {"ora_trunc('2024-05-17 13:45:50')", text("2024-05-17 00:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'DD')", text("2024-05-17 00:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'MM')", text("2024-05-01 00:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'yyyy')", text("2024-01-01 00:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'YEAR')", text("2024-01-01 00:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'HH24')", text("2024-05-17 13:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'MI')", text("2024-05-17 13:45:00")},
                          {"ora_round('2024-05-17 12:00:00')", text("2024-05-18 00:00:00")},
                          {"ora_round('2024-05-17 11:59:59')", text("2024-05-17 00:00:00")},
                          {"ora_round('2024-05-16 00:00:00', 'MM')", text("2024-06-01 00:00:00")},
                          {"ora_round('2024-05-15 23:00:00', 'MM')", text("2024-05-01 00:00:00")},
                          {"ora_round('2024-07-01 00:00:00', 'YYYY')", text("2025-01-01 00:00:00")},
                          {"ora_round('2024-12-31 23:30:00', 'HH')", text("2025-01-01 00:00:00")},
                          {"ora_trunc('2024-05-17 13:45:50', 'XX')", null, "ORA-01821"},
                      });
}

// Adding months to the last day of a month lands on a last day, so 29 February goes to 31 March;
// 1.9 months count as 1. Months between are whole when the days match or both are last days,
// whatever the times. Otherwise the remainder is counted in 31sts: 10 February 00:00 against 1
// January 12:00 is 1 + 8.5 / 31, about 1.274.
TEST_F(DatesTest, MonthFunctions) {
    expectCases(
        db(), {
                  {"ora_add_months('2024-01-31 08:00:00', 1)", text("2024-02-29 08:00:00")},
                  {"ora_add_months('2024-02-29 00:00:00', 1)", text("2024-03-31 00:00:00")},
                  {"ora_add_months('2024-03-15 00:00:00', -3)", text("2023-12-15 00:00:00")},
                  {"ora_add_months('2024-03-15 00:00:00', 1.9)", text("2024-04-15 00:00:00")},
                  {"ora_last_day('2023-02-10 09:30:00')", text("2023-02-28 09:30:00")},
                  {"ora_months_between('2024-03-15 00:00:00', '2024-01-15 00:00:00')", integer(2)},
                  {"ora_months_between('2024-02-29 00:00:00', '2024-01-31 00:00:00')", integer(1)},
                  {"ora_months_between('2024-02-01 00:00:00', '2024-01-01 12:00:00')", integer(1)},
                  {"ora_months_between('2024-02-10 00:00:00', '2024-01-01 12:00:00')",
                   real(1.2741935483871)},
              });
}

TEST_F(DatesTest, SysdateFollowsTheSessionClock) {
    session().fixClock("2024-06-30 23:59:59");
    expectCases(db(), {
                          {"ora_sysdate()", text("2024-06-30 23:59:59")},
                          {"ora_trunc(ora_add(ora_sysdate(), 1))", text("2024-07-01 00:00:00")},
                      });
    session().resetClock();
    const Outcome now = run(db(), "SELECT ora_sysdate()");
    // The offset is in seconds, so this moves the clock three days ahead.
    session().offsetClock(3 * 86400);
    // Time passes between the two clock readings, so the difference can be slightly over 3 and is
    // rounded to whole days before the comparison.
    const Outcome days = run(db(), "SELECT ora_round(ora_sub(ora_sysdate(), '" +
                                       std::get<std::string>(now.value) + "'))");
    EXPECT_EQ(days.value, integer(3));
    EXPECT_THROW(session().fixClock("30/06/2024"), Error);
}

} // namespace
} // namespace oracle::test
