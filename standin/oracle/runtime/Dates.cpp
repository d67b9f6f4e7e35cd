// Oracle DATE arithmetic: date +/- days, date - date, TRUNC/ROUND with a format, ADD_MONTHS,
// LAST_DAY and MONTHS_BETWEEN.
#include "Dates.h"

#include "Values.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace oracle::detail {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before. The leap
    // day then comes last and does not shift the months after it.
    y -= m <= 2;
    // The Gregorian calendar repeats every 400 years, or 146097 days. Subtracting 399 first makes
    // the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // From March on, month lengths follow a pattern of 153 days in five months; the formula gives
    // the days before a month: 31 for April, 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. That date itself gives era 4 and day
    // 135080 in it: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same eras and years that start in March; the two must be
// changed together.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before the division by 365. Day 1460 is the leap day that
    // ends year 3: 1460 / 365 would give 4, while (1460 - 1) / 365 gives 3.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the next calendar year, undoing the first step of
    // daysFromCivil.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// -719162. toSeconds subtracts it and fromSeconds adds it, so that second 0 is the start of
// 0001-01-01 instead of 1970.
const std::int64_t kEpochOffset = daysFromCivil(1, 1, 1);

// The caller must make sure that the range lies within the text. The -1 for a non-digit falls
// below the lower limits that parseIso tests for year, month and day.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Blanks are dropped as well, so " mm " names the same unit as "MM".
std::string upper(std::string_view text) {
    std::string result;
    for (char c : text)
        if (c != ' ')
            result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return result;
}

enum class Unit { Year, Quarter, Month, Day, Hour, Minute };

// An empty format means the day, as in TRUNC(date) without a format.
Unit unitOf(std::string_view format) {
    const std::string f = upper(format);
    if (f.empty() || f == "DD" || f == "DDD" || f == "J")
        return Unit::Day;
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM")
        return Unit::Month;
    if (f == "YYYY" || f == "YEAR" || f == "SYYYY" || f == "SYEAR" || f == "YYY" || f == "YY" ||
        f == "Y" || f == "RRRR" || f == "RR")
        return Unit::Year;
    if (f == "Q")
        return Unit::Quarter;
    if (f == "HH" || f == "HH12" || f == "HH24")
        return Unit::Hour;
    if (f == "MI")
        return Unit::Minute;
    fail("ORA-01821: date format not recognized");
}

} // namespace

// Tests the shape only: "2024-99-99 99:99:99" passes. Whoever needs a real date must go through
// parseIso.
bool isIsoDateTime(std::string_view t) {
    if (t.size() != 19)
        return false;
    for (std::size_t i = 0; i < 19; ++i) {
        const char c = t[i];
        switch (i) {
        case 4:
        case 7:
            if (c != '-')
                return false;
            break;
        case 10:
            if (c != ' ')
                return false;
            break;
        case 13:
        case 16:
            if (c != ':')
                return false;
            break;
        default:
            if (c < '0' || c > '9')
                return false;
        }
    }
    return true;
}

// Accepts a date alone or a date with time. Bad input gives nullopt instead of an error, so a
// caller can go on to try another reading of the text.
std::optional<DateTime> parseIso(std::string_view text) {
    DateTime v;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        v.year = digitsAt(text, 0, 4);
        v.month = digitsAt(text, 5, 2);
        v.day = digitsAt(text, 8, 2);
    } else if (isIsoDateTime(text)) {
        v.year = digitsAt(text, 0, 4);
        v.month = digitsAt(text, 5, 2);
        v.day = digitsAt(text, 8, 2);
        v.hour = digitsAt(text, 11, 2);
        v.minute = digitsAt(text, 14, 2);
        v.second = digitsAt(text, 17, 2);
    } else {
        return std::nullopt;
    }
    // The month is tested before daysInMonth is called, because that function uses it as an index.
    if (v.year < 1 || v.month < 1 || v.month > 12 || v.day < 1 ||
        v.day > daysInMonth(v.year, v.month) || v.hour > 23 || v.minute > 59 || v.second > 59)
        return std::nullopt;
    return v;
}

// For years 1 to 9999 the result has a fixed width of 19 characters, the form isIsoDateTime
// recognizes, and sorting the text sorts the dates.
std::string iso(const DateTime& v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day,
                  v.hour, v.minute, v.second);
    return buffer;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be between 1 and 12; it is not checked here.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The order counts: the day's test relies on a month already found valid. The first field out of
// range decides the error.
void validate(const DateTime& v) {
    if (v.year < 1 || v.year > 9999)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (v.month < 1 || v.month > 12)
        fail("ORA-01843: not a valid month");
    if (v.day < 1 || v.day > daysInMonth(v.year, v.month))
        fail("ORA-01847: day of month must be between 1 and last day of month");
    if (v.hour < 0 || v.hour > 23)
        fail("ORA-01850: hour must be between 0 and 23");
    if (v.minute < 0 || v.minute > 59)
        fail("ORA-01851: minutes must be between 0 and 59");
    if (v.second < 0 || v.second > 59)
        fail("ORA-01852: seconds must be between 0 and 59");
}

std::int64_t toSeconds(const DateTime& v) {
    const std::int64_t days =
        daysFromCivil(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) -
        kEpochOffset;
    return days * 86400 + v.hour * 3600 + v.minute * 60 + v.second;
}

DateTime fromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // C++ division rounds towards zero, so a negative count needs moving to the day before: -1
    // becomes day -1 with 86399 seconds, 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime v;
    civilFromDays(days + kEpochOffset, v.year, v.month, v.day);
    v.hour = static_cast<int>(rest / 3600);
    v.minute = static_cast<int>(rest % 3600 / 60);
    v.second = static_cast<int>(rest % 60);
    if (v.year < 1 || v.year > 9999)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    return v;
}

