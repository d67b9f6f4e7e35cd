/*
 * Turns numbers, dates and variants into display text and parses typed text back, taking
 * separators and date formats from a FormatSettings value. Numbers pass through Decimal, a digit
 * string with an exponent, so rounding and layout work on decimal digits. formatFloat picks a
 * section of the picture, scans it into tokens, renders the digits and lays them out;
 * formatDateTime walks its picture directly and expands composite letters in one nested pass. The
 * try functions answer unreadable text with nullopt, which strToFloat and strToDate turn into an
 * Error. Between calls only the shared settings and a per-thread cache of scanned pictures
 * persist.
 */
#include "FormatSettings.h"

#include "Errors.h"
#include "TextRoutines.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace korva {

// Created on first use and handed out as a mutable reference, so a change made through it is seen
// by each later reader of the shared settings.
FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

// Saves the separator before replacing it, and the destructor puts it back however the scope is
// left, also by an exception. Nested guards rely on being destroyed in reverse order of creation,
// as locals are.
DecimalSeparatorGuard::DecimalSeparatorGuard(char separator)
    : previous_(formatSettings().decimalSeparator) {
    formatSettings().decimalSeparator = separator;
}

DecimalSeparatorGuard::~DecimalSeparatorGuard() {
    formatSettings().decimalSeparator = previous_;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Decimal digits of a double

// A finite value as decimal digits: |value| = 0.d1d2...dn x 10^exponent. The digits have no
// leading or trailing zeros; zero has no digits at all.
struct Decimal {
    std::string digits;
    int exponent = 0;
    bool isZero() const { return digits.empty(); }
};

// The value's magnitude rounded to `significant` digits (the framework's double precision is 15:
// enough to give back the shortest decimal form of every value typed with up to 15 digits).
Decimal toDecimal(double value, int significant = 15) {
    Decimal d;
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buffer[64];
    // The scientific form has one digit before the point, hence a precision of significant - 1.
    // 1234.5 comes out as 1.23450000000000e+03, which leaves the digits 12345 and the exponent 4,
    // read as 0.12345 x 10^4.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int exponent = 0;
    const char* start = text.data() + e + 1;
    // std::from_chars refuses a leading plus sign, which to_chars writes for exponents of zero and
    // above.
    if (*start == '+')
        ++start;
    std::from_chars(start, text.data() + text.size(), exponent);
    d.exponent = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the next digit.
Decimal roundAt(Decimal d, int keep) {
    if (d.isZero() || keep >= static_cast<int>(d.digits.size()))
        return d;
    // The cut lies before the first digit, so the value is too small to round up: 0.04 at no
    // decimals has exponent -1 and becomes zero.
    if (keep < 0)
        return {};
    // keep may be 0 here: 0.6 at no decimals drops its only digit, and the carry below then
    // inserts a 1 and raises the exponent to 1, giving 1.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // The carry runs left through the nines. 9.996 at two decimals keeps 999, turns it into
        // 000, gains a leading 1 and exponent 2, and after trimming is the single digit 1, that is
        // 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
    return d;
}

// The count of kept digits includes those left of the point. 1.005 has the digits 1005 and
// exponent 1, so two decimals keep three digits and the following 5 rounds up to 1.01, although
// the stored double lies slightly below 1.005.
Decimal roundToDecimals(const Decimal& d, int decimals) {
    return roundAt(d, d.exponent + decimals);
}

// Digits left of the decimal point, without leading zeros ("" for values under 1).
std::string integerDigits(const Decimal& d) {
    if (d.exponent <= 0)
        return {};
    const size_t count = static_cast<size_t>(d.exponent);
    std::string out = d.digits.substr(0, count);
    // Puts back the zeros that Decimal trims: 1200 is held as 12 with exponent 4 and needs two
    // more.
    out.append(count - out.size(), '0');
    return out;
}

// Digit `position` (0-based) right of the decimal point.
char fractionDigit(const Decimal& d, int position) {
    // The index is negative for the zeros between the point and the first digit: 0.05 has the
    // digit 5 and exponent -1, so position 0 gives 0 and position 1 gives 5.
    const int index = d.exponent + position;
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<size_t>(index)];
}

// All significant digits right of the decimal point.
std::string fractionDigits(const Decimal& d) {
    std::string out;
    // Not positive for whole numbers, which then yield an empty string: 1200 gives 2 - 4.
    const int count = static_cast<int>(d.digits.size()) - d.exponent;
    for (int i = 0; i < count; ++i)
        out += fractionDigit(d, i);
    return out;
}

std::optional<std::string> nonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// FormatFloat pictures

enum class Piece { Literal, IntDigit, DecimalPoint, FracDigit, Exponent };

// Digit tokens carry no text, because the digits come from a Rendering; that keeps a scanned
// picture independent of the value and fit for reuse.
struct Token {
    Piece piece;
    std::string text;        // Literal
    char letter = 'E';       // Exponent: 'E' or 'e' as written
    bool alwaysSign = false; // Exponent: "E+" shows '+', "E-" only '-'
    int exponentDigits = 0;  // Exponent: minimum digits
};

// One section of a picture, scanned once.
struct Picture {
    std::vector<Token> tokens;
    int intPlaceholders = 0;
    int intRequired = 0; // placeholders from the first '0' up to the decimal point
    int fracPlaceholders = 0;
    int fracRequired = 0; // placeholders up to the last '0' after the decimal point
    bool thousands = false;
    bool scientific = false;
    bool hasDecimalPoint = false;
    bool hasPlaceholders() const { return intPlaceholders + fracPlaceholders > 0; }
};

// Splits at ';' outside quoted text.

Picture scanPicture(std::string_view section) {
    // Expects one section, already cut out by splitPictureSections. "#,##0.00" gives four integer
    // placeholders of which one is required, two required fraction digits, and grouping.
    Picture p;
    int firstIntZero = -1;
    auto literal = [&](std::string_view text) {
        if (!p.tokens.empty() && p.tokens.back().piece == Piece::Literal)
            p.tokens.back().text += text;
        else
            p.tokens.push_back({Piece::Literal, std::string(text)});
    };
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\'' || c == '"') {
            const size_t end = section.find(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const size_t stop = end == std::string_view::npos ? section.size() : end;
            literal(section.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '0' || c == '#') {
            if (!p.hasDecimalPoint) {
                if (c == '0' && firstIntZero < 0)
                    firstIntZero = p.intPlaceholders;
                ++p.intPlaceholders;
                p.tokens.push_back({Piece::IntDigit, {}});
            } else {
                ++p.fracPlaceholders;
                if (c == '0')
                    p.fracRequired = p.fracPlaceholders;
                p.tokens.push_back({Piece::FracDigit, {}});
            }
        } else if (c == '.') {
            if (!p.hasDecimalPoint) {
                p.hasDecimalPoint = true;
                p.tokens.push_back({Piece::DecimalPoint, {}});
            }
        } else if (c == ',') {
            // A comma leaves no token: its position does not matter, since grouping is counted
            // from the units digit when the digits are written.
            p.thousands = true;
        } else if ((c == 'E' || c == 'e') && !p.scientific && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            // An E starts an exponent only when a sign follows it; otherwise it is literal text.
            // Up to four zeros after the sign set the minimum width, and the --i makes up for the
            // loop's own step.
            p.scientific = true;
            Token t{Piece::Exponent, {}, c, section[i + 1] == '+'};
            i += 2;
            while (i < section.size() && section[i] == '0' && t.exponentDigits < 4) {
                ++t.exponentDigits;
                ++i;
            }
            --i;
            p.tokens.push_back(t);
        } else {
            literal(section.substr(i, 1));
        }
    }
    p.intRequired = firstIntZero < 0 ? 0 : p.intPlaceholders - firstIntZero;
    return p;
}

// The pictures of a run are few and used for every value: each is scanned once per thread.
std::shared_ptr<const Picture> cachedPicture(std::string_view section) {
    // Being per thread, the list needs no lock. The section text is copied as the key because the
    // view points into the caller's picture. The shared_ptr keeps a picture alive after it is
    // evicted, which formatFloat needs when it holds one section while fetching another.
    thread_local std::vector<std::pair<std::string, std::shared_ptr<const Picture>>> pictures;
    for (const auto& [text, picture] : pictures)
        if (text == section)
            return picture;
    // The entry added first goes first, however often it was used.
    if (pictures.size() >= 32)
        pictures.erase(pictures.begin());
    auto picture = std::make_shared<const Picture>(scanPicture(section));
    pictures.emplace_back(std::string(section), picture);
    return picture;
}

// The digits a picture shows for one value.
struct Rendering {
    std::string intDigits;
    std::string fracDigits;
    int exponent = 0; // scientific only
    bool zero = false;
};

// Works on the magnitude only; the sign is decided in formatFloat. The result depends on the
// picture's placeholder counts, so it must be laid out with the same picture.
Rendering render(const Picture& p, double value) {
    Rendering r;
    const Decimal exact = toDecimal(value);
    if (p.scientific) {
        // 12345 in "0.00E+00" keeps three digits, 123 with exponent 5. One digit stands before the
        // point, so the exponent shown is 5 - 1 and the text is 1.23E+04.
        const int significant = std::max(1, p.intPlaceholders + p.fracPlaceholders);
        const Decimal d = roundAt(exact, significant);
        r.zero = d.isZero();
        // Zero has no digits to place, so the exponent stays 0 and only the required integer
        // places are filled.
        if (r.zero) {
            r.intDigits.assign(static_cast<size_t>(p.intRequired), '0');
        } else {
            r.exponent = d.exponent - p.intPlaceholders;
            r.intDigits = d.digits.substr(0, static_cast<size_t>(p.intPlaceholders));
            r.intDigits.append(static_cast<size_t>(p.intPlaceholders) - r.intDigits.size(), '0');
        }
        for (int i = 0; i < p.fracPlaceholders; ++i) {
            const size_t index = static_cast<size_t>(p.intPlaceholders + i);
            r.fracDigits += index < d.digits.size() ? d.digits[index] : '0';
        }
    } else {
        const Decimal d = roundToDecimals(exact, p.fracPlaceholders);
        r.zero = d.isZero();
        r.intDigits = integerDigits(d);
        // Only required places are padded: 5 in "000" becomes 005, while 0.5 in "#.0" keeps no
        // integer digit at all.
        if (static_cast<int>(r.intDigits.size()) < p.intRequired)
            r.intDigits.insert(0, static_cast<size_t>(p.intRequired) - r.intDigits.size(), '0');
        for (int i = 0; i < p.fracPlaceholders; ++i)
            r.fracDigits += fractionDigit(d, i);
    }
    // Optional places lose their trailing zeros: 1.5 in "0.0##" renders the fraction 500 and keeps
    // 5, stopping at the one required place.
    while (static_cast<int>(r.fracDigits.size()) > p.fracRequired && r.fracDigits.back() == '0')
        r.fracDigits.pop_back();
    return r;
}

std::string applyPicture(const Picture& p, const Rendering& r, bool minus,
                         const FormatSettings& settings) {
    // The sign goes ahead of everything, including literal text at the start of the picture.
    std::string out = minus ? "-" : "";
    const int n = static_cast<int>(r.intDigits.size());
    const bool group = p.thousands && !p.scientific;
    auto emitDigit = [&](int k) {
        out += r.intDigits[static_cast<size_t>(k)];
        // A separator follows a digit when a multiple of three digits is still to come: in 1234
        // the first digit has three after it, the others two, one and none.
        const int remaining = n - 1 - k;
        if (group && remaining > 0 && remaining % 3 == 0)
            out += settings.thousandSeparator;
    };
    // Digits beyond the integer placeholders come out at the first one (or at the decimal point
    // when the picture has no integer placeholder).
    auto emitExcess = [&] {
        for (int k = 0; k < n - p.intPlaceholders; ++k)
            emitDigit(k);
    };
    int intIndex = 0;
    int fracIndex = 0;
    for (const Token& t : p.tokens) {
        switch (t.piece) {
        case Piece::Literal:
            out += t.text;
            break;
        case Piece::IntDigit: {
            if (intIndex == 0)
                emitExcess();
            // Aligns the digits to the right. 1234 in "0.00" writes three excess digits first and
            // then k = 0 - (1 - 4) = 3, the last one. 5 in "##0" gives k = -2, -1 and 0, so the
            // first two placeholders print nothing.
            const int k = intIndex - (p.intPlaceholders - n);
            if (k >= 0)
                emitDigit(k);
            ++intIndex;
            break;
        }
        case Piece::DecimalPoint:
            if (p.intPlaceholders == 0)
                emitExcess();
            // The separator depends on the digits left after trimming, not on the picture alone: 5
            // in "0.##" is written as 5 without a separator.
            if (!r.fracDigits.empty())
                out += settings.decimalSeparator;
            break;
        case Piece::FracDigit:
            if (fracIndex < static_cast<int>(r.fracDigits.size()))
                out += r.fracDigits[static_cast<size_t>(fracIndex)];
            ++fracIndex;
            break;
        case Piece::Exponent: {
            out += t.letter;
            if (r.exponent < 0)
                out += '-';
            else if (t.alwaysSign)
                out += '+';
            std::string digits = std::to_string(std::abs(r.exponent));
            if (static_cast<int>(digits.size()) < t.exponentDigits)
                digits.insert(0, static_cast<size_t>(t.exponentDigits) - digits.size(), '0');
            out += digits;
            break;
        }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dates

constexpr const char* kShortDayNames[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
constexpr const char* kLongDayNames[] = {"domingo",      "segunda-feira", "terça-feira",
                                         "quarta-feira", "quinta-feira",  "sexta-feira",
                                         "sábado"};
constexpr const char* kShortMonthNames[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                            "jul", "ago", "set", "out", "nov", "dez"};
constexpr const char* kLongMonthNames[] = {"janeiro",  "fevereiro", "março",    "abril",
                                           "maio",     "junho",     "julho",    "agosto",
                                           "setembro", "outubro",   "novembro", "dezembro"};
// The words are quoted so that their letters are not read as fields; an unquoted d would print the
// day. 2024-03-05 gives "terça-feira, 5 de março de 2024".
constexpr const char* kLongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";

// width is a minimum: shorter values get leading zeros, longer ones are not cut.
std::string number(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

// 0 = Sunday; day 0 (1899-12-30) was a Saturday.
int weekDay(DateTime value) {
    const long long day = static_cast<long long>(std::floor(value.days()));
    // The second modulo keeps the index within 0 to 6 for days before 1899-12-30, where % gives
    // negative results: day 0 gives 6, day 1 gives 0 and day -8 gives 5.
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

bool hasTimeOfDay(DateTime value) {
    const CivilDateTime c = value.civil();
    return c.hour != 0 || c.minute != 0 || c.second != 0 || c.millisecond != 0;
}

// A run of the same letter, in either case, is one field whose length selects the form. Composite
// fields call this function again with depth 1, where they print nothing; without that limit a
// short date format containing "c" or "ddddd" would recurse without end.
void appendDateTime(std::string& out, std::string_view picture, DateTime value,
                    const FormatSettings& settings, int depth) {
    const CivilDateTime c = value.civil();
    char lastLetter = 0;
    for (size_t i = 0; i < picture.size();) {
        const char raw = picture[i];
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        if (raw == '\'' || raw == '"') {
            const size_t end = picture.find(raw, i + 1);
            const size_t stop = end == std::string_view::npos ? picture.size() : end;
            out.append(picture.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        size_t count = 1;
        while (i + count < picture.size() &&
               std::toupper(static_cast<unsigned char>(picture[i + count])) == upper)
            ++count;
        bool consumed = true;
        switch (upper) {
        case 'D':
            if (count == 1 || count == 2)
                out += number(c.day, static_cast<int>(count));
            else if (count == 3)
                out += kShortDayNames[weekDay(value)];
            else if (count == 4)
                out += kLongDayNames[weekDay(value)];
            else if (depth == 0)
                appendDateTime(out, count == 5 ? settings.shortDateFormat : kLongDateFormat, value,
                               settings, depth + 1);
            break;
        case 'M':
            // After an hour field M means minutes. lastLetter changes only on fields, so the colon
            // in "hh:mm" does not break the link, whereas the last field of "hh:nn mm" follows N
            // and prints the month.
            if (lastLetter == 'H')
                out += number(c.minute, count > 1 ? 2 : 1);
            else if (count <= 2)
                out += number(c.month, static_cast<int>(count));
            else
                out += (count == 3 ? kShortMonthNames : kLongMonthNames)[c.month - 1];
            break;
        case 'Y':
            // One or two letters give the last two digits, three or more the full year, so 2005 is
            // 05 or 2005.
            out += count <= 2 ? number(c.year % 100, 2) : number(c.year, 4);
            break;
        case 'H':
            out += number(c.hour, count > 1 ? 2 : 1);
            break;
        case 'N':
            out += number(c.minute, count > 1 ? 2 : 1);
            break;
        case 'S':
            out += number(c.second, count > 1 ? 2 : 1);
            break;
        case 'Z':
            out += number(c.millisecond, count > 1 ? 3 : 1);
            break;
        case 'T':
            if (depth == 0)
                appendDateTime(out, count == 1 ? "hh:nn" : settings.longTimeFormat, value, settings,
                               depth + 1);
            break;
        case 'C':
            if (depth == 0) {
                appendDateTime(out, settings.shortDateFormat, value, settings, depth + 1);
                // A value at exactly midnight shows the date alone, which is how pure dates come
                // out of dateTimeToStr and variantToStr.
                if (hasTimeOfDay(value)) {
                    out += ' ';
                    appendDateTime(out, settings.longTimeFormat, value, settings, depth + 1);
                }
            }
            break;
        default:
            consumed = false;
        }
        if (consumed) {
            lastLetter = upper;
            i += count;
            continue;
        }
        // Outside quotes these two characters stand for the configured separators, so "dd/mm"
        // prints a dash if dateSeparator is one.
        if (raw == '/')
            out += settings.dateSeparator;
        else if (raw == ':')
            out += settings.timeSeparator;
        else
            out += raw;
        ++i;
    }
}

// Two-digit years fall within fifty years of the current one.
int expandTwoDigitYear(int year) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // With 2024 as the current year the pivot is 1974 and the century added is 1900: 80 becomes
    // 1980, while 30 becomes 1930, falls below the pivot and moves to 2030. The window runs from
    // 1974 to 2073.
    const int pivot = local.tm_year + 1900 - 50;
    year += pivot / 100 * 100;
    if (year < pivot)
        year += 100;
    return year;
}

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

} // namespace

std::string floatToStr(double value, const FormatSettings& settings) {
    // A whole number of up to 15 digits (keys, counts: most values written) is its integer;
    // the general path below gives the same text for it.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return std::to_string(static_cast<std::int64_t>(value));
    if (auto text = nonFiniteText(value))
        return *text;
    const Decimal d = toDecimal(value);
    if (d.isZero())
        return "0";
    std::string out = value < 0 ? "-" : "";
    // Plain notation covers magnitudes from 0.0001 up to, but not including, 10^15. 0.00012 has
    // exponent -3 and stays plain; 0.000012 has -4 and is written as 1.2E-5, with the configured
    // separator.
    if (d.exponent > 15 || d.exponent < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += settings.decimalSeparator;
            out.append(d.digits, 1);
        }
        const int exponent = d.exponent - 1;
        out += 'E';
        if (exponent < 0)
            out += '-';
        out += std::to_string(std::abs(exponent));
        return out;
    }
    const std::string whole = integerDigits(d);
    out += whole.empty() ? "0" : whole;
    const std::string fraction = fractionDigits(d);
    if (!fraction.empty()) {
        out += settings.decimalSeparator;
        out += fraction;
    }
    return out;
}

std::string formatFloat(std::string_view picture, double value, const FormatSettings& settings) {
    if (picture.empty() || !std::isfinite(value))
        return floatToStr(value, settings);
    const auto sections = splitPictureSections(picture);
    // A section that is absent and one that is empty count alike, so "0.00;;'nil'" still shows
    // negative values through the first section.
    auto own = [&](size_t index) -> std::optional<std::string_view> {
        if (index < sections.size() && !sections[index].empty())
            return sections[index];
        return std::nullopt;
    };
    const size_t wanted = value > 0 ? 0 : value < 0 ? 1 : 2;
    const auto section = own(wanted);
    // sections[0] exists even for a picture without ';', because splitPictureSections returns at
    // least one entry.
    const std::string_view chosen = section ? *section : sections[0];
    if (chosen.empty())
        return floatToStr(value, settings);
    const auto scanned = cachedPicture(chosen);
    const Picture& p = *scanned;
    const Rendering r = render(p, value);
    // A value that rounds to zero takes the zero section when there is one.
    if (r.zero && wanted != 2) {
        if (const auto zeroSection = own(2)) {
            const auto zero = cachedPicture(*zeroSection);
            const Picture& z = *zero;
            return applyPicture(z, render(z, 0.0), false, settings);
        }
    }
    // The first section shows a minus sign itself; a negative section carries its own.
    const bool minus = value < 0 && !section && !r.zero && p.hasPlaceholders();
    return applyPicture(p, r, minus, settings);
}

// Rewrites the text with '.' as separator for std::from_chars, checking the grammar on the way.
// Thousand separators are not accepted: with ',' as decimal separator "1,5" is 1.5, but "1.234,5"
// stops at the dot and gives nullopt.
std::optional<double> tryStrToFloat(std::string_view text, const FormatSettings& settings) {
    text = Trim(text);
    std::string plain;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    int digits = 0;
    bool separatorSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++digits;
        } else if (c == settings.decimalSeparator && !separatorSeen) {
            plain += '.';
            separatorSeen = true;
        } else {
            break;
        }
    }
    // Covers empty text, a lone sign and a lone separator; ",5" and "5," each have a digit and go
    // on.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int exponentDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++exponentDigits)
            plain += text[i];
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    const char* begin = plain.data();
    // std::from_chars takes a leading minus but not a plus.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, plain.data() + plain.size(), value);
    // A number outside the range of a double, such as 1E999, is reported through ec and refused
    // here.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

double strToFloat(std::string_view text, const FormatSettings& settings) {
    if (auto value = tryStrToFloat(text, settings))
        return *value;
    throw Error("'" + std::string(text) + "' não é um número válido");
}

std::string formatDateTime(std::string_view picture, DateTime value,
                           const FormatSettings& settings) {
    std::string out;
    appendDateTime(out, picture.empty() ? std::string_view("c") : picture, value, settings, 0);
    return out;
}

std::string dateToStr(DateTime value, const FormatSettings& settings) {
    return formatDateTime(settings.shortDateFormat, value, settings);
}

std::string dateTimeToStr(DateTime value, const FormatSettings& settings) {
    return formatDateTime("c", value, settings);
}

std::optional<DateTime> tryStrToDate(std::string_view text, const FormatSettings& settings) {
    // The order of day, month and year follows the short date format.
    std::string order;
    // Takes the first appearance of each letter, so "dd/mm/yyyy" gives DMY and "yyyy-mm-dd" gives
    // YMD. A format lacking one of the three falls back to DMY.
    for (char c : settings.shortDateFormat) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if ((upper == 'D' || upper == 'M' || upper == 'Y') &&
            order.find(upper) == std::string::npos)
            order += upper;
    }
    if (order.size() != 3)
        order = "DMY";

    text = Trim(text);
    std::vector<std::pair<int, int>> parts; // value, digit count
    size_t i = 0;
    while (true) {
        int value = 0;
        int count = 0;
        // Reading stops at a fifth digit, which bounds the value and lets the check below refuse
        // the number.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && count < 5) {
            value = value * 10 + (text[i++] - '0');
            ++count;
        }
        if (count == 0 || count > 4)
            return std::nullopt;
        parts.emplace_back(value, count);
        if (i == text.size())
            break;
        // Any other character, a space before a time of day included, makes the text invalid. A
        // trailing separator fails on the next turn, where no digit is found.
        if (text[i] != settings.dateSeparator || parts.size() == 3)
            return std::nullopt;
        ++i;
    }
    if (parts.size() < 2)
        return std::nullopt;

    int day = 0, month = 0, year = currentYear();
    bool twoDigitYear = false;
    size_t next = 0;
    for (char field : order) {
        // Skipping the year keeps next within the two parts: under YMD, "3/5" is read as month 3
        // and day 5.
        if (field == 'Y' && parts.size() == 2)
            continue; // no year given: the current one
        const auto [value, count] = parts[next++];
        if (field == 'D')
            day = value;
        else if (field == 'M')
            month = value;
        else {
            year = value;
            // The typed length decides, not the value: "05" is expanded to a nearby century, while
            // "005" stays year 5.
            twoDigitYear = count <= 2;
        }
    }
    if (twoDigitYear)
        year = expandTwoDigitYear(year);
    if (year < 1 || !isValidCivilDate(year, month, day))
        return std::nullopt;
    return DateTime::fromDate(year, month, day);
}

DateTime strToDate(std::string_view text, const FormatSettings& settings) {
    if (auto value = tryStrToDate(text, settings))
        return *value;
    throw Error("'" + std::string(text) + "' não é uma data válida");
}

// Null becomes empty text, the same as an empty string, so the two cannot be told apart in the
// result. Numbers and dates follow settings; the words for booleans are fixed.
std::string variantToStr(const Variant& value, const FormatSettings& settings) {
    switch (value.type()) {
    case Variant::Type::Null:
        return {};
    case Variant::Type::Bool:
        return value.get<bool>() ? "True" : "False";
    case Variant::Type::Int32:
        return std::to_string(value.get<std::int32_t>());
    case Variant::Type::Int64:
        return std::to_string(value.get<std::int64_t>());
    case Variant::Type::Double:
        return floatToStr(value.get<double>(), settings);
    case Variant::Type::String:
        return value.get<std::string>();
    case Variant::Type::Date:
        return dateTimeToStr(value.get<DateTime>(), settings);
    case Variant::Type::Blob: {
        const Blob& bytes = value.get<Blob>();
        // The bytes are copied unchanged, without any conversion of the character set.
        return std::string(bytes.begin(), bytes.end());
    }
    }
    return {};
}

// The views point into picture, which must outlive them. Quotes stay in the sections for
// scanPicture to interpret, and a quote ends only at the same character, so "0;'a;b'" has two
// sections.
std::vector<std::string_view> splitPictureSections(std::string_view picture) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(picture.substr(start, i - start));
            start = i + 1;
        }
    }
    // The remainder is added even when empty, so the result has at least one entry and "0;" has
    // two.
    sections.push_back(picture.substr(start));
    return sections;
}

} // namespace korva
