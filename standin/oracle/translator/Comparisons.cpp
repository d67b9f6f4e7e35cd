// Oracle's implicit conversions in comparisons (=, <>, <, <=, >, >=, BETWEEN, IN). When a
// character value meets a number Oracle converts the character value to a number (ORA-01722 when
// it is none); when it meets a date, it converts it with the session's date format. Two values of
// one type compare as they are, so those comparisons are written unchanged and keep their index.
// The types come from the catalog (columns), the literals and the functions; a bind value or a
// loop field is typed only when it runs: against a number or a date it is converted (a no-op
// when it already is one), against text the runtime decides with ora_compare.
#include "Emitter.h"

#include "Functions.h"
#include "SqlText.h"
#include "SqliteNesting.h"

#include <array>
#include <string_view>

namespace oracle::translator {
namespace {

ValueKind fromColumnKind(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Number:
        return ValueKind::Number;
    case ColumnKind::Text:
        return ValueKind::Text;
    case ColumnKind::Date:
        return ValueKind::Date;
    default:
        return ValueKind::Unknown;
    }
}

bool named(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view candidate : names) {
        if (candidate == name) {
            return true;
        }
    }
    return false;
}

std::string oracleTypeName(ValueKind kind) {
    return kind == ValueKind::Number ? "NUMBER" : kind == ValueKind::Date ? "DATE" : "CHAR";
}

// A number and a date never compare: Oracle refuses the statement.
void checkComparable(ValueKind expected, ValueKind got) {
    const auto typed = [](ValueKind kind) {
        return kind == ValueKind::Number || kind == ValueKind::Date;
    };
    if (typed(expected) && typed(got) && expected != got) {
        throw TranslationError("ORA-00932: inconsistent datatypes: expected " +
                               oracleTypeName(expected) + " got " + oracleTypeName(got));
    }
}

// Converts the side that Oracle converts; true when only the run time can tell (text against a
// bind value).
bool convertPair(Operand& a, Operand& b) {
    checkComparable(a.kind, b.kind);
    if (a.kind == b.kind || a.kind == ValueKind::Unknown || b.kind == ValueKind::Unknown) {
        return false;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const Operand& typed = pass == 0 ? a : b;
        Operand& other = pass == 0 ? b : a;
        if (other.kind != ValueKind::Text && other.kind != ValueKind::Bound) {
            continue;
        }
        if (typed.kind == ValueKind::Number) {
            other = {"ora_implicit_number(" + other.sql + ")", ValueKind::Number, false};
            return false;
        }
        if (typed.kind == ValueKind::Date) {
            other = {"ora_cmp_date(" + other.sql + ")", ValueKind::Date, false};
            return false;
        }
    }
    return a.kind == ValueKind::Text || b.kind == ValueKind::Text;
}

// The type of left op right, from the types of its operands.
ValueKind linkKind(ValueKind left, const std::string& op, ValueKind right) {
    if (op == "||") {
        return ValueKind::Text;
    }
    if (op == "+" || op == "-") {
        // Date arithmetic: date ± days is a date, date − date a number of days; with a bind
        // value the result's type is the bind value's.
        if (left == ValueKind::Date || right == ValueKind::Date) {
            const ValueKind other = left == ValueKind::Date ? right : left;
            if (other == ValueKind::Number && (op == "+" || left == ValueKind::Date)) {
                return ValueKind::Date;
            }
            return op == "-" && other == ValueKind::Date ? ValueKind::Number : ValueKind::Unknown;
        }
        if (left == ValueKind::Unknown || right == ValueKind::Unknown) {
            return ValueKind::Unknown;
        }
        return left == ValueKind::Bound || right == ValueKind::Bound ? ValueKind::Bound
                                                                     : ValueKind::Number;
    }
    return op == "*" || op == "/" ? ValueKind::Number : ValueKind::Unknown;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i > 0 ? std::string(separator) : std::string()) + parts[i];
    }
    return text;
}

} // namespace

