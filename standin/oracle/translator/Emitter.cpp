/*
 * Turns a parsed Oracle statement into SQLite text, with a list of the parameter keys it binds, by
 * walking the tree recursively. Each public entry point opens the first nesting count, lets query,
 * insert, update or remove assemble the clauses, and ends in finish, which hands over the text and
 * resets the per-statement state. core builds one SELECT level and expr writes one expression, and
 * the two call each other for sub-queries, passing a chain of scopes to resolve names. Members
 * such as hoisted_, oneRowGroups_, outerJoinMarksAllowed_ and outerAggregateColumns_ act as
 * context for the level being written, so they are set before expr runs and put back afterwards.
 * The order in which clauses are emitted matters, because it numbers the parameters and decides
 * which mention of a sequence advances it. Constructs without a faithful equivalent are refused
 * through unsupported, and nesting beyond the parser stack through nestedTooDeep.
 */
#include "Emitter.h"

#include "Errors.h"
#include "Functions.h"
#include "OuterJoin.h"
#include "SingleRowGroups.h"
#include "SqlText.h"
#include "SqliteNesting.h"
#include "oracle/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace oracle::translator {
namespace {

// Starts every key made by loopFieldKey. parseLoopFieldKey tests this one byte to tell a loop
// field from any other parameter key, so other keys must not begin with it.
constexpr char kLoopFieldMark = '\x01';

// Matches an unquoted one-part name only: a quoted "ROWNUM" is an ordinary column and must not be
// taken for the pseudocolumn. The comparison is exact, so word has to be in the same case as the
// stored name.
bool isWordName(const Expr& expr, std::string_view word) {
    return expr.kind == ExprKind::Name && expr.parts.size() == 1 && !expr.parts[0].quoted &&
           expr.parts[0].name == word;
}

// Digits only: a sign, a point, an exponent or an empty text gives false. Callers rely on this
// before std::stoll and std::stoul, which would otherwise throw or stop early.
bool isInteger(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isComparison(const std::string& op) {
    return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Looks through args but not into the query of a sub-query expression, whose aggregates belong to
// its own level. A call with OVER is not itself an aggregate, yet its arguments are still
// searched, so SUM(SUM(X)) OVER () counts because of the inner SUM.
bool hasAggregate(const Expr& expr) {
    if (expr.kind == ExprKind::Call && expr.parts.size() == 1 && !expr.over) {
        const auto info = builtinFunction(expr.parts[0].name);
        if (info && info->kind == FunctionKind::Aggregate) {
            return true;
        }
    }
    return std::any_of(expr.args.begin(), expr.args.end(),
                       [](const ExprPtr& arg) { return hasAggregate(*arg); });
}

// Sub-queries are not entered here either: a window function inside one is computed there and puts
// no demand on the level that holds it.
bool hasWindow(const Expr& expr) {
    return (expr.kind == ExprKind::Call && expr.over) ||
           std::any_of(expr.args.begin(), expr.args.end(),
                       [](const ExprPtr& arg) { return hasWindow(*arg); });
}

// Values that do not depend on a row. When a limited select is split in two, expr writes these
// directly in the outer select instead of giving each one an inner column.
bool isLiteral(const Expr& expr) {
    return expr.kind == ExprKind::Number || expr.kind == ExprKind::String ||
           expr.kind == ExprKind::Null || expr.kind == ExprKind::Parameter ||
           expr.kind == ExprKind::Interval || expr.kind == ExprKind::DateLiteral;
}

bool isSchemaName(const Ident& ident) {
    return std::find(kSchemas.begin(), kSchemas.end(), ident.name) != kSchemas.end();
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += parts[i];
    }
    return text;
}

std::string tableName(const std::optional<Ident>& schema, const Ident& table) {
    return (schema ? sqlIdentifier(*schema) + "." : std::string()) + sqlIdentifier(table);
}

namespace nest = sqlite_nesting;

// An arithmetic chain or a chain of ||: the runtime function that folds it, and its letter in the
// operator list of ora_chain (a chain of more than one operator).
struct ChainOperator {
    std::string_view op;
    std::string_view function;
    char letter;
};
constexpr ChainOperator kChainOperators[] = {{"+", "ora_add", '+'},
                                             {"-", "ora_sub", '-'},
                                             {"*", "ora_mul", '*'},
                                             {"/", "ora_div", '/'},
                                             {"||", "ora_concat", '|'}};

// Throws for an operator outside the table, so the reference returned always points into
// kChainOperators and stays valid for the whole program.
const ChainOperator& chainOperator(std::string_view op) {
    for (const ChainOperator& candidate : kChainOperators) {
        if (candidate.op == op) {
            return candidate;
        }
    }
    throw TranslationError("ORA-00900: operador desconhecido: " + std::string(op));
}

// Operands per call of an arithmetic chain: ora_chain takes its operator list as well.
std::size_t operandsPerCall(const Expr& chain) {
    // An empty text marks a chain of mixed operators, written as ora_chain. Its last argument is
    // the string of operator letters, which leaves one place fewer for operands.
    return chain.text.empty() ? nest::kCallArguments - 1 : nest::kCallArguments;
}

// The calls an arithmetic chain is written in: the first takes operandsPerCall operands, each
// further one the call before and one fewer.
std::size_t chainCalls(const Expr& chain) {
    const std::size_t perCall = operandsPerCall(chain);
    const std::size_t operands = chain.args.size();
    // The sum rounds the remaining operands up to whole calls of perCall - 1 each. With perCall 5
    // and 12 operands: 1 + (12 - 5 + 5 - 2) / 4 = 1 + 10 / 4 = 3, that is 5, then 4, then 3
    // operands. It has to agree with the loop in arithmeticChain, since entries charges the parser
    // stack by this count.
    return operands <= perCall ? 1 : 1 + (operands - perCall + perCall - 2) / (perCall - 1);
}

bool isLogical(const std::string& op) {
    return op == "AND" || op == "OR";
}

// What a refusal names: the function, operator or clause the construct is written as.
std::string constructName(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Call:
    case ExprKind::Name: {
        std::string name;
        for (const Ident& part : e.parts) {
            name += (name.empty() ? "" : ".") + part.name;
        }
        return name;
    }
    case ExprKind::Binary: {
        // A chain of one operator keeps it in text; a mixed chain leaves text empty and lists its
        // operators between operands. Repeats are dropped in order of first use, so a + b - c + d
        // is named "cadeia de + e -".
        if (!e.text.empty()) {
            return e.args.size() > 2 ? "cadeia de " + e.text : e.text;
        }
        std::vector<std::string> operators;
        for (const std::string& op : e.operators) {
            if (std::find(operators.begin(), operators.end(), op) == operators.end()) {
                operators.push_back(op);
            }
        }
        return "cadeia de " + joined(operators, " e ");
    }
    case ExprKind::Unary:
        return e.text;
    case ExprKind::Like:
        return "LIKE";
    case ExprKind::Between:
        return "BETWEEN";
    case ExprKind::InList:
        return "IN";
    case ExprKind::InQuery:
        return "IN (subconsulta)";
    case ExprKind::IsNull:
        return "IS NULL";
    case ExprKind::Exists:
        return "EXISTS";
    case ExprKind::ScalarQuery:
        return "subconsulta";
    case ExprKind::Case:
        return "CASE";
    case ExprKind::Cast:
        return "CAST";
    case ExprKind::Trim:
        return "TRIM";
    default:
        return "expressão";
    }
}

} // namespace

// Loop 2 and column ID give the mark followed by "2.ID". The number is the position in
// loopVariables_, counted from zero.
std::string loopFieldKey(std::size_t loop, std::string_view column) {
    return std::string(1, kLoopFieldMark) + std::to_string(loop) + "." + std::string(column);
}

std::optional<LoopField> parseLoopFieldKey(std::string_view key) {
    if (key.empty() || key[0] != kLoopFieldMark) {
        return std::nullopt;
    }
    // The first dot ends the loop number, which holds digits only, so a column name that itself
    // contains a dot comes back whole. The key is expected to come from loopFieldKey; the number
    // and the dot are not checked again.
    const std::size_t dot = key.find('.');
    return LoopField{std::stoul(std::string(key.substr(1, dot - 1))),
                     std::string(key.substr(dot + 1))};
}

Emitter::Emitter(std::string_view source, const Catalog& catalog,
                 std::vector<std::string> loopVariables)
    : source_(source), catalog_(catalog), loopVariables_(std::move(loopVariables)) {}

// Reserves parser stack entries for a construct while its operands are written. The object must
// therefore live in the scope that emits those operands: a temporary destroyed at once would count
// nothing.
Emitter::Nesting::Nesting(Emitter& emitter, int entries, std::string_view construct,
                          Position position)
    : emitter_(emitter), entries_(entries) {
    // The check comes before the addition, so a refused construct leaves nesting_ as it was.
    // kInnermost is kept free on top for whatever the deepest operand needs, and reaching
    // kParserStack exactly is still accepted. Zero entries are never refused, which lets callers
    // pass 0 for a construct that turns out not to be written.
    if (entries_ > 0 && emitter_.nesting_ + entries_ + nest::kInnermost > nest::kParserStack) {
        nestedTooDeep(construct, position);
    }
    emitter_.nesting_ += entries_;
}

