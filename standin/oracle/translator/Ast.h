#pragma once
// Syntax tree of the supported Oracle subset: queries, DML, SET ROLE, transaction control and
// anonymous blocks. Built by the Parser, read by the Emitter and the block compiler.
#include "Tokenizer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace oracle::translator {

struct Ident {
    std::string name; // upper case when written without quotes
    bool quoted = false;
};

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

enum class NullsOrder { Default, First, Last };

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    NullsOrder nulls = NullsOrder::Default;
};

struct WindowSpec {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
};

enum class ExprKind {
    Number, // text: the literal
    String, // text: the value ('' is NULL in Oracle)
    Null,
    Parameter,   // text: upper-case name
    Name,        // parts: a.b.c; outerJoin when followed by (+)
    Star,        // parts: optional qualifier
    Unary,       // text: "-", "+" or "NOT"; args[0]
    Binary,      // args: two or more operands; operators: one per link ("+", "||", "=",
                 // "AND", ...), folded to the left; text: the operator of every link, or ""
                 // when they differ (a chain of + and -, or of * and /)
    Like,        // args: value, pattern[, escape]; negated
    Between,     // args: value, low, high; negated
    InList,      // args: value, items...; negated
    InQuery,     // args[0] value; query; negated
    IsNull,      // args[0]; negated
    Exists,      // query
    ScalarQuery, // query
    Case,        // hasOperand: args[0]; then (when, then) pairs; hasElse: last
    Call,        // parts: function name; args; argNames ("" positional); distinct; starArg; over
    Cast,        // args[0]; text: type name; typeArgs
    Interval,    // text: value; unit: upper-case unit
    Trim,        // text: "L", "T" or "B"; args: [chars,] source (hasOperand when chars given)
    DateLiteral  // text: the date text
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    Position position;
    std::size_t begin = 0; // source range, for the column name Oracle reports
    std::size_t end = 0;
    std::string text;
    std::string unit;
    std::vector<Ident> parts;
    bool outerJoin = false;
    bool negated = false;
    bool distinct = false;
    bool starArg = false;
    bool hasOperand = false;
    bool hasElse = false;
    std::vector<ExprPtr> args;
    std::vector<std::string> argNames;
    std::vector<std::string> operators;
    std::vector<std::string> typeArgs;
    QueryPtr query;
    std::unique_ptr<WindowSpec> over;
};

struct SelectItem {
    ExprPtr expr;
    std::optional<Ident> alias;
};

struct TableRef {
    std::optional<Ident> schema;
    Ident name; // table name (empty for a sub-query)
    QueryPtr subquery;
    std::optional<Ident> alias;
    Position position;
};

enum class JoinType { Inner, Left, Cross };

struct JoinClause {
    JoinType type = JoinType::Inner;
    TableRef table;
    ExprPtr on;
};

struct FromItem {
    TableRef table;
    std::vector<JoinClause> joins;
};

struct SelectCore {
    Position position;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

// A query: one SELECT, or arms joined by set operators, with an optional ORDER BY.
struct Query {
    Position position;
    std::unique_ptr<SelectCore> core;   // a single SELECT
    std::vector<QueryPtr> arms;         // compound: two or more arms
    std::vector<std::string> operators; // between arms: UNION, UNION ALL, MINUS, INTERSECT
    std::vector<OrderItem> orderBy;
};

struct InsertStatement {
    TableRef table;
    std::vector<Ident> columns;
    std::vector<ExprPtr> values;
    QueryPtr query;
};

struct Assignment {
    Ident column;
    ExprPtr value;
    Position position;
};

struct UpdateStatement {
    TableRef table;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct DeleteStatement {
    TableRef table;
    ExprPtr where;
};

struct BlockStatement;

enum class StatementType { Select, Insert, Update, Delete, Commit, Rollback, SetRole, Block };

struct Statement {
    StatementType type = StatementType::Select;
    Position position;
    QueryPtr query;
    std::unique_ptr<InsertStatement> insert;
    std::unique_ptr<UpdateStatement> update;
    std::unique_ptr<DeleteStatement> remove;
    std::string role;     // SET ROLE
    std::string password; // SET ROLE ... IDENTIFIED BY
    std::vector<BlockStatement> block;
};

// Conditions of IF in a block: the implicit cursor's attributes.
struct Condition {
    enum class Kind { Found, NotFound, RowCount, Not, And, Or, True, False };
    Kind kind = Kind::True;
    std::string comparison;          // RowCount: "=", "<>", "<", "<=", ">", ">="
    long long number = 0;            // RowCount: right-hand side
    std::vector<Condition> operands; // Not: one; And, Or: two or more
};

struct IfBranch {
    Condition condition;
    std::vector<BlockStatement> body;
};

struct BlockStatement {
    enum class Kind { Sql, If, For, Call, Commit, Rollback, Null, Block };
    Kind kind = Kind::Null;
    Position position;
    std::unique_ptr<Statement> sql;   // Sql: INSERT, UPDATE or DELETE
    std::vector<IfBranch> branches;   // If: IF and ELSIF
    std::vector<BlockStatement> body; // If: ELSE; For: loop body; Block: statements
    bool hasElse = false;
    std::string loopVariable; // For
    QueryPtr loopQuery;       // For
    ExprPtr call;             // Call: a Name or Call expression
};

} // namespace oracle::translator