Operand Emitter::operand(const Expr& e, const Scope& scope, Place place) {
    Operand result;
    result.sql = expr(e, scope, place);
    result.kind = kindOf(e, scope);
    result.column = e.kind == ExprKind::Name && classify(e, scope) == NameKind::Column;
    return result;
}

std::string Emitter::comparison(Operand left, Operand right, const std::string& op) const {
    if (!convertPair(left, right)) {
        return "(" + left.sql + " " + op + " " + right.sql + ")";
    }
    const std::string compared = "ora_compare(" + left.sql + ", " + right.sql + ")";
    if (op == "=") {
        // A text column equal to a bind value: the range keeps the column's index when the value
        // is text (it is the value itself) and spans every text when it is a number.
        const Operand* column = left.kind == ValueKind::Text && left.column     ? &left
                                : right.kind == ValueKind::Text && right.column ? &right
                                                                                : nullptr;
        if (column != nullptr) {
            const std::string& bound = column == &left ? right.sql : left.sql;
            return "(" + column->sql + " BETWEEN ora_text_low(" + bound + ") AND ora_text_high(" +
                   bound + ") AND " + compared + " = 0)";
        }
    }
    return "(" + compared + " " + op + " 0)";
}

std::string Emitter::comparison(const Expr& e, const Scope& scope, Place place) {
    Operand left = operand(*e.args[0], scope, place);
    Operand right = operand(*e.args[1], scope, place);
    return comparison(std::move(left), std::move(right), e.text);
}

std::string Emitter::between(const Expr& e, const Scope& scope, Place place) {
    const Operand value = operand(*e.args[0], scope, place);
    const Operand low = operand(*e.args[1], scope, place);
    const Operand high = operand(*e.args[2], scope, place);
    Operand valueForLow = value;
    Operand convertedLow = low;
    Operand valueForHigh = value;
    Operand convertedHigh = high;
    const bool dynamic =
        convertPair(valueForLow, convertedLow) || convertPair(valueForHigh, convertedHigh);
    if (!dynamic && valueForLow.sql == valueForHigh.sql) {
        return "(" + valueForLow.sql + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
               convertedLow.sql + " AND " + convertedHigh.sql + ")";
    }
    const std::string both =
        "(" + comparison(value, low, ">=") + " AND " + comparison(value, high, "<=") + ")";
    return e.negated ? "(NOT " + both + ")" : both;
}

std::string Emitter::inList(const Expr& e, const Scope& scope, Place place) {
    const Operand value = operand(*e.args[0], scope, place);
    std::vector<Operand> items;
    for (std::size_t i = 1; i < e.args.size(); ++i) {
        items.push_back(operand(*e.args[i], scope, place));
    }
    // One IN list when every item leaves the value as one expression; else one = per item.
    bool single = true;
    std::string valueSql;
    std::vector<std::string> itemSql;
    for (const Operand& item : items) {
        Operand convertedValue = value;
        Operand convertedItem = item;
        if (convertPair(convertedValue, convertedItem) ||
            (!itemSql.empty() && convertedValue.sql != valueSql)) {
            single = false;
            break;
        }
        valueSql = convertedValue.sql;
        itemSql.push_back(convertedItem.sql);
    }
    if (single) {
        return "(" + valueSql + (e.negated ? " NOT IN (" : " IN (") + joined(itemSql, ", ") + "))";
    }
    std::vector<std::string> terms;
    for (const Operand& item : items) {
        terms.push_back(comparison(value, item, "="));
    }
    const std::string any = "(" + sqlite_nesting::groupedChain(std::move(terms), "OR") + ")";
    return e.negated ? "(NOT " + any + ")" : any;
}

std::string Emitter::inQuery(const Expr& e, const Scope& scope, Place place) {
    Operand value = operand(*e.args[0], scope, place);
    const bool saved = outerJoinMarksAllowed_;
    const std::string sub = query(*e.query, &scope, {});
    outerJoinMarksAllowed_ = saved;
    // The side that Oracle converts: the value, or the sub-query's column (read by its name).
    const std::string name = queryColumnName(*e.query);
    const std::string read = "\"Q$\"." + sqlIdentifier(Ident{name, true});
    Operand column{read, queryColumnKind(*e.query, ""), false};
    Operand converted = value;
    std::string rows = sub;
    if (!name.empty() && !convertPair(converted, column)) {
        value = std::move(converted);
        if (column.sql != read) {
            rows = "SELECT " + column.sql + " FROM (" + sub + ") AS \"Q$\"";
        }
    }
    return "(" + value.sql + (e.negated ? " NOT IN (" : " IN (") + rows + "))";
}