// Every public entry point ends here, so that one Emitter can translate several statements.
// Parameter numbers restart at ?1 and sequences count as not yet seen. The explicit clear() calls
// are needed because a moved-from vector has no guaranteed content.
EmittedSql Emitter::finish(std::string sql) {
    EmittedSql result{std::move(sql), std::move(parameters_), std::move(rowNumbersFromEnd_)};
    parameters_.clear();
    rowNumbersFromEnd_.clear();
    rowNumberCore_ = nullptr;
    parameterIndex_.clear();
    sequencesSeen_.clear();
    nesting_ = 0;
    return result;
}

// One key gets one number, however often it appears: keys A, B, A give ?1, ?2, ?1, and parameters_
// holds A, B. The number is the position in parameters_ plus one, so the caller binds that list in
// order.
std::string Emitter::parameter(const std::string& key) {
    auto [it, inserted] = parameterIndex_.try_emplace(key, parameters_.size() + 1);
    if (inserted) {
        parameters_.push_back(key);
    }
    return "?" + std::to_string(it->second);
}

EmittedSql Emitter::statement(const Statement& statement) {
    // Entries of the statement itself, held until the text is complete; each nested construct adds
    // its own on top.
    const Nesting nesting(*this, nest::kStatement, "comando", statement.position);
    switch (statement.type) {
    case StatementType::Select: {
        const Query& select = *statement.query;
        // Only a single SELECT without ORDER BY qualifies: a sort or a compound query would make
        // the position of a returned row differ from its ROWNUM. core compares this address with
        // the level it is writing and checks the remaining conditions.
        if (rowNumbersByCaller_ && select.core && select.orderBy.empty()) {
            rowNumberCore_ = select.core.get();
        }
        return finish(query(select, nullptr, {}));
    }
    case StatementType::Insert:
        return finish(insert(*statement.insert));
    case StatementType::Update:
        return finish(update(*statement.update));
    case StatementType::Delete:
        return finish(remove(*statement.remove));
    default:
        unsupported("comando dentro de outro", statement.position);
    }
}

EmittedSql Emitter::query(const Query& query) {
    const Nesting nesting(*this, nest::kStatement, "comando", query.position);
    // The null parent makes this the outermost level: no outer columns are visible to it.
    // rowNumberCore_ is left unset here, so ROWNUM is always written into the text on this path.
    return finish(this->query(query, nullptr, {}));
}

EmittedSql Emitter::routineCall(const Expr& call) {
    const Scope empty;
    // A one-part name would be looked up as a builtin function, not as a routine, so it is refused
    // before any text is made.
    if (call.parts.size() < 2) {
        unsupported("chamada de rotina sem esquema: " + call.parts[0].name, call.position);
    }
    const Nesting nesting(*this, nest::kStatement + nest::kSelectList, "comando", call.position);
    // There is no FROM, so the arguments are written in an empty scope: names in them can only be
    // loop fields, pseudocolumns, sequences, routines or unresolved columns. Place::General makes
    // ROWNUM an error.
    return finish("SELECT " + routine(call, empty, Place::General));
}

// ----- DML -----

std::vector<ColumnTarget> Emitter::columnKinds(const TableRef& table,
                                               const std::vector<Ident>& columns) const {
    // Entry i describes columns[i]. The insert code pairs targets with values by index, so the
    // order and the length must stay those of the column list.
    std::vector<ColumnTarget> targets;
    targets.reserve(columns.size());
    for (const Ident& column : columns) {
        targets.push_back(columnTarget(catalog_, table, column));
    }
    return targets;
}

// The value converted into the column's type and kept within its limits (ColumnValues.h).
std::string Emitter::convertForColumn(const ColumnTarget& column, const Expr& value,
                                      std::string text) const {
    return storedValue(column, value, std::move(text));
}

std::string Emitter::insert(const InsertStatement& insert) {
    if (insert.columns.empty()) {
        unsupported("INSERT sem lista de colunas", insert.table.position);
    }
    // CoreOptions keeps a pointer to this vector, which therefore has to outlive the call to query
    // below.
    const std::vector<ColumnTarget> kinds = columnKinds(insert.table, insert.columns);
    std::vector<std::string> columns;
    for (const Ident& column : insert.columns) {
        columns.push_back(sqlIdentifier(column));
    }
    std::string text = "INSERT INTO " + tableName(insert.table.schema, insert.table.name) + " (" +
                       joined(columns, ", ") + ")";
    const Nesting nesting(*this, nest::kInsertTarget, "INSERT", insert.table.position);
    if (insert.query) {
        CoreOptions options;
        // The conversion is applied inside the select list, by core, to item i for column i. For a
        // compound query the same options reach each arm, so the rows of every arm are converted.
        options.insertKinds = &kinds;
        return text + " " + query(*insert.query, nullptr, options);
    }
    // VALUES has no row to read from, hence the empty scope.
    const Scope empty;
    const Nesting valueList(*this, nest::kInsertValues, "VALUES", insert.table.position);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < insert.values.size(); ++i) {
        const Expr& value = *insert.values[i];
        // The column's check may wrap the value in one call: counted whether or not it does.
        const Nesting check(*this, nest::kCall, "VALUES", value.position);
        std::string converted = expr(value, empty);
        // A value beyond the column list has no target type and is passed on unconverted, which
        // also keeps the index within kinds.
        if (i < kinds.size()) {
            converted = convertForColumn(kinds[i], value, std::move(converted));
        }
        values.push_back(std::move(converted));
    }
    return text + " VALUES (" + joined(values, ", ") + ")";
}

std::string Emitter::update(const UpdateStatement& update) {
    Scope scope;
    // The target table is the only binding, so SET and WHERE resolve names against it, and a
    // sub-query in either can refer to its columns through this scope.
    scope.bindings.push_back(
        Binding{update.table.schema, update.table.name, update.table.alias, &update.table});
    std::string text = "UPDATE " + tableName(update.table.schema, update.table.name);
    if (update.table.alias) {
        text += " AS " + sqlIdentifier(*update.table.alias);
    }
    std::vector<std::string> sets;
    // SET is written before WHERE, so its parameters and sequences are numbered first. Each
    // assignment frees its nesting entries at the end of the iteration, since assignments stand
    // side by side and do not nest.
    for (const Assignment& assignment : update.assignments) {
        const Nesting nesting(*this, nest::kUpdateSet, "SET", assignment.position);
        const ColumnTarget column = columnTarget(catalog_, update.table, assignment.column);
        const Nesting check(*this, nest::kCall, "SET", assignment.position);
        sets.push_back(sqlIdentifier(assignment.column) + " = " +
                       convertForColumn(column, *assignment.value, expr(*assignment.value, scope)));
    }
    text += " SET " + joined(sets, ", ");
    if (update.where) {
        const Nesting nesting(*this, nest::kUpdateWhere, "WHERE", update.where->position);
        text += " WHERE " + expr(*update.where, scope);
    }
    return text;
}

std::string Emitter::remove(const DeleteStatement& remove) {
    Scope scope;
    // Same arrangement as in update: a single binding, visible to the WHERE condition and, as an
    // outer level, to its sub-queries.
    scope.bindings.push_back(
        Binding{remove.table.schema, remove.table.name, remove.table.alias, &remove.table});
    std::string text = "DELETE FROM " + tableName(remove.table.schema, remove.table.name);
    if (remove.table.alias) {
        text += " AS " + sqlIdentifier(*remove.table.alias);
    }
    if (remove.where) {
        const Nesting nesting(*this, nest::kDeleteWhere, "WHERE", remove.where->position);
        text += " WHERE " + expr(*remove.where, scope);
    }
    return text;
}

// ----- queries -----

