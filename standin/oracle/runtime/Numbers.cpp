// Oracle NUMBER semantics: decimal results to 15 significant digits, exact integers, decimal
// rounding half away from zero.
#include "Numbers.h"

#include "Values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace oracle::detail {
namespace {

constexpr int kSignificantDigits = 15;
constexpr double kTwoPow63 = 9223372036854775808.0;

bool fitsInt64(double value) {
    return value >= -kTwoPow63 && value < kTwoPow63;
}

[[noreturn]] void overflow() {
    fail("ORA-01426: numeric overflow");
}

constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestPower = 22;

// The powers of ten from 1e-7 to 1e15 as doubles, for floor(log10(x)) by comparison.
constexpr double kExponentSteps[] = {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                     1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                     1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kSmallestExponent = -7;

// floor(log10(magnitude)) for magnitude in [1e-7, 1e15): estimated from the binary exponent
// (floor(e2 * log10(2)) as (e2 * 1233) >> 12, exact in this range) and settled by one comparison
// with the next power of ten. Next to a power of ten (exact tells which) log10 itself decides, as
// its rounding may put the value on either side.
int decimalExponent(double magnitude, bool& exact) {
    const int binary =
        static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
    int index = std::max(0, ((binary * 1233) >> 12) - kSmallestExponent);
    if (magnitude >= kExponentSteps[index + 1])
        ++index;
    const double below = kExponentSteps[index];
    const double above = kExponentSteps[index + 1];
    constexpr double kNear = 1e-12;
    exact = magnitude - below > below * kNear && above - magnitude > above * kNear;
    if (!exact)
        return static_cast<int>(std::floor(std::log10(magnitude)));
    return kSmallestExponent + index;
}

// x to 15 significant digits. In the usual range the digits are an integer below 2^53 scaled by
// an exact power of ten, so one multiplication and one division do it; elsewhere the decimal
// text does.
double roundToSignificantDigits(double x) {
    const double magnitude = std::fabs(x);
    if (magnitude >= 1e-7 && magnitude < 1e15) {
        bool exact = false;
        int shift = kSignificantDigits - 1 - decimalExponent(magnitude, exact);
        // From log10 the exponent may be one off next to a power of ten.
        // (With shift -1, |x| < 1e15 makes |x| * 10^-1 < 1e14.)
        if (!exact && shift < kLargestPower && (shift < 0 || magnitude * kPowers[shift] < 1e14))
            ++shift;
        if (!exact && shift > 0 && shift <= kLargestPower && magnitude * kPowers[shift] >= 1e15)
            --shift;
        if (shift >= 0 && shift <= kLargestPower)
            return std::round(x * kPowers[shift]) / kPowers[shift];
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, x);
    return std::strtod(buffer, nullptr);
}

constexpr std::uint64_t kIntegerPowers[] = {1ULL,
                                            10ULL,
                                            100ULL,
                                            1000ULL,
                                            10000ULL,
                                            100000ULL,
                                            1000000ULL,
                                            10000000ULL,
                                            100000000ULL,
                                            1000000000ULL,
                                            10000000000ULL,
                                            100000000000ULL,
                                            1000000000000ULL,
                                            10000000000000ULL,
                                            100000000000000ULL,
                                            1000000000000000ULL,
                                            10000000000000000ULL,
                                            100000000000000000ULL,
                                            1000000000000000000ULL,
                                            10000000000000000000ULL};
constexpr int kLargestIntegerPower = 19;

// The integer k when x is the double nearest to k / 1000 with 0 < |k| < 1e14: a value of at
// most three decimals below 1e11 (a price, a weight, 12.5 * 3). Its 15 significant digits are
// those of k / 1000 (x is within 2^-53 of it, relatively, and k has at most 14 digits), so the
// general path gives back x itself, and rounding it is rounding k.
std::optional<std::int64_t> thousandths(double x) {
    const double magnitude = std::fabs(x);
    if (!(magnitude >= 1e-3 && magnitude < 1e11))
        return std::nullopt;
    // k rounded half away from zero; when that picks a wrong k the test below fails.
    const double scaled = x * 1000;
    const auto k = static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (static_cast<double>(k) / 1000 != x)
        return std::nullopt;
    return k;
}

} // namespace

Number Number::of(double value) {
    if (!std::isfinite(value))
        overflow();
    // Exact integers below 2^53 need no normalisation (the cast truncates, as trunc would).
    if (std::fabs(value) < 9007199254740992.0) {
        const auto integral = static_cast<std::int64_t>(value);
        if (static_cast<double>(integral) == value)
            return Number::of(integral);
        // Short decimals are their own 15 digits (not integral: k is no multiple of 1000).
        if (thousandths(value))
            return {false, 0, value};
    }
    const double normalised = roundToSignificantDigits(value);
    if (normalised == std::trunc(normalised) && fitsInt64(normalised))
        return Number::of(static_cast<std::int64_t>(normalised));
    return {false, 0, normalised == 0 ? 0.0 : normalised};
}

SqlValue Number::value() const {
    if (isInteger)
        return integer;
    return real;
}

int compare(const Number& a, const Number& b) {
    if (a.isInteger && b.isInteger)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    const double x = a.asDouble();
    const double y = b.asDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

Number add(const Number& a, const Number& b) {
    std::int64_t result = 0;
    if (a.isInteger && b.isInteger && !__builtin_add_overflow(a.integer, b.integer, &result))
        return Number::of(result);
    return Number::of(a.asDouble() + b.asDouble());
}

Number subtract(const Number& a, const Number& b) {
    std::int64_t result = 0;
    if (a.isInteger && b.isInteger && !__builtin_sub_overflow(a.integer, b.integer, &result))
        return Number::of(result);
    return Number::of(a.asDouble() - b.asDouble());
}

Number multiply(const Number& a, const Number& b) {
    std::int64_t result = 0;
    if (a.isInteger && b.isInteger && !__builtin_mul_overflow(a.integer, b.integer, &result))
        return Number::of(result);
    return Number::of(a.asDouble() * b.asDouble());
}

// Integer operands never truncate: 7 / 2 = 3.5.
Number divide(const Number& a, const Number& b) {
    if (b.isZero())
        fail("ORA-01476: divisor is equal to zero");
    if (a.isInteger && b.isInteger &&
        !(a.integer == std::numeric_limits<std::int64_t>::min() && b.integer == -1)) {
        if (a.integer % b.integer == 0)
            return Number::of(a.integer / b.integer);
    }
    return Number::of(a.asDouble() / b.asDouble());
}

Number negate(const Number& a) {
    if (a.isInteger && a.integer != std::numeric_limits<std::int64_t>::min())
        return Number::of(-a.integer);
    return Number::of(-a.asDouble());
}

Decimal Decimal::of(const Number& number) {
    Decimal d;
    if (number.isInteger) {
        std::uint64_t magnitude =
            number.integer < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(number.integer)
                               : static_cast<std::uint64_t>(number.integer);
        d.negative = number.integer < 0;
        d.digits = std::to_string(magnitude);
        d.point = static_cast<int>(d.digits.size());
    } else {
        if (number.real == 0)
            return d;
        // The value to 15 significant digits, correctly rounded as printf's "%.14e" writes it
        // (d.ddddddddddddddde±x), at a fraction of its cost.
        char buffer[40];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, number.real,
                                           std::chars_format::scientific, kSignificantDigits - 1);
        *written.ptr = '\0';
        const char* p = buffer;
        if (*p == '-') {
            d.negative = true;
            ++p;
        }
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                d.digits.push_back(*p);
        const int exponent = std::atoi(p + 1);
        d.point = exponent + 1;
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.point = 0;
    }
    return d;
}

void Decimal::round(int decimals) {
    const long keep = static_cast<long>(point) + decimals;
    if (keep >= static_cast<long>(digits.size()))
        return;
    if (keep < 0) {
        *this = Decimal{};
        return;
    }
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        *this = Decimal{};
}

void Decimal::truncate(int decimals) {
    const long keep = static_cast<long>(point) + decimals;
    if (keep >= static_cast<long>(digits.size()))
        return;
    if (keep <= 0) {
        *this = Decimal{};
        return;
    }
    digits.resize(static_cast<std::size_t>(keep));
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        *this = Decimal{};
}

std::string Decimal::integerDigits() const {
    if (point <= 0 || digits.empty())
        return {};
    std::string result = digits.substr(0, static_cast<std::size_t>(point));
    result.append(static_cast<std::size_t>(point) - result.size(), '0');
    return result;
}

std::string Decimal::fractionDigits(int count) const {
    std::string result;
    for (int i = 0; i < count; ++i) {
        const long index = static_cast<long>(point) + i;
        result.push_back(index >= 0 && index < static_cast<long>(digits.size())
                             ? digits[static_cast<std::size_t>(index)]
                             : '0');
    }
    return result;
}

Number Decimal::toNumber() const {
    if (digits.empty())
        return Number::of(std::int64_t{0});
    if (point >= static_cast<int>(digits.size()) && point <= 18) {
        // Integral and below 10^18: exact as an integer.
        std::int64_t value = 0;
        for (char digit : digits)
            value = value * 10 + (digit - '0');
        for (int i = static_cast<int>(digits.size()); i < point; ++i)
            value *= 10;
        return Number::of(negative ? -value : value);
    }
    if (point >= static_cast<int>(digits.size()) && point <= 19) {
        // Integral: exact when it fits.
        std::string integral = (negative ? "-" : "") + integerDigits();
        std::int64_t value = 0;
        auto [end, error] =
            std::from_chars(integral.data(), integral.data() + integral.size(), value);
        if (error == std::errc() && end == integral.data() + integral.size())
            return Number::of(value);
    }
    // -0.<digits>e<point>, read back correctly rounded.
    std::string text;
    text.reserve(digits.size() + 16);
    text += negative ? "-0." : "0.";
    text += digits;
    text += 'e';
    text += std::to_string(point);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return Number::of(value);
}

std::uint64_t powerOfTen(int n) {
    return kIntegerPowers[n];
}

std::optional<Scaled> roundScaled(const Number& number, int decimals) {
    if (decimals < 0 || decimals > kLargestIntegerPower)
        return std::nullopt;
    if (number.isInteger) {
        const std::uint64_t magnitude =
            number.integer < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(number.integer)
                               : static_cast<std::uint64_t>(number.integer);
        if (magnitude > std::numeric_limits<std::uint64_t>::max() / kIntegerPowers[decimals])
            return std::nullopt;
        return Scaled{number.integer < 0, magnitude * kIntegerPowers[decimals]};
    }
    if (const auto k = thousandths(number.real)) {
        // |x| = |k| / 10^3 exactly, as decimal digits.
        const auto digits = static_cast<std::uint64_t>(*k < 0 ? -*k : *k);
        if (decimals >= 3) {
            if (digits > std::numeric_limits<std::uint64_t>::max() / kIntegerPowers[decimals - 3])
                return std::nullopt;
            return Scaled{*k < 0, digits * kIntegerPowers[decimals - 3]};
        }
        const std::uint64_t unit = kIntegerPowers[3 - decimals];
        return Scaled{*k < 0, digits / unit + (2 * (digits % unit) >= unit ? 1 : 0)};
    }
    // The 15 digits: |x| = digits / 10^shift with digits in [1e14, 1e15]. They are the ones
    // Decimal::of writes when dividing them back gives x exactly (x is then the double nearest to
    // that decimal, and no other 15-digit decimal is as near).
    const double magnitude = std::fabs(number.real);
    if (!(magnitude >= 1e-7 && magnitude < 1e15))
        return std::nullopt;
    bool exact = false;
    const int shift = kSignificantDigits - 1 - decimalExponent(magnitude, exact);
    if (shift < 0 || shift > kLargestPower)
        return std::nullopt;
    const double scaled = std::round(magnitude * kPowers[shift]);
    if (scaled < 1e14 || scaled > 1e15 || scaled / kPowers[shift] != magnitude)
        return std::nullopt;
    const auto digits = static_cast<std::uint64_t>(scaled);
    Scaled result{number.real < 0, 0};
    if (shift <= decimals) {
        const int grow = decimals - shift;
        if (grow > kLargestIntegerPower ||
            digits > std::numeric_limits<std::uint64_t>::max() / kIntegerPowers[grow])
            return std::nullopt;
        result.magnitude = digits * kIntegerPowers[grow];
        return result;
    }
    // Half away from zero: up when the digits dropped are at least half of the unit kept.
    const int drop = shift - decimals;
    if (drop > kLargestIntegerPower) {
        result.magnitude = 0;
    } else {
        const std::uint64_t unit = kIntegerPowers[drop];
        result.magnitude = digits / unit + (2 * (digits % unit) >= unit ? 1 : 0);
    }
    return result;
}

Number roundNumber(const Number& number, int decimals) {
    if (number.isInteger && decimals >= 0)
        return number;
    if (auto scaled = roundScaled(number, decimals)) {
        // The exact decimal read back as Decimal::toNumber does: an integer when integral, else
        // the double nearest to it (one correctly rounded division, both operands exact).
        const std::uint64_t unit = kIntegerPowers[decimals];
        if (scaled->magnitude % unit == 0) {
            const auto integral = static_cast<std::int64_t>(scaled->magnitude / unit);
            return Number::of(scaled->negative ? -integral : integral);
        }
        if (decimals <= kLargestPower && scaled->magnitude < (std::uint64_t(1) << 53)) {
            const double value = static_cast<double>(scaled->magnitude) / kPowers[decimals];
            return Number::of(scaled->negative ? -value : value);
        }
    }
    Decimal d = Decimal::of(number);
    d.round(decimals);
    return d.toNumber();
}

Number truncateNumber(const Number& number, int decimals) {
    if (number.isInteger && decimals >= 0)
        return number;
    Decimal d = Decimal::of(number);
    d.truncate(decimals);
    return d.toNumber();
}

std::optional<Number> parseNumber(std::string_view text, char decimalChar) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' ||
                       text[end - 1] == '\r'))
        --end;
    std::string canonical;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            canonical.push_back('-');
        ++i;
    }
    std::size_t digits = 0;
    bool integral = true;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        canonical.push_back(text[i]);
    if (i < end && text[i] == decimalChar) {
        integral = false;
        canonical.push_back('.');
        for (++i; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
            canonical.push_back(text[i]);
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        integral = false;
        canonical.push_back('e');
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            canonical.push_back(text[i++]);
        std::size_t exponentDigits = 0;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++exponentDigits)
            canonical.push_back(text[i]);
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    if (integral) {
        std::int64_t value = 0;
        auto [last, error] =
            std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
        if (error == std::errc() && last == canonical.data() + canonical.size())
            return Number::of(value);
    }
    return Number::of(std::strtod(canonical.c_str(), nullptr));
}

// Oracle writes numbers without a leading zero (.5, -.5) and switches to scientific notation
// only when the plain form would not fit in 40 characters.
std::string numberText(const Number& number, char decimalChar) {
    if (number.isInteger)
        return std::to_string(number.integer);
    const Decimal d = Decimal::of(number);
    std::string result = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.point > 40 || d.point < -38) {
        result += d.digits.substr(0, 1);
        if (n > 1) {
            result += decimalChar;
            result += d.digits.substr(1);
        }
        const int exponent = d.point - 1;
        result += exponent < 0 ? "E-" : "E+";
        const std::string e = std::to_string(std::abs(exponent));
        result += e.size() < 2 ? "0" + e : e;
        return result;
    }
    if (d.point <= 0) {
        result += decimalChar;
        result.append(static_cast<std::size_t>(-d.point), '0');
        result += d.digits;
    } else if (d.point >= n) {
        result += d.digits;
        result.append(static_cast<std::size_t>(d.point - n), '0');
    } else {
        result += d.digits.substr(0, static_cast<std::size_t>(d.point));
        result += decimalChar;
        result += d.digits.substr(static_cast<std::size_t>(d.point));
    }
    return result;
}

} // namespace oracle::detail