DateTime addDays(const DateTime& value, double days) {
    // All years from 1 to 9999 hold about 3.65 million days, so a larger step cannot give a valid
    // date. The test also keeps infinities and NaN away from llround.
    if (!std::isfinite(days) || std::fabs(days) > 4.0e6)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // Rounding to the nearest second absorbs the error of fractions such as 1/24, which must come
    // out as 3600 seconds and not 3599.
    return fromSeconds(toSeconds(value) + static_cast<std::int64_t>(std::llround(days * 86400.0)));
}

double daysBetween(const DateTime& later, const DateTime& earlier) {
    return static_cast<double>(toSeconds(later) - toSeconds(earlier)) / 86400.0;
}

// Returns 1 for Sunday to 7 for Saturday. The added 7 keeps the remainder from being negative for
// days before 1970.
int dayOfWeek(const DateTime& v) {
    const std::int64_t days =
        daysFromCivil(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day));
    // 1970-01-01 was a Thursday (5).
    return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

int dayOfYear(const DateTime& v) {
    return static_cast<int>(
        daysFromCivil(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) -
        daysFromCivil(v.year, 1, 1) + 1);
}

DateTime truncateDate(const DateTime& value, std::string_view format) {
    DateTime v = value;
    // Each case falls through to the smaller units, so truncating to the year also resets day,
    // hour, minute and second. The order of the cases must stay from large to small.
    switch (unitOf(format)) {
    case Unit::Year:
        v.month = 1;
        [[fallthrough]];
    case Unit::Month:
        v.day = 1;
        [[fallthrough]];
    case Unit::Day:
        v.hour = 0;
        [[fallthrough]];
    case Unit::Hour:
        v.minute = 0;
        [[fallthrough]];
    case Unit::Minute:
        v.second = 0;
        break;
    case Unit::Quarter:
        // Rebuilt from year and month: August gives (8 - 1) / 3 * 3 + 1 = 7, July 1st.
        v = DateTime{value.year, (value.month - 1) / 3 * 3 + 1, 1};
        break;
    }
    return v;
}

// ROUND(date): half of the unit or more rounds up (noon, the 16th, July 1st, 30 minutes,
// 30 seconds; a quarter rounds up on the 16th of its second month).
DateTime roundDate(const DateTime& value, std::string_view format) {
    const Unit unit = unitOf(format);
    const DateTime start = truncateDate(value, format);
    bool up = false;
    DateTime next = start;
    switch (unit) {
    case Unit::Year:
        up = value.month >= 7;
        next = DateTime{start.year + 1, 1, 1};
        break;
    case Unit::Quarter:
        // May 16th is one month past the quarter's start in April and on day 16, so it rounds up
        // to July 1st; May 15th goes back to April 1st.
        up = value.month - start.month > 1 || (value.month - start.month == 1 && value.day >= 16);
        next = addMonths(start, 3);
        break;
    case Unit::Month:
        up = value.day >= 16;
        next = addMonths(start, 1);
        break;
    case Unit::Day:
        up = value.hour >= 12;
        next = fromSeconds(toSeconds(start) + 86400);
        break;
    case Unit::Hour:
        up = value.minute >= 30;
        next = fromSeconds(toSeconds(start) + 3600);
        break;
    case Unit::Minute:
        up = value.second >= 30;
        next = fromSeconds(toSeconds(start) + 60);
        break;
    }
    return up ? next : start;
}

// ADD_MONTHS: the last day of a month maps to the last day of the result month, and a day that
// the result month lacks becomes its last day.
DateTime addMonths(const DateTime& value, std::int64_t months) {
    // Months are counted in one number so that the year carries by itself: January 2024 plus 1 is
    // 24289, which is year 2024, remainder 1, February.
    const std::int64_t total =
        static_cast<std::int64_t>(value.year) * 12 + (value.month - 1) + months;
    DateTime v = value;
    // Rounds down for a negative total too, which keeps the month between 1 and 12; the year test
    // then refuses the result.
    v.year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    v.month = static_cast<int>(total - static_cast<std::int64_t>(v.year) * 12) + 1;
    if (v.year < 1 || v.year > 9999)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    const int last = daysInMonth(v.year, v.month);
    // January 31st plus one month is February 29th in 2024, and April 30th plus one is May 31st.
    // The time of day is kept.
    if (value.day == daysInMonth(value.year, value.month) || v.day > last)
        v.day = last;
    return v;
}

DateTime lastDay(const DateTime& value) {
    DateTime v = value;
    v.day = daysInMonth(v.year, v.month);
    return v;
}

// MONTHS_BETWEEN: whole months when the days of month are equal or both are month ends,
// otherwise the difference with a 31-day month for the rest (time of day included).
double monthsBetween(const DateTime& a, const DateTime& b) {
    // Negative when a is the earlier date.
    const double months = (a.year - b.year) * 12.0 + (a.month - b.month);
    const bool aLast = a.day == daysInMonth(a.year, a.month);
    const bool bLast = b.day == daysInMonth(b.year, b.month);
    if (a.day == b.day || (aLast && bLast))
        return months;
    const double secondsA = a.day * 86400.0 + a.hour * 3600.0 + a.minute * 60.0 + a.second;
    const double secondsB = b.day * 86400.0 + b.hour * 3600.0 + b.minute * 60.0 + b.second;
    // March 15th against January 20th: 2 months, then (15 - 20) / 31 = -0.161, together about
    // 1.839.
    return months + (secondsA - secondsB) / (31.0 * 86400.0);
}

} // namespace oracle::detail