std::string Emitter::query(const Query& query, const Scope* parent, const CoreOptions& options) {
    // A query is either one core or a list of arms joined by operators. The ORDER BY goes into
    // core in the first case, because a ROWNUM limit there changes where the sort has to be
    // written.
    if (query.core) {
        return core(*query.core, query.orderBy, parent, options);
    }
    std::string text;
    for (std::size_t i = 0; i < query.arms.size(); ++i) {
        if (i > 0) {
            // Operator i - 1 stands between arms i - 1 and i. SQLite spells Oracle's MINUS as
            // EXCEPT; the other operators keep their text.
            const std::string& op = query.operators[i - 1];
            text += " " + (op == "MINUS" ? std::string("EXCEPT") : op) + " ";
        }
        const Query& arm = *query.arms[i];
        // compoundArm tells core to wrap a limited arm, as SQLite accepts LIMIT only after the
        // last arm, where it applies to the whole compound.
        CoreOptions armOptions = options;
        armOptions.compoundArm = true;
        const Nesting nesting(*this, i > 0 ? nest::kCompoundArm : 0, query.operators[0],
                              arm.position);
        // Only a plain SELECT can stand as an arm in SQLite. An arm with its own ORDER BY or with
        // arms of its own becomes a derived table, which also preserves its grouping: A UNION (B
        // MINUS C) must not be read as (A UNION B) EXCEPT C. It gets options rather than
        // armOptions because it is already wrapped.
        if (arm.core && arm.orderBy.empty()) {
            text += core(*arm.core, {}, parent, armOptions);
        } else {
            const Nesting wrapped(*this, nest::kWrappedQuery, "subconsulta", arm.position);
            text += "SELECT * FROM (" + this->query(arm, parent, options) + ")";
        }
    }
    if (!query.orderBy.empty()) {
        const Nesting nesting(*this, nest::kCompoundOrderBy, "ORDER BY", query.position);
        text += " ORDER BY " + compoundOrderBy(query.orderBy);
    }
    return text;
}

std::string Emitter::orderItem(const OrderItem& item, const std::string& key) {
    // Oracle sorts NULL as the largest value: last ascending, first descending.
    std::string text = key;
    if (item.descending) {
        text += " DESC";
    }
    // SQLite's own default is the opposite of Oracle's, so the placement is written out for every
    // key. An explicit NULLS FIRST or LAST wins; otherwise "X DESC" becomes "X DESC NULLS FIRST"
    // and "X" becomes "X NULLS LAST".
    const bool nullsFirst =
        item.nulls == NullsOrder::First || (item.nulls == NullsOrder::Default && item.descending);
    text += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
    return text;
}

std::string Emitter::compoundOrderBy(const std::vector<OrderItem>& orderBy) {
    std::vector<std::string> items;
    const Scope empty;
    for (const OrderItem& item : orderBy) {
        const Expr& key = *item.expr;
        std::string text;
        if (key.kind == ExprKind::Name) {
            // Only the last part is kept, because the tables of the arms are not visible after a
            // compound: T.NAME sorts by the result column NAME.
            text = sqlIdentifier(key.parts.back()); // a column of the result
        } else {
            // Other keys, such as a column position, are written without a scope, since no table
            // can be named here.
            text = expr(key, empty);
        }
        items.push_back(orderItem(item, text));
    }
    return joined(items, ", ");
}

std::string Emitter::tableReference(const TableRef& table, const Scope* parent) {
    std::string text;
    if (table.subquery) {
        // The permission for (+) belongs to the condition being written outside. It is switched
        // off for the derived table and restored for the rest of that condition.
        const bool saved = outerJoinMarksAllowed_;
        outerJoinMarksAllowed_ = false;
        const Nesting nesting(*this, nest::kFromQuery, "subconsulta no FROM", table.position);
        // The parent scope is passed, not the scope of the select whose FROM this is, so the
        // derived table cannot see its sibling tables.
        text = "(" + query(*table.subquery, parent, {}) + ")";
        outerJoinMarksAllowed_ = saved;
    } else {
        text = tableName(table.schema, table.name);
    }
    if (table.alias) {
        text += " AS " + sqlIdentifier(*table.alias);
    }
    return text;
}

// Writes the FROM list and, as a side effect, replaces where with the conditions left for WHERE.
// It has to run before the WHERE clause is written, or conditions that moved into an ON would
// appear twice.
std::string Emitter::from(const SelectCore& core, Scope& scope, std::vector<const Expr*>& where) {
    const bool ansiJoins = std::any_of(core.from.begin(), core.from.end(),
                                       [](const FromItem& item) { return !item.joins.empty(); });
    // Sorts out which conditions carry (+) and must become ON conditions, which bindings they make
    // optional, and an order of tables in which each can be joined. Without any, plan.any is false
    // and the FROM keeps its written form.
    OuterJoinPlan plan = planOuterJoins(scope, where, catalog_);
    if (plan.any && ansiJoins) {
        unsupported("(+) junto com JOIN", plan.on[plan.order.back()].front()->position);
    }
    where = plan.where;
    if (!plan.any) {
        std::vector<std::string> items;
        for (const FromItem& item : core.from) {
            std::string text = tableReference(item.table, scope.parent);
            for (const JoinClause& join : item.joins) {
                text += join.type == JoinType::Left    ? " LEFT JOIN "
                        : join.type == JoinType::Cross ? " CROSS JOIN "
                                                       : " JOIN ";
                text += tableReference(join.table, scope.parent);
                if (join.on) {
                    const Nesting nesting(*this, nest::kJoinOn, "JOIN", join.table.position);
                    // ON sees the whole scope of this level, including the tables listed later;
                    // SQLite itself judges whether such a reference is valid.
                    text += " ON " + expr(*join.on, scope);
                }
            }
            items.push_back(std::move(text));
        }
        return joined(items, ", ");
    }
    std::string text;
    bool first = true;
    // The tables come in plan order, not in source order, because an ON condition can only use
    // tables already to its left. For A.ID = B.ID(+), A is written first and then LEFT JOIN B ON
    // with that condition.
    for (std::size_t index : plan.order) {
        const Binding& binding = scope.bindings[index];
        const std::string table = tableReference(*binding.source, scope.parent);
        if (!plan.optional[index]) {
            text += (first ? "" : ", ") + table;
        } else {
            std::vector<std::string> conditions;
            const Nesting nesting(
                *this, nest::kJoinOn + nest::kChainGroup * nest::groupLevels(plan.on[index].size()),
                "(+)", binding.source->position);
            // Names with (+) are legal only while these conditions are written. The mark itself is
            // not emitted: the LEFT JOIN now carries its meaning.
            outerJoinMarksAllowed_ = true;
            for (const Expr* condition : plan.on[index]) {
                conditions.push_back(expr(*condition, scope));
            }
            outerJoinMarksAllowed_ = false;
            text +=
                " LEFT JOIN " + table + " ON " + nest::groupedChain(std::move(conditions), "AND");
        }
        first = false;
    }
    return text;
}

