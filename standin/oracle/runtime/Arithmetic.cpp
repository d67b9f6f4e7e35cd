// Arithmetic with Oracle NUMBER and DATE semantics: NULL in -> NULL, date +/- days,
// date - date in days, division by zero is an error, ROUND and TRUNC of numbers and dates.
#include "Dates.h"
#include "Numbers.h"
#include "Values.h"

#include <cmath>

namespace oracle::detail {
namespace {

// Callers rule out NULL first, so that a NULL operand gives NULL before any conversion can fail.
Number num(Call& c, std::size_t i) {
    return numberOf(c[i], c.session);
}

// The result is text in the stored date form, so an enclosing call recognises it as a date again.
SqlValue dateValue(const DateTime& value) {
    return iso(value);
}

// Drops any fraction (2.7 becomes 2) and clamps to -1000..1000 before the cast, since converting a
// double outside the range of int is undefined.
int digitsArgument(Call& c, std::size_t i) {
    const Number n = truncateNumber(num(c, i), 0);
    const double value = n.asDouble();
    return value > 1000 ? 1000 : (value < -1000 ? -1000 : static_cast<int>(value));
}

// A REAL read from storage may carry binary noise; compute with its 15-digit value.
Number normalised(Number n) {
    return n.isInteger ? n : Number::of(n.real);
}

// A date may stand on either side, the other operand being the days to add. The fold in
// ArithmeticChains.cpp repeats these rules for three or more operands, so a change here belongs
// there too.
SqlValue oraAdd(Call& c) {
    if (c.anyNull())
        return {};
    const bool dateA = c[0].isDate();
    const bool dateB = c[1].isDate();
    // Must precede the single-date branches, which would otherwise try to read the second date as
    // a number.
    if (dateA && dateB)
        fail("ORA-00975: date + date not allowed");
    if (dateA)
        return dateValue(addDays(dateOf(c[0], c.session), num(c, 1).asDouble()));
    if (dateB)
        return dateValue(addDays(dateOf(c[1], c.session), num(c, 0).asDouble()));
    return c.numberResult(add(num(c, 0), num(c, 1)));
}

SqlValue oraSub(Call& c) {
    if (c.anyNull())
        return {};
    // Only a date on the left selects date arithmetic: with a date on the right it gives a number
    // of days, with a number it gives a date that many days earlier.
    if (c[0].isDate()) {
        const DateTime a = dateOf(c[0], c.session);
        if (c[1].isDate())
            return c.numberResult(Number::of(daysBetween(a, dateOf(c[1], c.session))));
        return dateValue(addDays(a, -num(c, 1).asDouble()));
    }
    return c.numberResult(subtract(num(c, 0), num(c, 1)));
}

SqlValue oraMul(Call& c) {
    if (c.anyNull())
        return {};
    return c.numberResult(multiply(num(c, 0), num(c, 1)));
}

SqlValue oraDiv(Call& c) {
    if (c.anyNull())
        return {};
    return c.numberResult(divide(num(c, 0), num(c, 1)));
}

SqlValue oraNeg(Call& c) {
    if (c.anyNull())
        return {};
    return c.numberResult(negate(num(c, 0)));
}

SqlValue oraAbs(Call& c) {
    if (c.anyNull())
        return {};
    const Number n = num(c, 0);
    return c.numberResult(n.isNegative() ? negate(n) : n);
}

// MOD(m, n) = m - n * TRUNC(m / n); MOD(m, 0) = m.
SqlValue oraMod(Call& c) {
    if (c.anyNull())
        return {};
    // Both operands are normalised first, because a remainder can jump from nearly 0 to nearly n
    // on noise in the last binary digits.
    const Number m = normalised(num(c, 0));
    const Number n = normalised(num(c, 1));
    if (n.isZero())
        return c.numberResult(m);
    // The remainder takes the sign of m, as % and fmod both do: -7 and 3 give -1, 7 and -3 give 1.
    // A divisor of -1 is answered directly, since the smallest 64-bit integer % -1 overflows.
    if (m.isInteger && n.isInteger)
        return c.numberResult(
            Number::of(n.integer == -1 ? std::int64_t{0} : m.integer % n.integer));
    return c.numberResult(Number::of(std::fmod(m.asDouble(), n.asDouble())));
}

SqlValue oraFloor(Call& c) {
    if (c.anyNull())
        return {};
    // Without normalising, a stored 2.9999999999999996 would give 2; at 15 digits it is 3, and so
    // is its floor.
    const Number n = normalised(num(c, 0));
    return c.numberResult(n.isInteger ? n : Number::of(std::floor(n.real)));
}

SqlValue oraCeil(Call& c) {
    if (c.anyNull())
        return {};
    // Same precaution as in oraFloor, for noise just above an integer: 3.0000000000000004 must
    // give 3, not 4.
    const Number n = normalised(num(c, 0));
    return c.numberResult(n.isInteger ? n : Number::of(std::ceil(n.real)));
}

SqlValue oraSign(Call& c) {
    if (c.anyNull())
        return {};
    const Number n = normalised(num(c, 0));
    return std::int64_t{n.isZero() ? 0 : (n.isNegative() ? -1 : 1)};
}

SqlValue oraPower(Call& c) {
    if (c.anyNull())
        return {};
    const double base = num(c, 0).asDouble();
    const double exponent = num(c, 1).asDouble();
    // std::pow would return NaN for a negative base with a fractional exponent. Whole exponents
    // pass: -2 to the power 3 is -8.
    if (base < 0 && exponent != std::trunc(exponent))
        fail("ORA-01428: argument '" + std::to_string(base) + "' is out of range");
    // Zero to a negative power would be infinite, so it is refused before std::pow runs.
    if (base == 0 && exponent < 0)
        fail("ORA-01428: argument '0' is out of range");
    return c.numberResult(Number::of(std::pow(base, exponent)));
}

// TRUNC(number [, digits]) and TRUNC(date [, format]).
SqlValue oraTrunc(Call& c) {
    // The size is tested first because the second argument is optional; a NULL in either place
    // gives NULL.
    if (c[0].isNull() || (c.size() > 1 && c[1].isNull()))
        return {};
    // The type of the first argument decides how the second is read: a format for a date, with
    // "DD" cutting the time of day, or a count of digits for a number, 0 by default.
    if (c[0].isDate())
        return dateValue(truncateDate(dateOf(c[0], c.session), c.size() > 1 ? c[1].text() : "DD"));
    return c.numberResult(truncateNumber(num(c, 0), c.size() > 1 ? digitsArgument(c, 1) : 0));
}

// ROUND(number [, digits]): half away from zero on the decimal digits (2.675 -> 2.68,
// -2.5 -> -3); ROUND(date [, format]).
SqlValue oraRound(Call& c) {
    if (c[0].isNull() || (c.size() > 1 && c[1].isNull()))
        return {};
    if (c[0].isDate())
        return dateValue(roundDate(dateOf(c[0], c.session), c.size() > 1 ? c[1].text() : "DD"));
    return c.numberResult(roundNumber(num(c, 0), c.size() > 1 ? digitsArgument(c, 1) : 0));
}

// The two numbers are the fewest and most arguments accepted; the functions index their arguments
// relying on them, and only oraTrunc and oraRound check for a second one.
constexpr FunctionSpec kFunctions[] = {
    {"ora_add", 2, 2, oraAdd, false},     {"ora_sub", 2, 2, oraSub, false},
    {"ora_mul", 2, 2, oraMul, false},     {"ora_div", 2, 2, oraDiv, false},
    {"ora_neg", 1, 1, oraNeg, false},     {"ora_abs", 1, 1, oraAbs, false},
    {"ora_mod", 2, 2, oraMod, false},     {"ora_floor", 1, 1, oraFloor, false},
    {"ora_ceil", 1, 1, oraCeil, false},   {"ora_sign", 1, 1, oraSign, false},
    {"ora_power", 2, 2, oraPower, false}, {"ora_trunc", 1, 2, oraTrunc, false},
    {"ora_round", 1, 2, oraRound, false},
};

} // namespace

// The span refers to a static table, so it stays valid after the return.
std::span<const FunctionSpec> arithmeticFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
