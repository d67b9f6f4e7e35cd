// Values stored into sized columns, as Oracle stores them: a NUMBER(p, s) value rounded to its
// scale and refused past its precision, VARCHAR2 and CHAR text refused past its length (CHAR
// padded with blanks), text that is no number refused by a NUMBER column. The translator wraps
// each value of an INSERT or UPDATE into such a column in one of these functions; the host
// routines and the set-up of the demo data use them too.
#include "Numbers.h"
#include "Utf8.h"
#include "Values.h"

#include <cmath>

namespace oracle::detail {
namespace {

// Oracle's largest VARCHAR2 and CHAR, in bytes, whatever the length semantics of the column.
constexpr std::size_t kVarcharBytes = 4000;
constexpr std::size_t kCharBytes = 2000;

// "SCHEMA.TABLE.COLUMN" as Oracle names it in ORA-12899: "SCHEMA"."TABLE"."COLUMN". A name
// without its schema is of the session's user.
std::string quotedColumn(std::string_view column, const Session& session) {
    std::string text;
    std::size_t parts = 1;
    for (char c : column)
        parts += c == '.' ? 1 : 0;
    if (parts < 3)
        text = "\"" + session.user + "\".";
    text += "\"";
    for (char c : column)
        text += c == '.' ? std::string("\".\"") : std::string(1, c);
    return text + "\"";
}

[[noreturn]] void tooLarge(std::string_view column, const Session& session, std::size_t actual,
                           std::size_t maximum) {
    fail("ORA-12899: value too large for column " + quotedColumn(column, session) +
         " (actual: " + std::to_string(actual) + ", maximum: " + std::to_string(maximum) + ")");
}

[[noreturn]] void precisionExceeded() {
    fail("ORA-01438: value larger than specified precision allowed for this column");
}

// 10^n for n in [0, 22], exact as a double.
double exactPowerOfTen(int n) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return kPowers[n];
}

// Whether |value| < 10^digits, value already rounded to the column's scale.
bool fitsIntegerDigits(const Number& value, int digits) {
    if (value.isZero())
        return true;
    if (digits <= 0)
        return Decimal::of(value).point <= digits;
    if (value.isInteger && digits <= 18) {
        const auto limit = static_cast<std::int64_t>(powerOfTen(digits));
        return value.integer > -limit && value.integer < limit;
    }
    // A 15-digit double against an exact power of ten compares exactly.
    if (!value.isInteger && digits <= 22)
        return std::fabs(value.real) < exactPowerOfTen(digits);
    return Decimal::of(value).point <= digits;
}

// ora_number_column(x, precision, scale, column): x stored into NUMBER(precision, scale) (scale
// NULL: not rounded, as NUMBER(*)). Text is read with the session's decimal character
// (ORA-01722 when it is no number); the value is rounded to the scale, half away from zero
// (a negative scale rounds left of the point); ORA-01438 when what is left needs more than
// precision - scale integer digits.
SqlValue oraNumberColumn(Call& c) {
    const Arg x = c[0];
    if (x.isNull())
        return {};
    const int precision = sqlite3_value_int(c.argv[1]);
    const bool scaled = !c[2].isNull();
    const int scale = scaled ? sqlite3_value_int(c.argv[2]) : 0;
    if (x.type() == SQLITE_INTEGER && scale >= 0) {
        const std::int64_t value = sqlite3_value_int64(x.raw());
        if (!fitsIntegerDigits(Number::of(value), precision - scale))
            precisionExceeded();
        return c.argumentResult(0);
    }
    Number value = numberOf(x, c.session);
    if (scaled)
        value = roundNumber(value, scale);
    if (!fitsIntegerDigits(value, precision - scale))
        precisionExceeded();
    return c.numberResult(value);
}

// ora_text_column(x, length, mode, column): x stored into VARCHAR2(length) or CHAR(length).
// mode: 1 the length counts bytes (BYTE) instead of characters, 2 CHAR (blank-padded).
// Numbers become text as Oracle's implicit conversion writes them; ORA-12899 past the length
// or past Oracle's largest column (4,000 bytes, CHAR 2,000) whatever the semantics.
SqlValue oraTextColumn(Call& c) {
    const Arg x = c[0];
    if (x.isNull())
        return {};
    const auto length = static_cast<std::size_t>(sqlite3_value_int64(c.argv[1]));
    const int mode = sqlite3_value_int(c.argv[2]);
    const bool bytes = (mode & 1) != 0;
    const bool padded = (mode & 2) != 0;
    if (x.type() == SQLITE_BLOB)
        return c.argumentResult(0);
    std::string converted;
    const std::string_view text =
        x.isText() ? x.text() : std::string_view(converted = textOf(x, c.session));
    const std::size_t limitBytes = padded ? kCharBytes : kVarcharBytes;
    // Characters are never more than bytes: short text needs no counting, unless it is padded.
    std::size_t size = text.size();
    if (!bytes && (size > length || padded))
        size = characterCount(text);
    if (size > length)
        tooLarge(std::string_view(c[3].text()), c.session, size, length);
    if (text.size() > limitBytes)
        tooLarge(std::string_view(c[3].text()), c.session, text.size(), limitBytes);
    if (padded && size < length) {
        std::string padding(text);
        padding.append(length - size, ' ');
        if (padding.size() > limitBytes)
            tooLarge(std::string_view(c[3].text()), c.session, padding.size(), limitBytes);
        return c.textResult(padding);
    }
    if (x.isText())
        return c.argumentResult(0);
    return c.textResult(text);
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_number_column", 4, 4, oraNumberColumn, false},
    {"ora_text_column", 4, 4, oraTextColumn, false},
};

} // namespace

std::span<const FunctionSpec> columnFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