// Writes one SELECT level. The steps depend on each other: scope and grouping first, then ROWNUM
// terms taken out of WHERE, outer aggregates registered, the select list, FROM (which may take
// more terms from WHERE), the remaining clauses, and finally one of two layouts. The context
// members saved on the way are restored at the end, since this method is re-entered for every
// sub-query.
std::string Emitter::core(const SelectCore& core, const std::vector<OrderItem>& orderBy,
                          const Scope* parent, const CoreOptions& options) {
    const bool savedMarks = outerJoinMarksAllowed_;
    outerJoinMarksAllowed_ = false;

    Scope scope = scopeOf(core, parent);
    // Each group one row: no GROUP BY, the aggregates of this level computed on the row.
    const bool savedOneRow = oneRowGroups_;
    // While this is true, GROUP BY is left out and call writes each aggregate of the level as an
    // expression on the row. Sub-queries set their own value and restore this one.
    oneRowGroups_ = groupsHoldOneRow(core, orderBy, scope, catalog_);

    // ROWNUM filters among the top-level AND terms of WHERE become a row limit.
    std::vector<const Expr*> where;
    if (core.where) {
        // Works on pointers into the tree: terms are removed from this vector, never from the
        // query itself.
        splitConjuncts(*core.where, where);
    }
    std::optional<std::string> limit;
    for (auto it = where.begin(); it != where.end();) {
        const Expr& term = **it;
        // A term stays in WHERE unless one side of the comparison is the bare word ROWNUM. A
        // ROWNUM hidden deeper, for example under OR, also stays and is later refused by name.
        if (term.kind != ExprKind::Binary || !isComparison(term.text) ||
            (!isWordName(*term.args[0], "ROWNUM") && !isWordName(*term.args[1], "ROWNUM"))) {
            ++it;
            continue;
        }
        if (limit) {
            unsupported("mais de uma condição ROWNUM", term.position);
        }
        std::string op = term.text;
        const Expr* value = term.args[1].get();
        // ROWNUM on the right: the comparison is turned round so that only one form has to be
        // handled. 10 >= ROWNUM becomes ROWNUM <= 10; = is its own mirror image.
        if (!isWordName(*term.args[0], "ROWNUM")) {
            value = term.args[0].get();
            op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
        }
        const bool literal = value->kind == ExprKind::Number && isInteger(value->text);
        const bool bound = value->kind == ExprKind::Parameter;
        // Only upper bounds can be written as a LIMIT. A bound value with = is refused because the
        // result depends on whether it is 1, which is unknown while translating.
        if ((!literal && !bound) || (op != "=" && op != "<" && op != "<=") ||
            (op == "=" && bound)) {
            unsupported("ROWNUM " + op + " que não seja com número inteiro", term.position);
        }
        if (bound) {
            const std::string index = parameter(value->text);
            // The limit is text, not a number, because the value arrives at execution: ROWNUM < :n
            // gives (?1 - 1) when n is the first parameter.
            limit = op == "<=" ? index : "(" + index + " - 1)";
        } else {
            // More digits than a 64-bit count holds: no limit at all.
            const long long number = value->text.size() > 18 ? std::numeric_limits<long long>::max()
                                                             : std::stoll(value->text);
            if (op == "=") {
                // Oracle gives a row its number only as it passes the filter, so the first
                // candidate always has number 1. ROWNUM = 1 keeps one row, while ROWNUM = 5 keeps
                // none, as no row ever gets past 1.
                limit = number == 1 ? "1" : "0";
            } else {
                // ROWNUM <= 10 gives 10 and ROWNUM < 10 gives 9. The floor of 0 matters because
                // SQLite reads a negative LIMIT as no limit: ROWNUM < 0 would give -1 and return
                // every row.
                limit = std::to_string(std::max(0LL, op == "<=" ? number : number - 1));
            }
        }
        // The term leaves WHERE, since the LIMIT replaces it and name refuses ROWNUM there. erase
        // returns the next position, so the loop advances only in the branch above.
        it = where.erase(it);
    }
    if (limit) {
        const bool aggregate =
            std::any_of(core.items.begin(), core.items.end(),
                        [](const SelectItem& item) { return hasAggregate(*item.expr); });
        // Oracle applies ROWNUM to the rows before they are grouped or made distinct, while LIMIT
        // counts the rows that come out afterwards. COUNT(*) with ROWNUM <= 5 would count the
        // whole table, so the combination is refused.
        if (core.distinct || !core.groupBy.empty() || core.having || aggregate) {
            unsupported("ROWNUM com DISTINCT, GROUP BY ou agregação", core.position);
        }
    }

    // Oracle numbers the rows before it computes analytic functions and sorts: then the limit
    // goes to an inner select, which yields the window-free parts of the select list and of
    // ORDER BY, and the outer select computes the rest.
    const bool split =
        limit && (!orderBy.empty() ||
                  std::any_of(core.items.begin(), core.items.end(),
                              [](const SelectItem& item) { return hasWindow(*item.expr); }));
    // Select list of the inner query of a split. expr appends to it through hoisted_, so it is
    // complete only after the select list and the ORDER BY keys have both been written.
    std::vector<std::string> inner;
    // The inner select of a split, or the wrapper of a limited arm of a compound query.
    const Nesting wrapped(*this, split || (limit && options.compoundArm) ? nest::kWrappedQuery : 0,
                          "ROWNUM", core.position);

    // Aggregates of outer columns, computed over a derived table of this level.
    std::map<const Expr*, std::size_t> savedOuterAggregates;
    // Leaves an empty map for this level and keeps the one of the enclosing level, whose
    // aggregates are still being written when this is a sub-query.
    savedOuterAggregates.swap(outerAggregateColumns_);
    // Has to come before the select list: call looks up the map this fills to decide how each
    // aggregate is written. The returned text is appended to FROM further down.
    const std::string outerValues = outerAggregates(core, orderBy, scope);

    // The outermost level's ROWNUM columns numbered by the caller: with no ORDER BY, grouping,
    // DISTINCT or analytic function here, Oracle's number is the position of the row returned.
    // Only after the last *, whose width the translator does not know.
    std::size_t callerNumbersFrom = core.items.size();
    // Compared by address, so a sub-query or an arm that happens to look the same does not match.
    // A row limit without a split is no obstacle, as it only cuts off the end and leaves the
    // positions unchanged.
    if (&core == rowNumberCore_ && !split && !core.distinct && core.groupBy.empty() &&
        !core.having &&
        std::none_of(core.items.begin(), core.items.end(), [](const SelectItem& item) {
            return hasAggregate(*item.expr) || hasWindow(*item.expr);
        })) {
        callerNumbersFrom = 0;
        for (std::size_t i = 0; i < core.items.size(); ++i) {
            if (core.items[i].expr->kind == ExprKind::Star) {
                // A later star overwrites an earlier one, so counting starts after the last: for
                // T.*, ROWNUM, U.*, ROWNUM only the fourth item is left to the caller, and the
                // second is written as a window function.
                callerNumbersFrom = i + 1;
            }
        }
    }

    // The select list first: sequences are numbered in the order Oracle evaluates them.
    std::vector<std::string> items;
    std::vector<std::string> names;
    // Held in an optional so that the entries can be released before FROM, although items and
    // names must live on.
    std::optional<Nesting> selectList(std::in_place, *this, nest::kSelectList, "SELECT",
                                      core.position);
    for (std::size_t i = 0; i < core.items.size(); ++i) {
        const SelectItem& item = core.items[i];
        if (item.expr->kind == ExprKind::Star) {
            // The inner select has to yield columns with known names for the outer one to read,
            // and a star does not tell which columns it stands for.
            if (split) {
                unsupported("ROWNUM com * e ORDER BY ou função analítica", core.position);
            }
            std::string text;
            for (const Ident& part : item.expr->parts) {
                text += sqlIdentifier(part) + ".";
            }
            items.push_back(text + "*");
            // The empty name keeps items and names in step and later suppresses the alias, which
            // SQLite does not accept after a star.
            names.emplace_back();
            continue;
        }
        if (i >= callerNumbersFrom && isWordName(*item.expr, "ROWNUM")) {
            // A placeholder that the caller overwrites with the row's position. It is located by
            // its distance from the end, since a star before it has an unknown width: the last of
            // three items has i = 2 and gives 3 - 2 = 1.
            items.emplace_back("0");
            names.push_back(outputName(item, scope));
            rowNumbersFromEnd_.push_back(core.items.size() - i);
            continue;
        }
        // Set for this one item: expr then moves the parts without window functions into inner.
        // ROWNUM is such a part, so it is numbered inside, before the sort.
        hoisted_ = split ? &inner : nullptr;
        // The column's check may wrap the value in one call: counted whether or not it does.
        std::optional<Nesting> check;
        if (options.insertKinds && i < options.insertKinds->size()) {
            check.emplace(*this, nest::kCall, "INSERT", item.expr->position);
        }
        std::string text = expr(*item.expr, scope, Place::SelectList);
        hoisted_ = nullptr;
        if (options.insertKinds && i < options.insertKinds->size()) {
            // Uses the source expression as well as its text. In a split this wraps the outer
            // text, after the hoisted parts have been replaced by their column names.
            text = convertForColumn((*options.insertKinds)[i], *item.expr, std::move(text));
        }
        items.push_back(std::move(text));
        names.push_back(outputName(item, scope));
    }

    // The select list is complete and its entries are free again; FROM and WHERE are alternatives
    // to it in depth, not additions.
    selectList.reset();

    // from may shorten where, so the test for a remaining WHERE comes only after this line.
    // outerValues is empty or starts with its own comma.
    std::string tail = " FROM " + from(core, scope, where) + outerValues;
    if (!where.empty()) {
        std::vector<std::string> conditions;
        const Nesting nesting(*this,
                              nest::kWhere + nest::kChainGroup * nest::groupLevels(where.size()),
                              "WHERE", where.front()->position);
        outerJoinMarksAllowed_ = true; // (+) on a table joined to nothing is a plain filter
        for (const Expr* condition : where) {
            conditions.push_back(expr(*condition, scope));
        }
        outerJoinMarksAllowed_ = false;
        tail += " WHERE " + nest::groupedChain(std::move(conditions), "AND");
    }
    // With groups of one row the grouping changes nothing, and the aggregates were already written
    // per row, so the clause is dropped.
    if (!core.groupBy.empty() && !oneRowGroups_) {
        const Nesting nesting(*this, nest::kGroupBy, "GROUP BY", core.groupBy.front()->position);
        std::vector<std::string> terms;
        // The grouping terms come from groupingTerms rather than straight from core.groupBy, which
        // gives that function the say over which ones are written.
        for (const Expr* term : groupingTerms(core, scope, catalog_)) {
            terms.push_back(expr(*term, scope));
        }
        tail += " GROUP BY " + joined(terms, ", ");
    }
    if (core.having) {
        const Nesting nesting(*this, nest::kGroupBy, "HAVING", core.having->position);
        tail += " HAVING " + expr(*core.having, scope);
    }
    const std::string head = core.distinct ? "SELECT DISTINCT " : "SELECT ";

    std::string text;
    if (!split) {
        std::vector<std::string> columns;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Each column gets its Oracle name as an explicit alias, so the result does not depend
            // on how SQLite would name the translated expression.
            columns.push_back(names[i].empty() ? items[i] : items[i] + " " + sqlAlias(names[i]));
        }
        text = head + joined(columns, ", ") + tail;
        if (!orderBy.empty()) {
            const Nesting nesting(*this, nest::kOrderBy, "ORDER BY",
                                  orderBy.front().expr->position);
            std::vector<std::string> keys;
            for (const OrderItem& item : orderBy) {
                keys.push_back(orderItem(item, expr(*item.expr, scope)));
            }
            text += " ORDER BY " + joined(keys, ", ");
        }
        // Without a split there is no ORDER BY here, so the LIMIT can stand directly after the
        // WHERE clause.
        if (limit) {
            text += " LIMIT " + *limit;
            if (options.compoundArm) {
                // The derived table confines the LIMIT to this arm. Its entries were already
                // reserved by the Nesting made together with inner.
                text = "SELECT * FROM (" + text + " OFFSET 0)";
            }
        }
    } else {
        const Nesting nesting(*this, orderBy.empty() ? 0 : nest::kOrderBy, "ORDER BY",
                              core.position);
        std::vector<std::string> keys;
        for (const OrderItem& item : orderBy) {
            const Expr& key = *item.expr;
            // A key that refers to an output column is written as its position in the outer
            // select: ORDER BY 2 and ORDER BY with the name of the second item both give 2.
            // Repeating the expression would add another inner column instead.
            std::optional<std::size_t> column;
            if (key.kind == ExprKind::Number && isInteger(key.text)) {
                const std::size_t position = std::stoul(key.text);
                if (position >= 1 && position <= items.size()) {
                    column = position - 1;
                }
            } else if (key.kind == ExprKind::Name && key.parts.size() == 1) {
                const auto found = std::find(names.begin(), names.end(), key.parts[0].name);
                if (found != names.end()) {
                    column = static_cast<std::size_t>(found - names.begin());
                }
            }
            // A key that is no output column still has to be computable outside, so its parts
            // without window functions become further inner columns.
            hoisted_ = &inner;
            keys.push_back(
                orderItem(item, column ? std::to_string(*column + 1) : expr(key, scope)));
            hoisted_ = nullptr;
        }
        std::vector<std::string> columns;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Every item has a name here, because the star, the one item with an empty name, was
            // refused for a split.
            columns.push_back(items[i] + " " + sqlAlias(names[i]));
        }
        // Happens when everything outside is a literal or a window function without operands, such
        // as COUNT(*) OVER (). The inner select still has to produce its rows, and a SELECT needs
        // at least one column.
        if (inner.empty()) {
            inner.emplace_back("NULL");
        }
        // OFFSET 0 keeps SQLite from moving the outer ORDER BY before the LIMIT.
        text = "SELECT " + joined(columns, ", ") + " FROM (" + head + joined(inner, ", ") + tail +
               " LIMIT " + *limit + " OFFSET 0)";
        if (!keys.empty()) {
            text += " ORDER BY " + joined(keys, ", ");
        }
    }
    // From here the caller continues its own level, so all three members return to what they were
    // on entry.
    outerJoinMarksAllowed_ = savedMarks;
    oneRowGroups_ = savedOneRow;
    outerAggregateColumns_.swap(savedOuterAggregates);
    return text;
}

