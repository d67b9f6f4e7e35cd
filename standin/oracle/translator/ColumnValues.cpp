// Values written into a table's columns, with the limits of the column's declared type.
#include "ColumnValues.h"
#include "SqlText.h"

#include <algorithm>
#include <cctype>

namespace oracle::translator {
namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter such as
// é counts once.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// An integer literal that NUMBER(precision, scale) stores as it stands.
bool integerLiteralFits(std::string_view literal, const ColumnType& type) {
    // A negative scale rounds digits left of the decimal point, so even an integer could change. A
    // literal with a point or an exponent fails the digit test and is left to the runtime call.
    if (type.scale < 0 || literal.empty() ||
        !std::all_of(literal.begin(), literal.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    // Leading zeros take no precision: 007 has one digit, 000 none.
    const std::size_t first = literal.find_first_not_of('0');
    const std::size_t digits = first == std::string_view::npos ? 0 : literal.size() - first;
    // Scale reserves places for decimals: NUMBER(5,2) leaves three integer digits, so 999 fits and
    // 1000 does not.
    return static_cast<int>(digits) <= type.precision - type.scale;
}

// A text literal that the column stores as it stands.
bool textLiteralFits(std::string_view literal, const ColumnType& type) {
    const std::size_t size = type.byteLength ? literal.size() : characters(literal);
    // A blank-padded column changes a shorter value by padding it, so only the exact length is
    // stored as it stands.
    return type.blankPadded ? size == type.length : size <= type.length;
}

} // namespace

ColumnTarget columnTarget(const Catalog& catalog, const TableRef& table, const Ident& column) {
    // An empty schema stands for a table written without one, in the catalog lookup and in the
    // reported name alike.
    const std::string schema = table.schema ? table.schema->name : "";
    ColumnTarget target{catalog.columnType(schema, table.name.name, column.name), {}};
    target.name = (schema.empty() ? "" : schema + ".") + table.name.name + "." + column.name;
    return target;
}

// The expression only decides whether a call is needed; the returned SQL is built from text, its
// translated form.
std::string storedValue(const ColumnTarget& column, const Expr& value, std::string text) {
    // A null literal has nothing to convert or measure, whatever the column's type.
    if (value.kind == ExprKind::Null || (value.kind == ExprKind::String && value.text.empty())) {
        return text;
    }
    const ColumnType& type = column.type;
    // Literals that the column stores as they stand need no call.
    if (type.kind == ColumnKind::Number && value.kind == ExprKind::Number &&
        (type.precision == 0 || integerLiteralFits(value.text, type))) {
        return text;
    }
    if (type.kind == ColumnKind::Text && value.kind == ExprKind::String &&
        (type.length == 0 || textLiteralFits(value.text, type))) {
        return text;
    }
    if (type.kind == ColumnKind::Date && value.kind == ExprKind::DateLiteral) {
        return text;
    }
    // Everything else, such as a bind value, a column or a literal of another type, is converted
    // and checked when the statement runs.
    return storedColumnValue(type, column.name, std::move(text));
}

} // namespace oracle::translator

namespace oracle {

std::string storedColumnValue(const ColumnType& type, std::string_view column,
                              std::string valueSql) {
    using translator::sqlString;
    switch (type.kind) {
    case ColumnKind::Number:
        // Precision 0 means no declared limit, so the value is converted to a number but not
        // checked against a size.
        if (type.precision == 0) {
            return "ora_implicit_number(" + valueSql + ")";
        }
        return "ora_number_column(" + valueSql + ", " + std::to_string(type.precision) + ", " +
               std::to_string(type.scale) + ", " + sqlString(column) + ")";
    case ColumnKind::Text:
        if (type.length == 0) {
            return valueSql;
        }
        // The third argument packs two flags: 1 for a length in bytes, 2 for blank padding. A
        // blank-padded column measured in bytes passes 3, a plain one measured in characters 0.
        return "ora_text_column(" + valueSql + ", " + std::to_string(type.length) + ", " +
               std::to_string((type.byteLength ? 1 : 0) + (type.blankPadded ? 2 : 0)) + ", " +
               sqlString(column) + ")";
    case ColumnKind::Date:
        return "ora_implicit_date(" + valueSql + ")";
    default:
        return valueSql;
    }
}

} // namespace oracle
