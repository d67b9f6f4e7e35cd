/*
 * Converts between calendar dates, ISO text and a day number whose whole part counts days since
 * 1899-12-30 and whose fraction is the time of day. daysFromCivil and civilFromDays do the
 * calendar arithmetic relative to 1970, and kEpochOffset shifts between the two origins. The other
 * conversions go through fromCivil and civil, so rounding to milliseconds happens in one place.
 */
#include "DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace korva {
namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after H. Hinnant.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, 1 April 31, 1 January 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01, era 4 and doe 135080 give 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. For z = 0, doe is 135080, yoe 369, doy 306 and mp 10, which leads
// back to 1 January 1970.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365; the last one matters only on
    // the final day of an era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

constexpr long long kEpochOffset = 25569; // 1970-01-01 as a day number since 1899-12-30

} // namespace

bool isValidCivilDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = kDays[month - 1];
    // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 does
    // not.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        last = 29;
    return day <= last;
}

DateTime DateTime::fromCivil(const CivilDateTime& c) {
    const long long day =
        daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) +
        kEpochOffset;
    // 06:00 becomes 0.25, so 1970-01-01 06:00 is 25569.25.
    const double fraction =
        (c.hour * 3600000.0 + c.minute * 60000.0 + c.second * 1000.0 + c.millisecond) / 86400000.0;
    // Before 1899-12-30 the framework counts the fraction away from zero.
    return DateTime(day >= 0 ? day + fraction : day - fraction);
}

CivilDateTime DateTime::civil() const {
    CivilDateTime c;
    double whole = std::trunc(days_);
    double fraction = std::fabs(days_ - whole);
    // Rounding can reach a full 86400000 ms, which would read as hour 24; the test below moves it
    // into the day instead.
    long long ms = std::llround(fraction * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += days_ >= 0 ? 1 : -1;
    }
    civilFromDays(static_cast<long long>(whole) - kEpochOffset, c.year, c.month, c.day);
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

std::string DateTime::iso() const {
    // Round to the whole second first so 23:59:59.6 becomes the next day.
    const double secs = std::round(days_ * 86400.0);
    CivilDateTime c = DateTime(secs / 86400.0).civil();
    if (c.millisecond >= 500) {
        c.millisecond = 0;
        c = DateTime::fromCivil({c.year, c.month, c.day, c.hour, c.minute, c.second + 1}).civil();
    }
    // put writes only the low four digits and cannot show a sign, so such years are formatted by
    // snprintf.
    if (c.year < 0 || c.year > 9999) { // outside the four digits of the usual form
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month,
                      c.day, c.hour, c.minute, c.second);
        return buffer;
    }
    // Bound for every date value sent to the database: written digit by digit.
    std::string text = "0000-00-00 00:00:00";
    // Fills from right to left, end being the index of the last digit: put(6, 5, 2) writes "05" at
    // 5 and 6.
    const auto put = [&text](std::size_t end, int value, int digits) {
        for (int i = 0; i < digits; ++i, value /= 10)
            text[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(3, c.year, 4);
    put(6, c.month, 2);
    put(9, c.day, 2);
    put(12, c.hour, 2);
    put(15, c.minute, 2);
    put(18, c.second, 2);
    return text;
}

DateTime DateTime::date() const {
    // Uses civil() so that the day agrees with its rounding.
    const CivilDateTime c = civil();
    return fromDate(c.year, c.month, c.day);
}

// Takes exactly "2024-05-01" or "2024-05-01 08:30:00", with a blank or T between; fractions and
// zone suffixes give nullopt.
std::optional<DateTime> DateTime::fromIso(std::string_view t) {
    auto digits = [&](size_t pos, size_t count, int& out) {
        if (pos + count > t.size())
            return false;
        out = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    CivilDateTime c;
    // The length test comes first because it guards t[4] and t[7].
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !digits(0, 4, c.year) ||
        !digits(5, 2, c.month) || !digits(8, 2, c.day) || !isValidCivilDate(c.year, c.month, c.day))
        return std::nullopt;
    if (t.size() > 10) {
        if (t.size() != 19 || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':' ||
            !digits(11, 2, c.hour) || !digits(14, 2, c.minute) || !digits(17, 2, c.second) ||
            c.hour > 23 || c.minute > 59 || c.second > 59)
            return std::nullopt;
    }
    return fromCivil(c);
}

DateTime DateTime::now() {
    using namespace std::chrono;
    const auto nowPoint = system_clock::now();
    const std::time_t t = system_clock::to_time_t(nowPoint);
    std::tm local{};
    localtime_r(&t, &local);
    // Zone offsets are whole seconds, so the milliseconds of the epoch time also hold for local
    // time.
    const int ms =
        static_cast<int>(duration_cast<milliseconds>(nowPoint.time_since_epoch()).count() % 1000);
    return fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, ms});
}

} // namespace korva