namespace {

bool isAggregateCall(const Expr& e) {
    if (e.kind != ExprKind::Call || e.parts.size() != 1 || e.over) {
        return false;
    }
    const auto info = builtinFunction(e.parts[0].name);
    return info && info->kind == FunctionKind::Aggregate;
}

// The aggregates of one level: in its expressions, not in its sub-queries (their own levels).
void collectAggregates(const Expr& e, std::vector<const Expr*>& found) {
    // The search stops at an aggregate, so one nested inside its argument is not listed. A call
    // with OVER is passed through, and an aggregate among its arguments is found.
    if (isAggregateCall(e)) {
        found.push_back(&e);
        return;
    }
    for (const ExprPtr& arg : e.args) {
        collectAggregates(*arg, found);
    }
}

} // namespace

// The level whose FROM names the qualifier of a qualified column; nullptr when unknown.
const Scope* Emitter::columnLevel(const Expr& column, const Scope& scope) const {
    // Searches from the inside out, so an inner table hides an outer one with the same name. A
    // column without a qualifier matches neither branch and yields nullptr, because its level
    // cannot be told from the text alone.
    const auto& parts = column.parts;
    for (const Scope* level = &scope; level != nullptr; level = level->parent) {
        if (parts.size() == 2 && findInLevel(*level, parts[0]) != nullptr) {
            return level;
        }
        if (parts.size() == 3) {
            for (const Binding& binding : level->bindings) {
                // A three-part name must match both the schema and the table of a binding; a table
                // written without its schema does not match.
                if (binding.schema && sameName(*binding.schema, parts[0]) &&
                    sameName(binding.table, parts[1])) {
                    return level;
                }
            }
        }
    }
    return nullptr;
}

// Whether every column the expression names is a qualified column of an outer level (any: at
// least one is); sub-queries, ROWNUM and sequences inside leave it alone.
bool Emitter::namesOnlyOuterColumns(const Expr& e, const Scope& scope, bool& any) const {
    switch (e.kind) {
    case ExprKind::Name:
        switch (classify(e, scope)) {
        case NameKind::Column: {
            const Scope* level = columnLevel(e, scope);
            // An unknown level is treated like the own level: the aggregate then stays as it is,
            // which avoids moving a column that may belong here.
            if (level == nullptr || level == &scope) {
                return false;
            }
            any = true;
            return true;
        }
        case NameKind::Pseudo:
            // SYSDATE, USER and UID do not change from row to row, so they are compatible with an
            // outer argument, but they do not set any. ROWNUM belongs to the rows of this level.
            return e.parts[0].name != "ROWNUM";
        case NameKind::Sequence:
            return false;
        case NameKind::LoopField:
        case NameKind::Routine:
            // A loop field or a routine is neither inner nor outer by itself; the arguments, if
            // there are some, decide below.
            break;
        }
        break;
    case ExprKind::Star:
    case ExprKind::ScalarQuery:
    case ExprKind::Exists:
    case ExprKind::InQuery:
        return false;
    default:
        break;
    }
    // Stops at the first part that fails, possibly after any has become true. Callers therefore
    // need both the result and any, and a constant expression returns true with any still false.
    return std::all_of(e.args.begin(), e.args.end(),
                       [&](const ExprPtr& arg) { return namesOnlyOuterColumns(*arg, scope, any); });
}

// An aggregate whose argument names only columns of outer levels is the aggregate of its own
// level in Oracle, a value repeated on each of the level's rows; SQLite would compute it in the
// outer query (one row for all). Its argument is read from a one-row derived table "A$" joined
// to this level, so that it names a column of this level.
std::string Emitter::outerAggregates(const SelectCore& core, const std::vector<OrderItem>& orderBy,
                                     const Scope& scope) {
    // The outermost level has no outer columns. With groups of one row, call writes no SQL
    // aggregate at all, so nothing could be attributed to the wrong level.
    if (scope.parent == nullptr || oneRowGroups_) {
        return {};
    }
    std::vector<const Expr*> aggregates;
    for (const SelectItem& item : core.items) {
        collectAggregates(*item.expr, aggregates);
    }
    if (core.having) {
        collectAggregates(*core.having, aggregates);
    }
    for (const OrderItem& item : orderBy) {
        collectAggregates(*item.expr, aggregates);
    }
    std::vector<const Expr*> outer;
    for (const Expr* aggregate : aggregates) {
        bool any = false;
        // The last test has to follow the call that sets any. It rules out constants: SUM(1) names
        // no outer column and is computed at this level by SQLite anyway.
        if (!aggregate->starArg && aggregate->args.size() == 1 &&
            !hasAggregate(*aggregate->args[0]) &&
            namesOnlyOuterColumns(*aggregate->args[0], scope, any) && any) {
            outer.push_back(aggregate);
        }
    }
    if (outer.empty()) {
        return {};
    }
    const Nesting nesting(*this, nest::kFromQuery + nest::kSelectList, "subconsulta",
                          core.position);
    std::vector<std::string> columns;
    for (const Expr* aggregate : outer) {
        const std::size_t column = columns.size() + 1;
        // The argument is written once, here, and call later reads it by column name. DISTINCT and
        // the function itself stay with the call.
        columns.push_back(expr(*aggregate->args[0], scope) + " " +
                          sqlAlias("A$" + std::to_string(column)));
        // The key is the address of the node, so call recognises exactly this aggregate and not
        // another with the same text.
        outerAggregateColumns_[aggregate] = column;
    }
    // SUM(O.X) over an outer table O adds , (SELECT O.X "A$1") AS "A$" or its like to FROM, and
    // call writes the aggregate over "A$"."A$1". One row joined to the others leaves their number
    // unchanged.
    return ", (SELECT " + joined(columns, ", ") + ") AS \"A$\"";
}

// Gives the name in order of preference: the alias, the last part of a plain name, else a name
// made from the source text. A name that is a routine call without parentheses takes the last way,
// as any other call does.
std::string Emitter::outputName(const SelectItem& item, const Scope& scope) const {
    if (item.alias) {
        return item.alias->name;
    }
    const Expr& expr = *item.expr;
    if (expr.kind == ExprKind::Name && classify(expr, scope) != NameKind::Routine) {
        return expr.parts.back().name;
    }
    // begin and end are offsets into the source, so the name comes from the text as the user wrote
    // it, not from the translated SQL.
    return expressionColumnName(source_.substr(expr.begin, expr.end - expr.begin));
}

