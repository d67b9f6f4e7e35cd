// TO_CHAR, TO_DATE, TO_NUMBER, CAST and the implicit conversions of values stored into NUMBER
// and DATE columns.
#include "Dates.h"
#include "Formats.h"
#include "Numbers.h"
#include "Utf8.h"
#include "Values.h"

namespace oracle::detail {
namespace {

SqlValue dateValue(const DateTime& value) {
    return iso(value);
}

bool hasModel(Call& c) {
    return c.size() > 1;
}

SqlValue oraToChar(Call& c) {
    if (hasModel(c) && c[0].isNumeric() && c[1].isText()) {
        // TO_CHAR(number, model), the usual call, with each argument read once.
        const std::string_view model = c[1].text();
        if (model.empty())
            return {}; // '' is NULL
        if (!(model.size() == kIsoDateTimeSize && isIsoDateTime(model)))
            return c.textResult(formatNumber(numberOf(c[0], c.session), model, c.session));
    }
    if (c.anyNull())
        return {};
    const Arg x = c[0];
    if (x.isDate()) {
        const DateTime value = dateOf(x, c.session);
        return c.textResult(
            formatDate(value, hasModel(c) ? c[1].text() : c.session.dateFormat, c.session));
    }
    if (!hasModel(c))
        return c.textResult(textOf(x, c.session));
    const Arg model = c[1];
    if (model.isText() && !model.isDate())
        return c.textResult(formatNumber(numberOf(x, c.session), model.text(), c.session));
    return c.textResult(formatNumber(numberOf(x, c.session), textOf(model, c.session), c.session));
}

// TO_DATE(x, model): text is read as it stands. A DATE travels as ISO text too; when that text
// does not fit the model it is taken as a date, which Oracle turns into text with the session's
// date format before reading it (TO_DATE(SYSDATE, 'dd/mm/yyyy')).
SqlValue oraToDate(Call& c) {
    if (c.anyNull())
        return {};
    if (!hasModel(c) && c[0].isDate())
        return toSqlValue(c[0].raw());
    const std::string_view model = hasModel(c) ? c[1].text() : c.session.dateFormat;
    if (!c[0].isText())
        return dateValue(parseDate(textOf(c[0], c.session), model, c.session));
    try {
        return dateValue(parseDate(c[0].text(), model, c.session));
    } catch (const Error&) {
        const auto value = c[0].isDate() ? parseIso(c[0].text()) : std::nullopt;
        if (!value)
            throw;
        try {
            return dateValue(
                parseDate(formatDate(*value, c.session.dateFormat, c.session), model, c.session));
        } catch (const Error&) {
        }
        throw;
    }
}

SqlValue oraToNumber(Call& c) {
    if (c.anyNull())
        return {};
    if (!hasModel(c) || c[0].isNumeric())
        return c.numberResult(numberOf(c[0], c.session));
    return c.numberResult(parseNumberWithModel(c[0].text(), textOf(c[1], c.session), c.session));
}

SqlValue oraImplicitNumber(Call& c) {
    if (c.anyNull())
        return {};
    return c.numberResult(numberOf(c[0], c.session));
}

// A value stored into a DATE column: ISO text is kept, other text is read with the session's
// date format.
DateTime implicitDate(Call& c) {
    const Arg x = c[0];
    if (!x.isText())
        fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    if (auto value = parseIso(x.text()))
        return *value;
    try {
        return parseDate(x.text(), c.session.dateFormat, c.session);
    } catch (const Error& e) {
        const std::string message = e.what();
        // Impossible days and months keep their own errors; text that is no date at all does not.
        if (message.rfind("ORA-0184", 0) == 0)
            throw;
        fail("ORA-01861: literal does not match format string");
    }
}

SqlValue oraImplicitDate(Call& c) {
    if (c.anyNull())
        return {};
    // A valid date in the exact form "YYYY-MM-DD HH:MM:SS" is stored as it stands.
    if (c[0].isDate() && parseIso(c[0].text()))
        return c.argumentResult(0);
    return dateValue(implicitDate(c));
}

// CAST(x AS NUMBER(p, s)): rounded to s decimals (0 when only p is given); ORA-01438 when the
// integer digits exceed p - s.
SqlValue oraCastNumber(Call& c) {
    if (c[0].isNull())
        return {};
    Number value = numberOf(c[0], c.session);
    const bool hasPrecision = c.size() > 1 && !c[1].isNull();
    const bool hasScale = c.size() > 2 && !c[2].isNull();
    const int scale = hasScale ? static_cast<int>(numberOf(c[2], c.session).asDouble()) : 0;
    if (hasScale || hasPrecision)
        value = roundNumber(value, scale);
    if (hasPrecision) {
        const int precision = static_cast<int>(numberOf(c[1], c.session).asDouble());
        const auto digits = static_cast<int>(Decimal::of(value).integerDigits().size());
        if (digits > precision - scale)
            fail("ORA-01438: value larger than specified precision allowed for this column");
    }
    return c.numberResult(value);
}

// CAST(x AS VARCHAR2(n)): text is cut to n characters, a number that does not fit is an error.
SqlValue oraCastChar(Call& c) {
    if (c[0].isNull())
        return {};
    std::string text = textOf(c[0], c.session);
    if (c.size() < 2 || c[1].isNull())
        return text;
    const auto length = static_cast<std::size_t>(
        std::max(0.0, truncateNumber(numberOf(c[1], c.session), 0).asDouble()));
    if (characterCount(text) <= length)
        return text;
    if (c[0].isNumeric())
        fail("ORA-25137: Data value out of range");
    std::u32string chars = decode(text);
    chars.resize(length);
    return encode(chars);
}

SqlValue oraCastDate(Call& c) {
    if (c.anyNull())
        return {};
    return dateValue(implicitDate(c));
}

constexpr FunctionSpec kFunctions[] = {
    {"ora_to_char", 1, 2, oraToChar, false},
    {"ora_to_date", 1, 2, oraToDate, false},
    {"ora_to_number", 1, 2, oraToNumber, false},
    {"ora_implicit_number", 1, 1, oraImplicitNumber, true},
    {"ora_implicit_date", 1, 1, oraImplicitDate, false},
    {"ora_cast_number", 1, 3, oraCastNumber, false},
    {"ora_cast_char", 1, 2, oraCastChar, false},
    {"ora_cast_date", 1, 1, oraCastDate, false},
};

} // namespace

std::span<const FunctionSpec> conversionFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
