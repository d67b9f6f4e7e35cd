#pragma once
// GROUP BY over a key: when a SELECT groups by a key of one of its tables and every other table
// is joined to it through a key of its own, each group is exactly one row of the join. SQLite
// then need not sort the rows into groups: the aggregates are computed on the row itself.
#include "Ast.h"
#include "Scope.h"
#include "oracle/Translator.h"

#include <string_view>
#include <vector>

namespace oracle::translator {

// The top-level AND terms of a condition.
void splitConjuncts(const Expr& expr, std::vector<const Expr*>& conjuncts);

// SUM, COUNT, MIN and MAX: over one row, the row's value (or 0 or 1 for COUNT).
bool hasOneRowForm(std::string_view aggregate);

// True when every group of core's GROUP BY holds one row of its FROM and every aggregate of its
// select list and of orderBy has a one-row form (SUM, COUNT, MIN, MAX without OVER). False when
// the core has no GROUP BY, has HAVING, joins with ANSI syntax, reads a sub-query in FROM, holds
// a sub-query with an aggregate that names no column of its own level (SQLite may compute it at
// this level), or any table is not tied by its key.
bool groupsHoldOneRow(const SelectCore& core, const std::vector<OrderItem>& orderBy,
                      const Scope& scope, const Catalog& catalog);

// The GROUP BY terms that tell the groups apart: a column of a table whose row is the same for
// the whole group (grouped by its key, or tied to such a table by keys) adds nothing and is left
// out, the keys themselves kept. Fewer terms to sort on; and a group whose terms are all of one
// table read in its key's order needs no sorting at all.
std::vector<const Expr*> groupingTerms(const SelectCore& core, const Scope& scope,
                                       const Catalog& catalog);

} // namespace oracle::translator