// ----- expressions -----

std::string Emitter::list(const std::vector<ExprPtr>& items, const Scope& scope, Place place,
                          std::size_t first) {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < items.size(); ++i) {
        texts.push_back(expr(*items[i], scope, place));
    }
    return joined(texts, ", ");
}

std::string Emitter::expr(const Expr& e, const Scope& scope, Place place) {
    // In a split, the largest parts without a window function move inside. SAL / SUM(SAL) OVER ()
    // contains one, so it is not moved whole; writing its operands moves each SAL separately, as
    // I$1 and I$2, and the division and the window function remain outside.
    if (hoisted_ != nullptr && !hasWindow(e) && !isLiteral(e)) {
        // Computed in the inner select; the outer one reads it by name.
        std::vector<std::string>* const inner = std::exchange(hoisted_, nullptr);
        const std::string column = "I$" + std::to_string(inner->size() + 1);
        inner->push_back(expr(e, scope, place) + " " + sqlAlias(column));
        hoisted_ = inner;
        return sqlIdentifier(Ident{column, true});
    }
    // Lives until the return, so everything written below is counted as nested inside this
    // construct.
    const Nesting nesting(*this, entries(e), constructName(e), e.position);
    switch (e.kind) {
    case ExprKind::Number:
        return sqlNumber(e.text);
    case ExprKind::String:
        return e.text.empty() ? "NULL" : sqlString(e.text); // Oracle: '' is NULL
    case ExprKind::Null:
        return "NULL";
    case ExprKind::Parameter:
        return parameter(e.text);
    case ExprKind::Name:
        return name(e, scope, place);
    case ExprKind::Star:
        unsupported("* fora da lista de colunas", e.position);
    case ExprKind::Unary: {
        const Expr& operand = *e.args[0];
        if (e.text == "NOT") {
            return "(NOT " + expr(operand, scope, place) + ")";
        }
        if (e.text == "+") {
            return expr(operand, scope, place);
        }
        // Only a number literal takes a plain minus sign: - 5 gives -5, while a column or a second
        // minus goes through ora_neg, as in ora_neg(-5).
        if (operand.kind == ExprKind::Number) {
            return "-" + sqlNumber(operand.text);
        }
        return "ora_neg(" + expr(operand, scope, place) + ")";
    }
    case ExprKind::Binary:
        return binary(e, scope, place);
    case ExprKind::Like: {
        std::string text = "(" + expr(*e.args[0], scope, place) +
                           (e.negated ? " NOT LIKE " : " LIKE ") + expr(*e.args[1], scope, place);
        if (e.args.size() > 2) {
            text += " ESCAPE " + expr(*e.args[2], scope, place);
        }
        return text + ")";
    }
    case ExprKind::Between:
        return between(e, scope, place);
    case ExprKind::InList:
        return inList(e, scope, place);
    case ExprKind::InQuery:
        // hoisted_ is still set here only when the expression contains a window function; any
        // other IN with a sub-query has already been moved inside as a whole.
        if (hoisted_ != nullptr) {
            unsupported("IN (sub-consulta) com função analítica e ROWNUM", e.position);
        }
        return inQuery(e, scope, place);
    case ExprKind::IsNull:
        return "(" + expr(*e.args[0], scope, place) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::Exists:
    case ExprKind::ScalarQuery: {
        const bool saved = outerJoinMarksAllowed_;
        // The current scope becomes the parent of the sub-query, which is how its names can refer
        // to the columns of this level.
        const std::string sub = query(*e.query, &scope, {});
        outerJoinMarksAllowed_ = saved;
        return (e.kind == ExprKind::Exists ? "EXISTS (" : "(") + sub + ")";
    }
    case ExprKind::Case: {
        std::string text = "CASE";
        std::size_t i = 0;
        if (e.hasOperand) {
            // Runs before any text is made, so an unacceptable simple CASE is refused first.
            checkSimpleCase(e, scope);
            text += " " + expr(*e.args[0], scope, place);
            i = 1;
        }
        // The arguments lie in one list: the operand if there is one, pairs of WHEN and THEN, then
        // ELSE. With an operand, two pairs and ELSE there are 6: whenEnd is 5, the loop takes 1
        // and 3, and argument 5 is left for ELSE.
        const std::size_t whenEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
        for (; i + 1 < whenEnd; i += 2) {
            text += " WHEN " + expr(*e.args[i], scope, place) + " THEN " +
                    expr(*e.args[i + 1], scope, place);
        }
        if (e.hasElse) {
            text += " ELSE " + expr(*e.args.back(), scope, place);
        }
        return text + " END";
    }
    case ExprKind::Call:
        return call(e, scope, place);
    case ExprKind::Cast:
        return cast(e, scope, place);
    case ExprKind::Interval:
        return interval(e);
    case ExprKind::Trim:
        if (e.text.empty()) {
            return "ora_trim(" + expr(*e.args[0], scope, place) + ")";
        }
        // The word before the trimmed text is passed as a string. hasOperand says whether
        // characters to trim were given; a single blank stands in otherwise. The text to trim is
        // always the last argument.
        return "ora_trim3(" + sqlString(e.text) + ", " +
               (e.hasOperand ? expr(*e.args[0], scope, place) : std::string("' '")) + ", " +
               expr(*e.args.back(), scope, place) + ")";
    case ExprKind::DateLiteral:
        return dateLiteral(e);
    }
    unsupported("expressão", e.position);
}

// The parser stack entries the written form of e holds around its operands (see
// SqliteNesting.h).
int Emitter::entries(const Expr& e) const {
    // Has to mirror what expr writes for each kind. When the text of a construct gains or loses a
    // call or parentheses, the count here must follow, or deep expressions would be accepted that
    // SQLite's parser cannot hold.
    switch (e.kind) {
    case ExprKind::Unary:
        return e.text == "NOT"                       ? nest::kNegation
               : e.text == "+"                       ? 0
               : e.args[0]->kind == ExprKind::Number ? 0
                                                     : nest::kCall;
    case ExprKind::Binary:
        if (isComparison(e.text)) {
            return nest::kComparison;
        }
        if (isLogical(e.text)) {
            return nest::kLogicalChain + nest::kChainGroup * nest::groupLevels(e.args.size());
        }
        // Arithmetic and ||: one call, plus one level for each further call, because the earlier
        // call stands as the first argument of the next. Three calls add two such levels.
        return nest::kCall + nest::kFirstArgument * static_cast<int>(chainCalls(e) - 1);
    case ExprKind::Like:
        return nest::kLike;
    case ExprKind::Between:
        return nest::kBetweenOrIn;
    case ExprKind::InList:
        // The first argument is the value tested, so only the remaining ones are counted as list
        // items.
        return nest::kBetweenOrIn + nest::kChainGroup * nest::groupLevels(e.args.size() - 1);
    case ExprKind::InQuery:
        return nest::kInQuery;
    case ExprKind::IsNull:
        return nest::kIsNull;
    case ExprKind::Exists:
        return nest::kExists;
    case ExprKind::ScalarQuery:
        return nest::kScalarQuery;
    case ExprKind::Case:
        return nest::kCase;
    case ExprKind::Call:
        return e.over ? nest::kWindowCall : nest::kCall;
    case ExprKind::Cast:
    case ExprKind::Trim:
        return nest::kCall;
    default:
        return 0;
    }
}

std::string Emitter::binary(const Expr& e, const Scope& scope, Place place) {
    if (isComparison(e.text)) {
        return comparison(e, scope, place);
    }
    // All operands are written first, from left to right, so parameters and sequences are numbered
    // in source order however the chain is then grouped.
    std::vector<std::string> operands;
    operands.reserve(e.args.size());
    for (const ExprPtr& operand : e.args) {
        operands.push_back(expr(*operand, scope, place));
    }
    if (isLogical(e.text)) {
        // The outer parentheses keep the chain whole when it becomes an operand of another
        // operator, for example an OR under AND.
        return "(" + nest::groupedChain(std::move(operands), e.text) + ")";
    }
    return arithmeticChain(e, operands);
}

