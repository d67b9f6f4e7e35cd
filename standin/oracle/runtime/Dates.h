#pragma once
// Oracle DATE values: a civil date and time to the second, carried in SQL as the text
// "YYYY-MM-DD HH:MM:SS", with Oracle's date arithmetic.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oracle::detail {

struct DateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// The length of "YYYY-MM-DD HH:MM:SS".
inline constexpr int kIsoDateTimeSize = 19;
bool isIsoDateTime(std::string_view text);
// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD"; nullopt for anything else or an impossible date.
std::optional<DateTime> parseIso(std::string_view text);
std::string iso(const DateTime& value);

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// Checks the fields with Oracle's errors (ORA-01841, ORA-01843, ORA-01847, ORA-0185x).
void validate(const DateTime& value);

// Seconds since 0001-01-01 00:00:00 and back.
std::int64_t toSeconds(const DateTime& value);
DateTime fromSeconds(std::int64_t seconds);

// date + days (fractions of a day to the nearest second).
DateTime addDays(const DateTime& value, double days);
// date - date, in days.
double daysBetween(const DateTime& later, const DateTime& earlier);
// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(const DateTime& value);
int dayOfYear(const DateTime& value);

// TRUNC(date, fmt) and ROUND(date, fmt): 'DD' (default), 'MM', 'YYYY'/'YEAR', 'HH', 'MI', 'Q'.
DateTime truncateDate(const DateTime& value, std::string_view format);
DateTime roundDate(const DateTime& value, std::string_view format);

DateTime addMonths(const DateTime& value, std::int64_t months);
DateTime lastDay(const DateTime& value);
double monthsBetween(const DateTime& a, const DateTime& b);

} // namespace oracle::detail