// ----- static types -----

ValueKind Emitter::kindOf(const Expr& e, const Scope& scope) const {
    switch (e.kind) {
    case ExprKind::Number:
    case ExprKind::Interval:
        return ValueKind::Number;
    case ExprKind::String:
        return e.text.empty() ? ValueKind::Unknown : ValueKind::Text;
    case ExprKind::DateLiteral:
        return ValueKind::Date;
    case ExprKind::Parameter:
        return ValueKind::Bound;
    case ExprKind::Name:
        switch (classify(e, scope)) {
        case NameKind::Pseudo: {
            const std::string& word = e.parts[0].name;
            return word == "SYSDATE" ? ValueKind::Date
                   : word == "USER"  ? ValueKind::Text
                                     : ValueKind::Number;
        }
        case NameKind::Sequence:
            return ValueKind::Number;
        case NameKind::LoopField:
            return ValueKind::Bound;
        case NameKind::Routine:
            return ValueKind::Unknown;
        case NameKind::Column:
            return columnKindOf(e, scope);
        }
        return ValueKind::Unknown;
    case ExprKind::Unary:
        return e.text == "NOT" ? ValueKind::Unknown : ValueKind::Number;
    case ExprKind::Binary: {
        // A chain's type, link by link from the left.
        ValueKind kind = kindOf(*e.args[0], scope);
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            kind = linkKind(kind, e.operators[i - 1], kindOf(*e.args[i], scope));
        }
        return kind;
    }
    case ExprKind::Case: {
        std::size_t i = e.hasOperand ? 2 : 1;
        for (; i < e.args.size(); i += 2) {
            const ValueKind kind = kindOf(*e.args[i], scope);
            if (kind != ValueKind::Unknown) {
                return kind;
            }
        }
        return e.hasElse ? kindOf(*e.args.back(), scope) : ValueKind::Unknown;
    }
    case ExprKind::Call:
        return callKind(e, scope);
    case ExprKind::Cast:
        if (e.text == "DATE") {
            return ValueKind::Date;
        }
        return named(e.text, {"VARCHAR2", "VARCHAR", "CHAR", "NVARCHAR2", "NCHAR"})
                   ? ValueKind::Text
                   : ValueKind::Number;
    case ExprKind::Trim:
        return ValueKind::Text;
    case ExprKind::ScalarQuery:
        return queryColumnKind(*e.query, "");
    default:
        return ValueKind::Unknown;
    }
}

// A simple CASE compares its operand with each WHEN value without conversion: Oracle requires
// one type (numbers of any kind alike).
void Emitter::checkSimpleCase(const Expr& e, const Scope& scope) const {
    const ValueKind operandKind = kindOf(*e.args[0], scope);
    const std::size_t whenEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
    for (std::size_t i = 1; i + 1 < whenEnd; i += 2) {
        const ValueKind whenKind = kindOf(*e.args[i], scope);
        const auto typed = [](ValueKind kind) {
            return kind == ValueKind::Number || kind == ValueKind::Date || kind == ValueKind::Text;
        };
        if (typed(operandKind) && typed(whenKind) && operandKind != whenKind) {
            throw TranslationError("ORA-00932: inconsistent datatypes: expected " +
                                   oracleTypeName(operandKind) + " got " +
                                   oracleTypeName(whenKind));
        }
    }
}

