#pragma once
// Writes the SQLite text of a parsed statement: Oracle's functions and operators become the
// runtime's ora_ functions, parameters become ?N, pseudo-columns and sequences become function
// calls, ROWNUM filters become LIMIT, (+) joins become LEFT JOINs, and values written into
// NUMBER and DATE columns and the operands of comparisons get Oracle's implicit conversions.
#include "Ast.h"
#include "ColumnValues.h"
#include "Scope.h"
#include "oracle/Translator.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace oracle::translator {

struct EmittedSql {
    std::string sql;
    // Key of ?i at index i-1: a parameter name, or a loop field (see loopFieldKey).
    std::vector<std::string> parameters;
    // ROWNUM columns of the outermost select list left to the caller (see Translation).
    std::vector<std::size_t> rowNumbersFromEnd;
};

// Parameter key of column `column` of the current row of the block's loop number `loop`.
std::string loopFieldKey(std::size_t loop, std::string_view column);
struct LoopField {
    std::size_t loop;
    std::string column;
};
std::optional<LoopField> parseLoopFieldKey(std::string_view key);

// What the translator knows of an expression's type, for Oracle's implicit conversions in
// comparisons. Bound: a bind value or a loop field, whose type is known only when it runs.
enum class ValueKind { Unknown, Number, Text, Date, Bound };

// One side of a comparison as written, with its type.
struct Operand {
    std::string sql;
    ValueKind kind = ValueKind::Unknown;
    bool column = false; // a plain column: an index may serve it
};

class Emitter {
public:
    // source: the whole text the statement was parsed from (for the names Oracle gives
    // unaliased columns). loopVariables: the block's FOR variables in scope, outermost first.
    Emitter(std::string_view source, const Catalog& catalog,
            std::vector<std::string> loopVariables = {});

    EmittedSql statement(const Statement& statement); // SELECT, INSERT, UPDATE, DELETE
    // A SELECT's ROWNUM columns are then numbered by the caller where Oracle's numbering is the
    // position of the row returned (see Translation::rowNumbersFromEnd).
    void numberRowsByCaller() { rowNumbersByCaller_ = true; }
    EmittedSql query(const Query& query);
    EmittedSql routineCall(const Expr& call); // "SELECT routine(args)"

private:
    enum class Place { General, SelectList };

    // The entries of SQLite's parser stack that a construct written around the part being
    // written holds (see SqliteNesting.h), for as long as it lives; past the stack the statement
    // is refused with PLS-00123 naming the construct.
    class Nesting {
    public:
        Nesting(Emitter& emitter, int entries, std::string_view construct, Position position);
        ~Nesting() { emitter_.nesting_ -= entries_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Emitter& emitter_;
        int entries_;
    };
    enum class NameKind { Column, Pseudo, Sequence, LoopField, Routine };

    struct CoreOptions {
        const std::vector<ColumnTarget>* insertKinds = nullptr; // INSERT ... SELECT targets
        bool compoundArm = false;
    };

    EmittedSql finish(std::string sql);
    std::string parameter(const std::string& key);

    std::string insert(const InsertStatement& insert);
    std::string update(const UpdateStatement& update);
    std::string remove(const DeleteStatement& remove);

    std::string query(const Query& query, const Scope* parent, const CoreOptions& options);
    std::string core(const SelectCore& core, const std::vector<OrderItem>& orderBy,
                     const Scope* parent, const CoreOptions& options);
    std::string from(const SelectCore& core, Scope& scope, std::vector<const Expr*>& where);
    std::string tableReference(const TableRef& table, const Scope* parent);
    std::string orderItem(const OrderItem& item, const std::string& key);
    std::string compoundOrderBy(const std::vector<OrderItem>& orderBy);

