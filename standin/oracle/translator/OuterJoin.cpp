/*
 * Sorts the AND terms of a WHERE clause into join conditions and plain filters, and finds an order
 * of tables in which the joins can be written. Each term with a (+) is assigned to the one table
 * its marked columns belong to, and the other tables it names become that table's dependencies.
 * Tables without such joins are placed first, the others as soon as their dependencies are placed.
 * The plan holds pointers to the caller's expressions, which must outlive it.
 */
#include "OuterJoin.h"

#include "Errors.h"

#include <algorithm>
#include <set>

namespace oracle::translator {
namespace {

constexpr int kOutside = -1; // a column of an outer query level, a constant or unknown

// A column reference paired with the index of its table in scope.bindings, or kOutside.
struct ColumnUse {
    const Expr* column;
    int binding;
};

// The subtraction is valid only for a pointer into scope.bindings itself, not for a copy of a
// binding.
int bindingIndex(const Scope& scope, const Binding* binding) {
    return binding == nullptr ? kOutside : static_cast<int>(binding - scope.bindings.data());
}

// The binding of this level that a column reference belongs to.
int resolveColumn(const Scope& scope, const Expr& column, const Catalog& catalog) {
    const auto& parts = column.parts;
    // With schema.table.column the real table name is compared, not the alias, and a binding
    // without a written schema does not match.
    if (parts.size() == 3) {
        for (std::size_t i = 0; i < scope.bindings.size(); ++i) {
            const Binding& binding = scope.bindings[i];
            if (binding.schema && sameName(*binding.schema, parts[0]) &&
                sameName(binding.table, parts[1])) {
                return static_cast<int>(i);
            }
        }
        return kOutside;
    }
    if (parts.size() == 2) {
        return bindingIndex(scope, findInLevel(scope, parts[0]));
    }
    // Unqualified: the one base table of this level that has the column.
    int found = kOutside;
    for (std::size_t i = 0; i < scope.bindings.size(); ++i) {
        const Binding& binding = scope.bindings[i];
        // An entry without a table name has no catalog columns to look up.
        if (binding.table.name.empty()) {
            continue;
        }
        const ColumnKind kind = catalog.columnKind(binding.schema ? binding.schema->name : "",
                                                   binding.table.name, parts[0].name);
        if (kind != ColumnKind::Unknown) {
            // Two tables with the same column would make the join direction a guess, so the
            // statement is refused.
            if (found != kOutside) {
                unsupported("coluna ambígua " + parts[0].name + " em junção externa (+)",
                            column.position);
            }
            found = static_cast<int>(i);
        }
    }
    return found;
}

// Gathers the Name nodes below expr and sets disallowed when an OR or IN occurs at any depth; it
// never resets the flag, so the caller starts with false.
void collectColumns(const Expr& expr, std::vector<const Expr*>& columns, bool& disallowed) {
    if (expr.kind == ExprKind::Name) {
        columns.push_back(&expr);
    }
    if ((expr.kind == ExprKind::Binary && expr.text == "OR") || expr.kind == ExprKind::InList ||
        expr.kind == ExprKind::InQuery) {
        disallowed = true;
    }
    for (const ExprPtr& arg : expr.args) {
        collectColumns(*arg, columns, disallowed);
    }
    // Sub-queries are their own level and keep their own (+) conditions.
}

} // namespace

bool hasOuterJoinMark(const Expr& expr) {
    if (expr.kind == ExprKind::Name && expr.outerJoin) {
        return true;
    }
    return std::any_of(expr.args.begin(), expr.args.end(),
                       [](const ExprPtr& arg) { return hasOuterJoinMark(*arg); });
}

OuterJoinPlan planOuterJoins(const Scope& scope, const std::vector<const Expr*>& conjuncts,
                             const Catalog& catalog) {
    const std::size_t count = scope.bindings.size();
    // The per-table vectors are indexed like scope.bindings, not by the position in plan.order.
    OuterJoinPlan plan;
    plan.optional.assign(count, false);
    plan.on.assign(count, {});
    std::vector<std::set<int>> dependencies(count);
    std::vector<std::vector<const Expr*>> marked(count);

    for (const Expr* conjunct : conjuncts) {
        if (!hasOuterJoinMark(*conjunct)) {
            plan.where.push_back(conjunct);
            continue;
        }
        std::vector<const Expr*> columns;
        bool disallowed = false;
        collectColumns(*conjunct, columns, disallowed);
        if (disallowed) {
            unsupported("(+) em condição com OR ou IN", conjunct->position);
        }
        int optionalTable = kOutside;
        std::set<int> others;
        for (const Expr* column : columns) {
            const int binding = resolveColumn(scope, *column, catalog);
            if (column->outerJoin) {
                if (binding == kOutside) {
                    unsupported("(+) em coluna que não é de tabela desta consulta",
                                column->position);
                }
                if (optionalTable != kOutside && optionalTable != binding) {
                    unsupported("(+) em colunas de duas tabelas na mesma condição",
                                column->position);
                }
                optionalTable = binding;
            } else if (binding != kOutside) {
                others.insert(binding);
            }
        }
        // In "b.x(+) = b.y" the unmarked column belongs to the optional table too. Left in the
        // set, b would wait for itself and never be placed.
        others.erase(optionalTable);
        // The index cannot be kOutside here: the term holds at least one mark, and a mark that
        // resolves to no table has already thrown.
        const auto table = static_cast<std::size_t>(optionalTable);
        marked[table].push_back(conjunct);
        dependencies[table].insert(others.begin(), others.end());
    }

    // A table whose (+) conditions name no other table of this level is not outer-joined to
    // anything: Oracle then treats the conditions as ordinary filters.
    for (std::size_t i = 0; i < count; ++i) {
        if (marked[i].empty()) {
            continue;
        }
        if (dependencies[i].empty()) {
            plan.where.insert(plan.where.end(), marked[i].begin(), marked[i].end());
        } else {
            plan.optional[i] = true;
            plan.on[i] = marked[i];
            plan.any = true;
        }
    }

    std::vector<bool> placed(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (!plan.optional[i]) {
            plan.order.push_back(i);
            placed[i] = true;
        }
    }
    // For FROM c, b, a with a.x = b.x(+) and b.y = c.y(+), a is placed first; c still waits for b,
    // so b comes next and then c, giving the order 2, 1, 0.
    while (plan.order.size() < count) {
        bool progress = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (placed[i]) {
                continue;
            }
            const bool ready =
                std::all_of(dependencies[i].begin(), dependencies[i].end(),
                            [&](int other) { return placed[static_cast<std::size_t>(other)]; });
            if (ready) {
                plan.order.push_back(i);
                placed[i] = true;
                progress = true;
                break; // keep the written order among tables that are ready
            }
        }
        // A full pass that places nothing means the remaining tables wait for each other, as in
        // a.x = b.x(+) AND b.y = a.y(+). Without this test the loop would not end.
        if (!progress) {
            const auto stuck = std::find(placed.begin(), placed.end(), false) - placed.begin();
            unsupported("junção externa (+) circular",
                        scope.bindings[static_cast<std::size_t>(stuck)].source->position);
        }
    }
    if (plan.order.empty() || plan.optional[plan.order.front()]) {
        unsupported("junção externa (+) sem tabela obrigatória",
                    scope.bindings.front().source->position);
    }
    return plan;
}

} // namespace oracle::translator
