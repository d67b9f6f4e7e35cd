#include "SingleRowGroups.h"

#include "Functions.h"

#include <algorithm>
#include <optional>
#include <string>

namespace oracle::translator {

void splitConjuncts(const Expr& expr, std::vector<const Expr*>& conjuncts) {
    if (expr.kind == ExprKind::Binary && expr.text == "AND") {
        for (const ExprPtr& operand : expr.args) {
            splitConjuncts(*operand, conjuncts);
        }
    } else {
        conjuncts.push_back(&expr);
    }
}

namespace {

// A column written qualifier.column, of a table of this level.
struct Column {
    const Binding* binding = nullptr;
    std::string name;
};

std::optional<Column> columnOf(const Expr& expr, const Scope& scope) {
    if (expr.kind != ExprKind::Name || expr.parts.size() != 2) {
        return std::nullopt;
    }
    const Binding* binding = findInLevel(scope, expr.parts[0]);
    if (binding == nullptr || binding->table.name.empty()) {
        return std::nullopt;
    }
    return Column{binding, expr.parts[1].name};
}

// A numeric key: no two rows share a value, none is NULL, and a value compared with it matches
// one row at most whatever its type (the implicit conversion is to a number).
bool isNumericKey(const Column& column, const Catalog& catalog) {
    const std::string schema = column.binding->schema ? column.binding->schema->name : "";
    const std::string& table = column.binding->table.name;
    return catalog.columnKind(schema, table, column.name) == ColumnKind::Number &&
           catalog.isKey(schema, table, column.name);
}

// Aggregates with a one-row form, and no window function anywhere (a window over groups).
bool aggregatesHaveOneRowForm(const Expr& expr) {
    if (expr.kind == ExprKind::Call && expr.over) {
        return false;
    }
    if (expr.kind == ExprKind::Call && expr.parts.size() == 1) {
        const auto info = builtinFunction(expr.parts[0].name);
        if (info && info->kind == FunctionKind::Aggregate && !hasOneRowForm(expr.parts[0].name)) {
            return false;
        }
    }
    return std::all_of(expr.args.begin(), expr.args.end(),
                       [](const ExprPtr& arg) { return aggregatesHaveOneRowForm(*arg); });
}

// Whether the condition marks a column of the binding with (+): its rows may be made up of
// NULLs, and NULL keys would fall into one group.
bool marksOuter(const Expr& expr, const Binding* binding, const Scope& scope) {
    if (expr.kind == ExprKind::Name && expr.outerJoin) {
        const auto column = columnOf(expr, scope);
        if (column && column->binding == binding) {
            return true;
        }
    }
    return std::any_of(expr.args.begin(), expr.args.end(),
                       [&](const ExprPtr& arg) { return marksOuter(*arg, binding, scope); });
}

bool isAggregate(const Expr& expr) {
    if (expr.kind != ExprKind::Call || expr.parts.size() != 1 || expr.over) {
        return false;
    }
    const auto info = builtinFunction(expr.parts[0].name);
    return info && info->kind == FunctionKind::Aggregate;
}

// Whether the expression (not its sub-queries) names a column of a table of this level: a
// qualifier of this level, or a column the catalog knows in one of its tables.
bool namesColumnOf(const Expr& expr, const Scope& scope, const Catalog& catalog) {
    if (expr.kind == ExprKind::Name) {
        const auto& parts = expr.parts;
        if (parts.size() == 2 && findInLevel(scope, parts[0]) != nullptr) {
            return true;
        }
        for (const Binding& binding : scope.bindings) {
            const std::string schema = binding.schema ? binding.schema->name : "";
            if ((parts.size() == 3 && binding.schema && sameName(*binding.schema, parts[0]) &&
                 sameName(binding.table, parts[1])) ||
                (parts.size() == 1 && !binding.table.name.empty() &&
                 catalog.columnKind(schema, binding.table.name, parts[0].name) !=
                     ColumnKind::Unknown)) {
                return true;
            }
        }
    }
    return std::any_of(expr.args.begin(), expr.args.end(),
                       [&](const ExprPtr& arg) { return namesColumnOf(*arg, scope, catalog); });
}

bool mayAggregateOutside(const Query& query, const Scope* parent, const Catalog& catalog);

// Whether an aggregate in the expression, or in a sub-query of it, may be one that SQLite computes
// at an outer level: SQLite gives an aggregate to the innermost level whose columns its argument
// names, and one whose argument names none of its own level's goes outwards (the emitter writes
// those of only outer columns over a derived table of their level, still a doubt here).
bool mayAggregateOutside(const Expr& expr, const Scope& scope, const Catalog& catalog) {
    if (isAggregate(expr) && !expr.starArg &&
        std::none_of(expr.args.begin(), expr.args.end(),
                     [&](const ExprPtr& arg) { return namesColumnOf(*arg, scope, catalog); })) {
        return true;
    }
    return (expr.query && mayAggregateOutside(*expr.query, &scope, catalog)) ||
           std::any_of(expr.args.begin(), expr.args.end(), [&](const ExprPtr& arg) {
               return mayAggregateOutside(*arg, scope, catalog);
           });
}

bool mayAggregateOutside(const Query& query, const Scope* parent, const Catalog& catalog) {
    if (std::any_of(query.arms.begin(), query.arms.end(), [&](const QueryPtr& arm) {
            return mayAggregateOutside(*arm, parent, catalog);
        })) {
        return true;
    }
    if (!query.core) {
        return false;
    }
    const SelectCore& core = *query.core;
    const Scope scope = scopeOf(core, parent);
    const auto outside = [&](const Expr* expr) {
        return expr != nullptr && mayAggregateOutside(*expr, scope, catalog);
    };
    if (outside(core.where.get()) || outside(core.having.get()) ||
        std::any_of(core.items.begin(), core.items.end(),
                    [&](const SelectItem& item) { return outside(item.expr.get()); }) ||
        std::any_of(core.groupBy.begin(), core.groupBy.end(),
                    [&](const ExprPtr& term) { return outside(term.get()); }) ||
        std::any_of(query.orderBy.begin(), query.orderBy.end(),
                    [&](const OrderItem& item) { return outside(item.expr.get()); })) {
        return true;
    }
    for (const FromItem& item : core.from) {
        if (item.table.subquery && mayAggregateOutside(*item.table.subquery, parent, catalog)) {
            return true;
        }
        for (const JoinClause& join : item.joins) {
            if ((join.table.subquery &&
                 mayAggregateOutside(*join.table.subquery, parent, catalog)) ||
                outside(join.on.get())) {
                return true;
            }
        }
    }
    return false;
}

// A sub-query of the expression whose aggregate SQLite may compute at an outer level.
bool subqueryMayAggregateOutside(const Expr& expr, const Scope& scope, const Catalog& catalog) {
    return (expr.query && mayAggregateOutside(*expr.query, &scope, catalog)) ||
           std::any_of(expr.args.begin(), expr.args.end(), [&](const ExprPtr& arg) {
               return subqueryMayAggregateOutside(*arg, scope, catalog);
           });
}

} // namespace

bool hasOneRowForm(std::string_view aggregate) {
    return aggregate == "SUM" || aggregate == "COUNT" || aggregate == "MIN" || aggregate == "MAX";
}

namespace {

// Plain tables only, joined in WHERE: the ties between tables are read from its conditions.
bool tiesReadable(const SelectCore& core) {
    return std::all_of(core.from.begin(), core.from.end(), [](const FromItem& item) {
        return item.joins.empty() && !item.table.subquery && !item.table.name.name.empty();
    });
}

// The tables whose row is the same for every row of a group, and the GROUP BY terms that make
// them so: first the tables grouped by a key (never made up of NULLs by an outer join), then
// those whose key equals a column of such a table (one row at most for each).
struct FixedTables {
    std::vector<const Binding*> tables;
    std::vector<const Expr*> keyTerms;
    bool contains(const Binding* binding) const {
        return std::find(tables.begin(), tables.end(), binding) != tables.end();
    }
};

FixedTables fixedTables(const SelectCore& core, const Scope& scope, const Catalog& catalog) {
    FixedTables fixed;
    for (const ExprPtr& key : core.groupBy) {
        const auto column = columnOf(*key, scope);
        if (!column || fixed.contains(column->binding) || !isNumericKey(*column, catalog) ||
            (core.where && marksOuter(*core.where, column->binding, scope))) {
            continue;
        }
        fixed.tables.push_back(column->binding);
        fixed.keyTerms.push_back(key.get());
    }
    std::vector<const Expr*> conditions;
    if (core.where) {
        splitConjuncts(*core.where, conditions);
    }
    for (bool grown = !fixed.tables.empty(); grown;) {
        grown = false;
        for (const Expr* condition : conditions) {
            if (condition->kind != ExprKind::Binary || condition->text != "=") {
                continue;
            }
            const auto left = columnOf(*condition->args[0], scope);
            const auto right = columnOf(*condition->args[1], scope);
            if (!left || !right) {
                continue;
            }
            for (const auto& [key, other] : {std::pair{*left, *right}, std::pair{*right, *left}}) {
                if (!fixed.contains(key.binding) && fixed.contains(other.binding) &&
                    isNumericKey(key, catalog)) {
                    fixed.tables.push_back(key.binding);
                    grown = true;
                }
            }
        }
    }
    return fixed;
}

} // namespace

bool groupsHoldOneRow(const SelectCore& core, const std::vector<OrderItem>& orderBy,
                      const Scope& scope, const Catalog& catalog) {
    if (core.groupBy.empty() || core.having || !tiesReadable(core)) {
        return false;
    }
    for (const SelectItem& item : core.items) {
        if (!aggregatesHaveOneRowForm(*item.expr)) {
            return false;
        }
    }
    for (const OrderItem& item : orderBy) {
        if (!aggregatesHaveOneRowForm(*item.expr) ||
            subqueryMayAggregateOutside(*item.expr, scope, catalog)) {
            return false;
        }
    }
    // A sub-query's aggregate that SQLite may compute at this level would make it one group of
    // all its rows without GROUP BY.
    const auto outside = [&](const Expr* expr) {
        return expr != nullptr && subqueryMayAggregateOutside(*expr, scope, catalog);
    };
    if (outside(core.where.get()) ||
        std::any_of(core.groupBy.begin(), core.groupBy.end(),
                    [&](const ExprPtr& term) { return outside(term.get()); }) ||
        std::any_of(core.items.begin(), core.items.end(),
                    [&](const SelectItem& item) { return outside(item.expr.get()); })) {
        return false;
    }
    const FixedTables fixed = fixedTables(core, scope, catalog);
    return !fixed.tables.empty() &&
           std::all_of(scope.bindings.begin(), scope.bindings.end(),
                       [&](const Binding& binding) { return fixed.contains(&binding); });
}

std::vector<const Expr*> groupingTerms(const SelectCore& core, const Scope& scope,
                                       const Catalog& catalog) {
    std::vector<const Expr*> terms;
    const FixedTables fixed =
        tiesReadable(core) ? fixedTables(core, scope, catalog) : FixedTables{};
    for (const ExprPtr& term : core.groupBy) {
        const auto column = columnOf(*term, scope);
        const bool isKey = std::find(fixed.keyTerms.begin(), fixed.keyTerms.end(), term.get()) !=
                           fixed.keyTerms.end();
        if (isKey || !column || !fixed.contains(column->binding)) {
            terms.push_back(term.get());
        }
    }
    return terms;
}

} // namespace oracle::translator
