#pragma once
// A date and time as the host's framework counts it: days since 1899-12-30 with the time of day
// as the fraction. The database stores dates as text "YYYY-MM-DD HH:MM:SS" (second precision,
// as an Oracle DATE), and this type converts between the two.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace korva {

struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    static DateTime fromCivil(const CivilDateTime& c);
    static DateTime fromDate(int year, int month, int day) { return fromCivil({year, month, day}); }
    // Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS"; nullopt otherwise.
    static std::optional<DateTime> fromIso(std::string_view text);
    // The workstation's local clock.
    static DateTime now();

    constexpr double days() const { return days_; }
    CivilDateTime civil() const;
    // "YYYY-MM-DD HH:MM:SS", rounded to the second (the database form).
    std::string iso() const;
    // Only the date part (time of day dropped).
    DateTime date() const;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    double days_ = 0;
};

bool isValidCivilDate(int year, int month, int day);

} // namespace korva
