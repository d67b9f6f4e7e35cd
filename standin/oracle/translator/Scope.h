#pragma once
// The tables a query level names in FROM, searched from the innermost level outwards to tell
// columns from sequences, loop fields and host routines.
#include "Ast.h"

#include <optional>
#include <vector>

namespace oracle::translator {

struct Binding {
    std::optional<Ident> schema;
    Ident table; // empty name for a sub-query
    std::optional<Ident> alias;
    const TableRef* source = nullptr;
};

struct Scope {
    std::vector<Binding> bindings;
    const Scope* parent = nullptr;
};

// The bindings of a query level: its FROM tables and the tables they join, in order.
inline Scope scopeOf(const SelectCore& core, const Scope* parent = nullptr) {
    Scope scope;
    scope.parent = parent;
    for (const FromItem& item : core.from) {
        scope.bindings.push_back(
            Binding{item.table.schema, item.table.name, item.table.alias, &item.table});
        for (const JoinClause& join : item.joins) {
            scope.bindings.push_back(
                Binding{join.table.schema, join.table.name, join.table.alias, &join.table});
        }
    }
    return scope;
}

inline bool sameName(const Ident& a, const Ident& b) {
    return a.name == b.name;
}

// The binding a qualifier names at this level: its alias, or the table name when it has none.
inline const Binding* findInLevel(const Scope& scope, const Ident& qualifier) {
    for (const Binding& binding : scope.bindings) {
        if (binding.alias ? sameName(*binding.alias, qualifier)
                          : (!binding.table.name.empty() && sameName(binding.table, qualifier))) {
            return &binding;
        }
    }
    return nullptr;
}

inline bool qualifierVisible(const Scope* scope, const Ident& qualifier) {
    for (; scope != nullptr; scope = scope->parent) {
        if (findInLevel(*scope, qualifier) != nullptr) {
            return true;
        }
    }
    return false;
}

// schema.table named in FROM of this level or an outer one.
inline bool tableVisible(const Scope* scope, const Ident& schema, const Ident& table) {
    for (; scope != nullptr; scope = scope->parent) {
        for (const Binding& binding : scope->bindings) {
            if (binding.schema && sameName(*binding.schema, schema) &&
                sameName(binding.table, table)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace oracle::translator