// An arithmetic chain or a chain of || through the runtime's functions, which fold their operands
// to the left as Oracle does: two operands as ora_add(a, b); more of one operator as
// ora_add(a, b, c, ...); more of several as ora_chain(a, b, c, ..., '+-'), the operators' letters
// last ('|' for ||). A chain longer than a call takes goes on in further calls, each taking the
// one before as its first operand.
std::string Emitter::arithmeticChain(const Expr& e,
                                     const std::vector<std::string>& operands) const {
    const bool mixed = e.text.empty();
    const std::string_view function = mixed ? "ora_chain" : chainOperator(e.text).function;
    const std::size_t perCall = operandsPerCall(e);
    std::string text;
    std::size_t next = 0;
    // With room for 3 operands, a + b - c + d - e first gives ora_chain(a, b, c, '+-'), then
    // ora_chain(ora_chain(a, b, c, '+-'), d, e, '+-'). The loop advances only if a call takes at
    // least two operands, as a further call spends one place on the result so far.
    while (next < operands.size()) {
        const std::size_t first = next;
        std::string call = std::string(function) + "(";
        if (first > 0) {
            call += text;
        }
        std::size_t taken = first > 0 ? 1 : 0;
        for (; next < operands.size() && taken < perCall; ++next, ++taken) {
            call += (taken > 0 ? ", " : "") + operands[next];
        }
        if (mixed) {
            // The operators between the operands of this call: each links operand i to i - 1.
            std::string letters;
            // In the first call the letters start at operand 1, because operand 0 has no operator
            // before it. In a further call they start at its first new operand, which is linked to
            // the earlier result.
            for (std::size_t i = std::max<std::size_t>(first, 1); i < next; ++i) {
                letters += chainOperator(e.operators[i - 1]).letter;
            }
            call += ", " + sqlString(letters);
        }
        text = call + ")";
    }
    return text;
}

std::optional<std::size_t> Emitter::loopVariable(const Ident& ident) const {
    // Runs backwards so that, when two loops use the same name, the one added last hides the
    // other. The index counts down from size() because it is unsigned and cannot go below zero.
    for (std::size_t i = loopVariables_.size(); i > 0; --i) {
        if (loopVariables_[i - 1] == ident.name) {
            return i - 1;
        }
    }
    return std::nullopt;
}

// The order of the tests decides what a name means: pseudocolumn, sequence, visible table, loop
// variable, then schema. A table alias thus hides a loop variable of the same name, and a
// qualifier nobody knows is left as a column for SQLite to reject.
Emitter::NameKind Emitter::classify(const Expr& e, const Scope& scope) const {
    const auto& parts = e.parts;
    if (parts.size() == 1) {
        const Ident& only = parts[0];
        if (!only.quoted && (only.name == "SYSDATE" || only.name == "USER" || only.name == "UID" ||
                             only.name == "ROWNUM")) {
            return NameKind::Pseudo;
        }
        return NameKind::Column;
    }
    const Ident& last = parts.back();
    if (!last.quoted && (last.name == "NEXTVAL" || last.name == "CURRVAL")) {
        return NameKind::Sequence;
    }
    if (parts.size() == 2) {
        if (qualifierVisible(&scope, parts[0])) {
            return NameKind::Column;
        }
        if (loopVariable(parts[0])) {
            return NameKind::LoopField;
        }
        return isSchemaName(parts[0]) ? NameKind::Routine : NameKind::Column;
    }
    // Three parts are schema, table and column when that table is in scope, otherwise a routine
    // inside something of the schema. Longer names also end up as routines here; name and call
    // refuse them beforehand.
    return parts.size() == 3 && tableVisible(&scope, parts[0], parts[1]) ? NameKind::Column
                                                                         : NameKind::Routine;
}

std::string Emitter::name(const Expr& e, const Scope& scope, Place place) {
    if (e.outerJoin && !outerJoinMarksAllowed_) {
        unsupported("(+) fora de condição de junção no WHERE", e.position);
    }
    if (e.parts.size() > 3) {
        unsupported("nome com mais de três partes", e.position);
    }
    switch (classify(e, scope)) {
    case NameKind::Pseudo: {
        const std::string& word = e.parts[0].name;
        if (word == "SYSDATE") {
            return "ora_sysdate()";
        }
        if (word == "USER") {
            return "ora_user()";
        }
        if (word == "UID") {
            return "ora_uid()";
        }
        // Only the select list is written with Place::SelectList. The simple filters were already
        // removed from WHERE by core, so a ROWNUM that arrives here from elsewhere has no
        // translation.
        if (place != Place::SelectList) {
            unsupported("ROWNUM fora da lista de colunas e de filtro simples do WHERE", e.position);
        }
        // Numbers the rows in the order they are produced, without sorting them.
        return "ROW_NUMBER() OVER ()";
    }
    case NameKind::Sequence: {
        if (e.parts.size() > 3) {
            unsupported("sequência com nome inválido", e.position);
        }
        std::string key;
        // The last part is NEXTVAL or CURRVAL; the parts before it, joined with dots, identify the
        // sequence.
        for (std::size_t i = 0; i + 1 < e.parts.size(); ++i) {
            key += (i > 0 ? "." : "") + e.parts[i].name;
        }
        const bool currval = e.parts.back().name == "CURRVAL";
        // One NEXTVAL per row however often the statement names the sequence.
        const bool first = sequencesSeen_.insert(key).second;
        // S.NEXTVAL written twice in a statement gives ora_nextval for the first and ora_currval
        // for the second, so both show the same number.
        return (currval || !first ? "ora_currval(" : "ora_nextval(") + sqlString(key) + ")";
    }
    case NameKind::LoopField:
        return parameter(loopFieldKey(*loopVariable(e.parts[0]), e.parts[1].name));
    case NameKind::Routine:
        return routine(e, scope, place);
    case NameKind::Column:
        break;
    }
    // A loop variable is a whole row and has no value of its own. It is refused here rather than
    // passed to SQLite as a column name.
    if (e.parts.size() == 1 && !e.parts[0].quoted && loopVariable(e.parts[0])) {
        unsupported("variável de laço sem coluna: " + e.parts[0].name, e.position);
    }
    std::vector<std::string> parts;
    for (const Ident& part : e.parts) {
        parts.push_back(sqlIdentifier(part));
    }
    return joined(parts, ".");
}

// Serves calls with arguments as well as names without parentheses, which have no arguments and
// give an empty pair of parentheses.
std::string Emitter::routine(const Expr& e, const Scope& scope, Place place) {
    std::vector<std::string> parts;
    for (const Ident& part : e.parts) {
        parts.push_back(part.name);
    }
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        const std::string& argumentName = i < e.argNames.size() ? e.argNames[i] : std::string();
        if (!argumentName.empty()) {
            // A named argument takes two places: P => 5 gives '=>P', 5. The marker lets the
            // receiving function tell a name from a positional value.
            arguments.push_back(sqlString("=>" + argumentName));
        }
        arguments.push_back(expr(*e.args[i], scope, place));
    }
    if (e.distinct || e.starArg || e.over) {
        unsupported("DISTINCT, * ou OVER em rotina " + joined(parts, "."), e.position);
    }
    return routineFunctionName(joined(parts, ".")) + "(" + joined(arguments, ", ") + ")";
}

// Whether e names a column of a table of the catalog (not of a derived table): reading it twice
// reads the same value.
bool Emitter::isTableColumn(const Expr& e, const Scope& scope) const {
    if (e.kind != ExprKind::Name || classify(e, scope) != NameKind::Column) {
        return false;
    }
    const auto& parts = e.parts;
    for (const Scope* level = &scope; level != nullptr; level = level->parent) {
        if (parts.size() == 1) {
            for (const Binding& binding : level->bindings) {
                // An unknown kind means this binding does not offer the column, so the search goes
                // on, first in the same level and then outwards. The first binding that knows it
                // decides the answer.
                if (bindingColumnKind(binding, parts[0].name) != ValueKind::Unknown) {
                    // A derived table has no table name, and its column may be an expression, so
                    // it does not qualify.
                    return !binding.table.name.empty();
                }
            }
        } else if (parts.size() == 2) {
            if (const Binding* binding = findInLevel(*level, parts[0])) {
                return !binding->table.name.empty() &&
                       bindingColumnKind(*binding, parts[1].name) != ValueKind::Unknown;
            }
        } else {
            return false;
        }
    }
    return false;
}

// NVL(column, fallback) as plain SQLite when it gives what ora_nvl gives: the column's value as
// it stands unless it is NULL or '' (a value <> '' is any number, blob or non-empty text; the
// stand-in's columns all compare in binary), else the fallback as it stands, '' being NULL. The
// fallback is a number, a string or NULL literal, or another column of a table.
std::optional<std::string> Emitter::plainNvl(const Expr& e, const Scope& scope, Place place) {
    // nullopt is not an error: call then writes the general form through ora_nvl. The first
    // argument must be a table column because its text appears twice below.
    if (e.args.size() != 2 || !isTableColumn(*e.args[0], scope)) {
        return std::nullopt;
    }
    const Expr& fallback = *e.args[1];
    const bool noValue = fallback.kind == ExprKind::Null ||
                         (fallback.kind == ExprKind::String && fallback.text.empty());
    const bool literal = fallback.kind == ExprKind::Number ||
                         (fallback.kind == ExprKind::String && !fallback.text.empty());
    const bool column = isTableColumn(fallback, scope);
    if (!noValue && !literal && !column) {
        return std::nullopt;
    }
    // Comes on top of the entries expr has already reserved for the call, as the CASE form reaches
    // deeper than a plain call.
    const Nesting nesting(*this, nest::kPlainNvl, "NVL", e.position);
    const std::string value = expr(*e.args[0], scope, place);
    // For a NULL column the comparison is NULL, not true, so a single test covers both NULL and
    // ''. NVL(A, 0) gives CASE WHEN A <> '' THEN A ELSE 0 END.
    std::string text = "CASE WHEN " + value + " <> '' THEN " + value;
    if (literal) {
        text += " ELSE " + expr(fallback, scope, place);
    } else if (column) {
        const std::string other = expr(fallback, scope, place);
        // The second column needs the same test, so that its '' also becomes NULL. When neither
        // branch applies, the CASE has no ELSE and yields NULL, which is also the result for a
        // NULL or '' fallback.
        text += " WHEN " + other + " <> '' THEN " + other;
    }
    return text + " END";
}

