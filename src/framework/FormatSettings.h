#pragma once
// The library-wide format settings (the host framework's regional settings): short date format,
// decimal and thousands separators, long time format. Brazilian regional defaults. The route
// importers switch the decimal separator while reading a file (DecimalSeparatorGuard restores it
// on every path). Conversions below follow the host framework's routines of the same purpose.
#include "DateTime.h"
#include "Variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longTimeFormat = "hh:nn:ss";
};

// The one library-wide instance.
FormatSettings& formatSettings();

// Sets the decimal separator for its lifetime and restores the previous one afterwards.
class DecimalSeparatorGuard {
public:
    explicit DecimalSeparatorGuard(char separator);
    ~DecimalSeparatorGuard();
    DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
    DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

private:
    char previous_;
};

// FloatToStr: shortest general form with up to 15 significant digits, the settings' decimal
// separator, no thousands separator ("1234,5", "0,1", "1E20").
std::string floatToStr(double value, const FormatSettings& settings = formatSettings());
// FormatFloat with the framework's picture language ("0", "#", ".", ",", "E+00", sections ";"):
// "." in the picture is the decimal separator and "," the thousands separator of the settings.
std::string formatFloat(std::string_view picture, double value,
                        const FormatSettings& settings = formatSettings());
// The sections of a FormatFloat picture, split at the ';' outside quoted text.
std::vector<std::string_view> splitPictureSections(std::string_view picture);
// StrToFloat / TryStrToFloat with the settings' decimal separator (blanks around allowed).
std::optional<double> tryStrToFloat(std::string_view text,
                                    const FormatSettings& settings = formatSettings());
double strToFloat(std::string_view text, const FormatSettings& settings = formatSettings());

// FormatDateTime pictures: d dd m mm yy yyyy h hh n nn s ss z zzz / : and quoted text.
std::string formatDateTime(std::string_view picture, DateTime value,
                           const FormatSettings& settings = formatSettings());
std::string dateToStr(DateTime value, const FormatSettings& settings = formatSettings());
// Date and, when the time of day is not midnight, the long time.
std::string dateTimeToStr(DateTime value, const FormatSettings& settings = formatSettings());
std::optional<DateTime> tryStrToDate(std::string_view text,
                                     const FormatSettings& settings = formatSettings());
DateTime strToDate(std::string_view text, const FormatSettings& settings = formatSettings());

// VarToStr: a value as text with the settings (Null as "", booleans "True"/"False", integers in
// decimal, floats as floatToStr, dates as dateTimeToStr, text as it is, a blob's bytes as they
// are).
std::string variantToStr(const Variant& value, const FormatSettings& settings = formatSettings());

} // namespace korva
