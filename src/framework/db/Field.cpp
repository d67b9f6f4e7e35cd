/*
 * Reads one column of a query's current record as text, number, integer or date. Every conversion
 * starts from value(), which prefers a pending edit to the fetched row, and then switches on the
 * stored type. asInteger() and asDateTime() handle the types they can read exactly and leave most
 * others to asFloat(), so its rules for nulls and booleans apply there too. Unreadable content
 * throws DatabaseError.
 */
#include "../FormatSettings.h"
#include "Query.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace korva::db {
namespace {

const Variant& nullValue() {
    static const Variant null;
    return null;
}

std::int64_t roundToInteger(double value) {
    const double rounded = std::nearbyint(value); // ties to even, as the host framework rounds
    // The upper bound is exclusive because the constant is 2^63, one more than the largest int64.
    // The negated form also rejects NaN, for which both comparisons are false. Ties give 2.5 as 2
    // and 3.5 as 4.
    if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18))
        throw DatabaseError(floatToStr(value) + " está fora do intervalo de um inteiro");
    return static_cast<std::int64_t>(rounded);
}

} // namespace

const std::string& Field::name() const {
    return query_.result_.columns()[column_].name;
}

const Variant& Field::value() const {
    if (const Variant* pending = query_.pendingValue(column_))
        return *pending;
    // A record being inserted has no fetched row behind it, so a column not yet set reads as null,
    // as it does when there is no current row.
    if (query_.editState_ == Query::EditState::Insert || query_.row_ < 0)
        return nullValue();
    return query_.result_.rows[query_.row_][column_];
}

bool Field::isNull() const {
    return value().isNull();
}

bool Field::isDate() const {
    return query_.result_.columns()[column_].isDate;
}

std::string Field::asString() const {
    const Variant& v = value();
    switch (v.type()) {
    case Variant::Type::Null:
        return {};
    case Variant::Type::Bool:
        return v.get<bool>() ? "True" : "False";
    case Variant::Type::Int32:
        return std::to_string(v.get<std::int32_t>());
    case Variant::Type::Int64:
        return std::to_string(v.get<std::int64_t>());
    case Variant::Type::Double:
        return floatToStr(v.get<double>());
    case Variant::Type::String:
        return v.get<std::string>();
    case Variant::Type::Date:
        return dateTimeToStr(v.get<DateTime>());
    case Variant::Type::Blob: {
        const auto& bytes = v.get<Blob>();
        // The bytes are copied unchanged, embedded zeros included.
        return std::string(bytes.begin(), bytes.end());
    }
    }
    return {};
}

double Field::asFloat() const {
    const Variant& v = value();
    switch (v.type()) {
    case Variant::Type::Null:
        return 0;
    case Variant::Type::Bool:
        return v.get<bool>() ? 1 : 0;
    case Variant::Type::Int32:
        return v.get<std::int32_t>();
    case Variant::Type::Int64:
        return static_cast<double>(v.get<std::int64_t>());
    case Variant::Type::Double:
        return v.get<double>();
    case Variant::Type::String:
        if (auto number = tryStrToFloat(v.get<std::string>()))
            return *number;
        throw DatabaseError("'" + v.get<std::string>() +
                            "' não é um valor numérico válido (campo " + name() + ")");
    case Variant::Type::Date:
        return v.get<DateTime>().days();
    case Variant::Type::Blob:
        break;
    }
    // Reached only for a blob; the other types have returned or thrown above.
    throw DatabaseError("O campo " + name() + " não pode ser lido como número");
}

std::int64_t Field::asInteger() const {
    const Variant& v = value();
    switch (v.type()) {
    case Variant::Type::Int32:
        return v.get<std::int32_t>();
    case Variant::Type::Int64:
        // Returned without passing through double, which is exact only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        return v.get<std::int64_t>();
    case Variant::Type::String: {
        const auto& text = v.get<std::string>();
        std::int64_t result = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // The whole text must be consumed. "12" is returned exactly, while "12.5" stops after 12
        // and goes through asFloat() and rounding, as does a number too large for int64.
        if (error == std::errc() && end == text.data() + text.size())
            return result;
        return roundToInteger(asFloat());
    }
    default:
        // Null gives 0, a boolean 1 or 0, and a date its rounded day count; a blob throws in
        // asFloat().
        return roundToInteger(asFloat());
    }
}

DateTime Field::asDateTime() const {
    const Variant& v = value();
    switch (v.type()) {
    case Variant::Type::Date:
        return v.get<DateTime>();
    case Variant::Type::String: {
        const auto& text = v.get<std::string>();
        // The ISO form is tried first, so a text that both parsers could read is taken as ISO.
        if (auto date = DateTime::fromIso(text))
            return *date;
        if (auto date = tryStrToDate(text))
            return *date;
        throw DatabaseError("'" + text + "' não é uma data válida (campo " + name() + ")");
    }
    case Variant::Type::Blob:
        throw DatabaseError("O campo " + name() + " não pode ser lido como data");
    default:
        // Numbers count as days, and null becomes day 0 rather than an error; callers that must
        // tell them apart check isNull() first.
        return DateTime(asFloat());
    }
}

} // namespace korva::db