std::string Emitter::call(const Expr& e, const Scope& scope, Place place) {
    // More than one part means a routine in a schema; only one-part names are looked up among the
    // builtin functions.
    if (e.parts.size() > 1) {
        if (e.parts.size() > 3) {
            unsupported("nome com mais de três partes", e.position);
        }
        return routine(e, scope, place);
    }
    const std::string& functionName = e.parts[0].name;
    const auto info = builtinFunction(functionName);
    if (!info || e.parts[0].quoted) {
        unsupported("função " + functionName, e.position);
    }
    if (std::any_of(e.argNames.begin(), e.argNames.end(),
                    [](const std::string& argument) { return !argument.empty(); })) {
        unsupported("argumento nomeado em " + functionName, e.position);
    }
    // The star of COUNT(*) is not in args but fills the place of one argument.
    const std::size_t count = e.starArg ? 1 : e.args.size();
    if (count < info->minArguments || count > info->maxArguments) {
        unsupported("número de argumentos de " + functionName, e.position);
    }
    if (e.starArg && functionName != "COUNT") {
        unsupported(functionName + "(*)", e.position);
    }
    if (e.distinct && info->kind != FunctionKind::Aggregate) {
        unsupported("DISTINCT em " + functionName, e.position);
    }
    if (e.over && info->kind == FunctionKind::Scalar) {
        unsupported(functionName + " com OVER", e.position);
    }
    if (!e.over && info->kind == FunctionKind::Ranking) {
        unsupported(functionName + " sem OVER", e.position);
    }
    if (functionName == "NVL" && !e.distinct && !e.over) {
        if (auto plain = plainNvl(e, scope, place)) {
            return *plain;
        }
    }
    // Tested before the outer aggregates; for such a level outerAggregates has registered none. An
    // aggregate with OVER is still a window function and keeps its normal form.
    if (oneRowGroups_ && info->kind == FunctionKind::Aggregate && !e.over) {
        return oneRowAggregate(e, scope, place);
    }
    if (const auto outer = outerAggregateColumns_.find(&e); outer != outerAggregateColumns_.end()) {
        return std::string(info->sqliteName) + "(" + (e.distinct ? "DISTINCT " : "") + "\"A$\"." +
               sqlIdentifier(Ident{"A$" + std::to_string(outer->second), true}) + ")";
    }
    std::string text = std::string(info->sqliteName) + "(";
    if (e.distinct) {
        text += "DISTINCT ";
    }
    // place is handed on, so ROWNUM inside a function of the select list is accepted just as it is
    // outside one.
    text += e.starArg ? std::string("*") : list(e.args, scope, place);
    text += ")";
    if (e.over) {
        text += " OVER (" + window(*e.over, scope) + ")";
    }
    return text;
}

// An aggregate over a group of one row: SUM gives the row's value as SUM gives it (a number,
// NULL for NULL), COUNT 1 or 0, MIN and MAX the value.
std::string Emitter::oneRowAggregate(const Expr& e, const Scope& scope, Place place) {
    const std::string& functionName = e.parts[0].name;
    if (e.starArg) {
        // A group of one row has exactly one row to count. DISTINCT makes no difference to a
        // single value either, so it is ignored in the cases below.
        return "1";
    }
    const std::string value = expr(*e.args[0], scope, place);
    if (functionName == "SUM") {
        return "ora_sum_row(" + value + ")";
    }
    if (functionName == "COUNT") {
        // SQLite represents a truth value as 1 or 0, which is the count itself.
        return "(" + value + " IS NOT NULL)";
    }
    return "(" + value + ")";
}

// The keys go through expr with hoisted_ still in force, so in a split the partition and sort
// columns are read from the inner select. The sort keys use orderItem to get Oracle's placement of
// NULL inside the window as well.
std::string Emitter::window(const WindowSpec& definition, const Scope& scope) {
    std::string text;
    if (!definition.partitionBy.empty()) {
        text += "PARTITION BY " + list(definition.partitionBy, scope, Place::General);
    }
    if (!definition.orderBy.empty()) {
        std::vector<std::string> keys;
        for (const OrderItem& item : definition.orderBy) {
            keys.push_back(orderItem(item, expr(*item.expr, scope)));
        }
        text += (text.empty() ? "" : " ") + std::string("ORDER BY ") + joined(keys, ", ");
    }
    return text;
}

std::string Emitter::cast(const Expr& e, const Scope& scope, Place place) {
    const std::string value = expr(*e.args[0], scope, place);
    const std::string& type = e.text;
    const auto& typeArgs = e.typeArgs;
    if (type == "NUMBER" || type == "NUMERIC" || type == "DECIMAL" || type == "INTEGER" ||
        type == "INT") {
        // INTEGER and INT take no size. NUMBER gives (NULL, NULL) for precision and scale,
        // NUMBER(10) gives (10, NULL), and INTEGER gives (NULL, 0), so the runtime can tell an
        // absent scale from a scale of zero.
        if (typeArgs.size() > 2 || ((type == "INTEGER" || type == "INT") && !typeArgs.empty())) {
            unsupported("CAST AS " + type + " com argumentos inválidos", e.position);
        }
        const bool integer = type == "INTEGER" || type == "INT";
        const std::string precision = typeArgs.empty() ? "NULL" : sqlNumber(typeArgs[0]);
        const std::string scale =
            integer ? "0" : (typeArgs.size() > 1 ? sqlNumber(typeArgs[1]) : "NULL");
        return "ora_cast_number(" + value + ", " + precision + ", " + scale + ")";
    }
    if (type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2" ||
        type == "NCHAR") {
        // CHAR and NCHAR without a size have length 1, as in Oracle; the variable-length types
        // must state one.
        if (typeArgs.size() > 1 || (typeArgs.empty() && type != "CHAR" && type != "NCHAR")) {
            unsupported("CAST AS " + type + " sem tamanho", e.position);
        }
        return "ora_cast_char(" + value + ", " + (typeArgs.empty() ? "1" : sqlNumber(typeArgs[0])) +
               ")";
    }
    if (type == "DATE" && typeArgs.empty()) {
        return "ora_cast_date(" + value + ")";
    }
    unsupported("CAST AS " + type, e.position);
}

std::string Emitter::interval(const Expr& e) {
    // A day-to-second interval is a number of days, so date + interval is date arithmetic.
    const std::string& text = e.text;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text has to be one finite number. A compound form such as '1 12:30' stops at the
    // blank and is refused, as is a value too large for a double.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
        unsupported("INTERVAL '" + text + "'", e.position);
    }
    double perDay = 1;
    if (e.unit == "HOUR") {
        perDay = 24;
    } else if (e.unit == "MINUTE") {
        perDay = 24 * 60;
    } else if (e.unit == "SECOND") {
        perDay = 24 * 60 * 60;
    }
    if (perDay == 1) {
        // Days need no division, so the number keeps its digits instead of passing through a
        // double.
        return "(" + sqlNumber(text) + ")";
    }
    char buffer[64];
    // 17 significant digits are enough to read back the same double. '6' HOUR gives 6 / 24 = 0.25,
    // and '90' MINUTE gives 90 / 1440 = 0.0625.
    std::snprintf(buffer, sizeof buffer, "%.17g", value / perDay);
    std::string days(buffer);
    // '24' HOUR prints as 1, which SQLite would read as an integer; 1.0 keeps the result a real
    // number like other fractions of a day.
    if (days.find_first_of(".eE") == std::string::npos) {
        days += ".0";
    }
    return "(" + days + ")";
}

std::string Emitter::dateLiteral(const Expr& e) {
    const std::string& text = e.text;
    // The length is tested first, so the fixed positions after it exist. The groups must be
    // digits, which refuses signs and blanks.
    const bool valid = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                       isInteger(text.substr(0, 4)) && isInteger(text.substr(5, 2)) &&
                       isInteger(text.substr(8, 2));
    if (!valid) {
        unsupported("DATE '" + text + "' fora do formato AAAA-MM-DD", e.position);
    }
    // Dates are text with a time part, and a date literal means midnight: DATE '2024-03-01' gives
    // '2024-03-01 00:00:00'.
    return sqlString(text + " 00:00:00");
}

} // namespace oracle::translator
