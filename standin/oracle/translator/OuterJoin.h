#pragma once
// Oracle's old outer-join notation: conditions "a.x = b.x(+)" in WHERE over a comma FROM list
// become LEFT JOINs. Every (+) condition of an optional table goes into that table's ON clause,
// also those against constants; the tables are ordered so that each ON names only tables
// before it (chains: c joined to an optional b).
#include "Scope.h"
#include "oracle/Translator.h"

#include <cstddef>
#include <vector>

namespace oracle::translator {

struct OuterJoinPlan {
    bool any = false;                         // some (+) condition became a join
    std::vector<std::size_t> order;           // binding indexes in FROM order to emit
    std::vector<bool> optional;               // per binding: LEFT JOINed
    std::vector<std::vector<const Expr*>> on; // per binding: its ON conditions
    std::vector<const Expr*> where;           // conditions that stay in WHERE
};

// conjuncts: the top-level AND terms of WHERE. Throws TranslationError for (+) under OR or IN,
// on columns of two tables in one condition, and for circular outer joins.
OuterJoinPlan planOuterJoins(const Scope& scope, const std::vector<const Expr*>& conjuncts,
                             const Catalog& catalog);

// Whether the expression holds a (+) mark outside sub-queries.
bool hasOuterJoinMark(const Expr& expr);

} // namespace oracle::translator