    std::string expr(const Expr& expr, const Scope& scope, Place place = Place::General);
    std::string name(const Expr& expr, const Scope& scope, Place place);
    NameKind classify(const Expr& expr, const Scope& scope) const;
    std::string call(const Expr& expr, const Scope& scope, Place place);
    std::string oneRowAggregate(const Expr& expr, const Scope& scope, Place place);
    std::optional<std::string> plainNvl(const Expr& expr, const Scope& scope, Place place);
    bool isTableColumn(const Expr& expr, const Scope& scope) const;
    std::string routine(const Expr& expr, const Scope& scope, Place place);
    std::string binary(const Expr& expr, const Scope& scope, Place place);
    std::string arithmeticChain(const Expr& expr, const std::vector<std::string>& operands) const;
    int entries(const Expr& expr) const;
    // Aggregates of this level whose arguments name only columns of outer levels, with the
    // derived table of this level that yields their arguments ("" when there are none).
    std::string outerAggregates(const SelectCore& core, const std::vector<OrderItem>& orderBy,
                                const Scope& scope);
    bool namesOnlyOuterColumns(const Expr& expr, const Scope& scope, bool& any) const;
    const Scope* columnLevel(const Expr& column, const Scope& scope) const;
    std::string cast(const Expr& expr, const Scope& scope, Place place);
    std::string interval(const Expr& expr);
    std::string dateLiteral(const Expr& expr);
    std::string window(const WindowSpec& definition, const Scope& scope);
    std::string list(const std::vector<ExprPtr>& items, const Scope& scope, Place place,
                     std::size_t first = 0);

    // Comparisons with Oracle's implicit conversions (Comparisons.cpp).
    Operand operand(const Expr& expr, const Scope& scope, Place place);
    std::string comparison(Operand left, Operand right, const std::string& op) const;
    std::string comparison(const Expr& expr, const Scope& scope, Place place);
    std::string between(const Expr& expr, const Scope& scope, Place place);
    std::string inList(const Expr& expr, const Scope& scope, Place place);
    std::string inQuery(const Expr& expr, const Scope& scope, Place place);
    ValueKind kindOf(const Expr& expr, const Scope& scope) const;
    ValueKind columnKindOf(const Expr& column, const Scope& scope) const;
    ValueKind bindingColumnKind(const Binding& binding, const std::string& column) const;
    ValueKind queryColumnKind(const Query& query, const std::string& column) const;
    std::string queryColumnName(const Query& query) const;
    ValueKind callKind(const Expr& call, const Scope& scope) const;
    void checkSimpleCase(const Expr& expr, const Scope& scope) const;

    std::string outputName(const SelectItem& item, const Scope& scope) const;
    std::string convertForColumn(const ColumnTarget& column, const Expr& value,
                                 std::string text) const;
    std::vector<ColumnTarget> columnKinds(const TableRef& table,
                                          const std::vector<Ident>& columns) const;
    std::optional<std::size_t> loopVariable(const Ident& ident) const;

    std::string_view source_;
    const Catalog& catalog_;
    std::vector<std::string> loopVariables_;
    std::map<std::string, std::size_t> parameterIndex_;
    std::vector<std::string> parameters_;
    std::set<std::string> sequencesSeen_;
    bool outerJoinMarksAllowed_ = false;
    // The level being written groups by a key: its aggregates are computed on the row.
    bool oneRowGroups_ = false;
    bool rowNumbersByCaller_ = false;
    const SelectCore* rowNumberCore_ = nullptr; // the outermost level, when the caller numbers
    std::vector<std::size_t> rowNumbersFromEnd_;
    // When set, window-free parts of the expression being written go to this inner select
    // list and are read back by name (ROWNUM limits under analytic functions or ORDER BY).
    std::vector<std::string>* hoisted_ = nullptr;
    int nesting_ = 0; // parser stack entries held around the part being written
    // Aggregates of the level being written computed over its derived table "A$": the column
    // that holds each argument list's first argument.
    std::map<const Expr*, std::size_t> outerAggregateColumns_;
};

} // namespace oracle::translator
