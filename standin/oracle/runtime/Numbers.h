#pragma once
// Oracle NUMBER arithmetic on top of int64 and double: integral values stay exact integers,
// everything else is a double normalised to 15 significant decimal digits, and rounding is done
// on the decimal digits, half away from zero.
#include "oracle/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oracle::detail {

struct Number {
    bool isInteger = true;
    std::int64_t integer = 0;
    double real = 0;

    static Number of(std::int64_t value) { return {true, value, 0}; }
    // Normalised: 15 significant digits; integral values that fit become integers.
    static Number of(double value);

    double asDouble() const { return isInteger ? static_cast<double>(integer) : real; }
    bool isZero() const { return isInteger ? integer == 0 : real == 0; }
    bool isNegative() const { return isInteger ? integer < 0 : real < 0; }
    SqlValue value() const;
};

int compare(const Number& a, const Number& b);

Number add(const Number& a, const Number& b);
Number subtract(const Number& a, const Number& b);
Number multiply(const Number& a, const Number& b);
Number divide(const Number& a, const Number& b); // ORA-01476 on zero
Number negate(const Number& a);

// The digits of a number: value = 0.digits x 10^point, digits without leading or trailing zeros
// (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;

    static Decimal of(const Number& number);
    bool isZero() const { return digits.empty(); }
    // ROUND(x, decimals): half away from zero on the decimal digits (2.675 -> 2.68).
    void round(int decimals);
    // TRUNC(x, decimals).
    void truncate(int decimals);
    // Digits left of the decimal point, without leading zeros ("" for |x| < 1).
    std::string integerDigits() const;
    // The first count digits right of the decimal point, zero-padded.
    std::string fractionDigits(int count) const;
    Number toNumber() const;
};

// A number rounded to decimals >= 0 places as Decimal::round does it, held exactly as an integer:
// the value is (negative ? -1 : 1) * magnitude / 10^decimals.
struct Scaled {
    bool negative = false;
    std::uint64_t magnitude = 0;
};
// The usual case without the decimal digits' text: integers, and decimals of 15 significant digits
// between 1e-7 and 1e15 whose digits are read back exactly. nullopt otherwise (use Decimal).
std::optional<Scaled> roundScaled(const Number& number, int decimals);
// 10^n for n in [0, 19].
std::uint64_t powerOfTen(int n);

Number roundNumber(const Number& number, int decimals);
Number truncateNumber(const Number& number, int decimals);

// Parses a number as Oracle's implicit conversion does: blanks around, sign, digits with the
// given decimal character, exponent. nullopt when the text is no number.
std::optional<Number> parseNumber(std::string_view text, char decimalChar);
// A number as Oracle's implicit conversion writes it: no leading zero (0.5 -> ".5").
std::string numberText(const Number& number, char decimalChar);

} // namespace oracle::detail