ValueKind Emitter::callKind(const Expr& e, const Scope& scope) const {
    if (e.parts.size() != 1) {
        return ValueKind::Unknown; // a host routine: its result's type is not declared here
    }
    const std::string& name = e.parts[0].name;
    const auto argumentKind = [&](std::size_t i) {
        return i < e.args.size() ? kindOf(*e.args[i], scope) : ValueKind::Unknown;
    };
    if (named(name, {"TO_CHAR", "LPAD", "RPAD", "REPLACE", "LTRIM", "RTRIM", "UPPER", "LOWER",
                     "SUBSTR", "TRIM", "CHR", "CONCAT"})) {
        return ValueKind::Text;
    }
    if (named(name, {"TO_DATE", "ADD_MONTHS", "LAST_DAY"})) {
        return ValueKind::Date;
    }
    if (named(name, {"NVL", "COALESCE", "GREATEST", "LEAST", "MIN", "MAX"})) {
        return argumentKind(0);
    }
    if (name == "NVL2") {
        return argumentKind(1);
    }
    if (name == "DECODE") {
        return argumentKind(2);
    }
    if (name == "TRUNC" || name == "ROUND") {
        // Of a date a date, of a number a number; of a bind value what it is bound to.
        const ValueKind kind = argumentKind(0);
        return kind == ValueKind::Text ? ValueKind::Number : kind;
    }
    return builtinFunction(name) ? ValueKind::Number : ValueKind::Unknown;
}

ValueKind Emitter::columnKindOf(const Expr& column, const Scope& scope) const {
    const auto& parts = column.parts;
    for (const Scope* level = &scope; level != nullptr; level = level->parent) {
        if (parts.size() == 1) {
            for (const Binding& binding : level->bindings) {
                const ValueKind kind = bindingColumnKind(binding, parts[0].name);
                if (kind != ValueKind::Unknown) {
                    return kind;
                }
            }
        } else if (parts.size() == 2) {
            if (const Binding* binding = findInLevel(*level, parts[0])) {
                return bindingColumnKind(*binding, parts[1].name);
            }
        } else if (parts.size() == 3) {
            for (const Binding& binding : level->bindings) {
                if (binding.schema && sameName(*binding.schema, parts[0]) &&
                    sameName(binding.table, parts[1])) {
                    return bindingColumnKind(binding, parts[2].name);
                }
            }
        }
    }
    return ValueKind::Unknown;
}

ValueKind Emitter::bindingColumnKind(const Binding& binding, const std::string& column) const {
    if (!binding.table.name.empty()) {
        return fromColumnKind(catalog_.columnKind(binding.schema ? binding.schema->name : "",
                                                  binding.table.name, column));
    }
    if (binding.source != nullptr && binding.source->subquery) {
        return queryColumnKind(*binding.source->subquery, column);
    }
    return ValueKind::Unknown;
}

// The name of a query's first column ("" for *).
std::string Emitter::queryColumnName(const Query& query) const {
    const Query* first = &query;
    while (!first->core && !first->arms.empty()) {
        first = first->arms.front().get();
    }
    if (!first->core || first->core->items.empty() ||
        first->core->items.front().expr->kind == ExprKind::Star) {
        return {};
    }
    return outputName(first->core->items.front(), scopeOf(*first->core));
}

// The type of a column of a query's result (column empty: its first column).
ValueKind Emitter::queryColumnKind(const Query& query, const std::string& column) const {
    const Query* first = &query;
    while (!first->core && !first->arms.empty()) {
        first = first->arms.front().get();
    }
    if (!first->core) {
        return ValueKind::Unknown;
    }
    const SelectCore& core = *first->core;
    const Scope scope = scopeOf(core);
    for (const SelectItem& item : core.items) {
        if (item.expr->kind == ExprKind::Star) {
            if (column.empty()) {
                return ValueKind::Unknown;
            }
            for (const Binding& binding : scope.bindings) {
                if (!item.expr->parts.empty() &&
                    findInLevel(scope, item.expr->parts.back()) != &binding) {
                    continue;
                }
                const ValueKind kind = bindingColumnKind(binding, column);
                if (kind != ValueKind::Unknown) {
                    return kind;
                }
            }
            continue;
        }
        if (column.empty() || outputName(item, scope) == column) {
            return kindOf(*item.expr, scope);
        }
    }
    return ValueKind::Unknown;
}

} // namespace oracle::translator
