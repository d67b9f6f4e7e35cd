/*
 * Executes the three kinds of statement that the backend hands out. Each execution looks its
 * parameters up by name in the caller's list; a plain statement binds them straight to SQLite and
 * collects rows, while a block converts them for the oracle block runner. Blocks and transaction
 * statements ask the backend whether a transaction is open before they start or end one. A
 * statement object holds the state of its last execution, such as the affected row count, which
 * should be read before it is executed again.
 */
#include "SqliteStatements.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace korva::db {
namespace {

// Compares the whole type name without regard to case: "date" matches, "DATETIME" does not. SQLite
// reports no declared type for an expression, hence the null check.
bool declaredAsDate(const char* declared) {
    if (declared == nullptr)
        return false;
    const std::string_view type(declared);
    return type.size() == 4 && std::equal(type.begin(), type.end(), "DATE", [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// The value set for a parameter of the statement. A parameter that was never set is an error,
// as in Oracle: binding it as NULL silently would turn a forgotten parameter into wrong data.
// A parameter set explicitly to Null binds NULL.
const Variant& boundValue(const std::vector<std::pair<std::string, Variant>>& values,
                          const std::string& name) {
    // Names are compared exactly, including case, and the first of two equal names wins. The
    // result refers to the caller's own element, which bindVariant relies on when it binds without
    // copying.
    for (const auto& [key, value] : values)
        if (key == name)
            return value;
    throw DatabaseError("ORA-01008: not all variables bound");
}

// The block runner's counterpart of bindVariant, with the same rules: booleans and 32-bit integers
// widen to 64 bits, an empty string becomes the same empty value as Null, and dates travel as ISO
// text.
oracle::SqlValue toSqlValue(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Null:
        return {};
    case Variant::Type::Bool:
        return std::int64_t{value.get<bool>() ? 1 : 0};
    case Variant::Type::Int32:
        return std::int64_t{value.get<std::int32_t>()};
    case Variant::Type::Int64:
        return value.get<std::int64_t>();
    case Variant::Type::Double:
        return value.get<double>();
    case Variant::Type::String:
        if (value.get<std::string>().empty())
            return {};
        return value.get<std::string>();
    case Variant::Type::Date:
        return value.get<DateTime>().iso();
    case Variant::Type::Blob:
        return oracle::SqlBlob(value.get<Blob>());
    }
    return {};
}

} // namespace

SqlStatement::SqlStatement(sqlite3* db, const std::string& translatedSql,
                           std::vector<std::string> names,
                           const std::vector<std::size_t>& rowNumbersFromEnd)
    : db_(db), statement_(prepareSqlite(db, translatedSql)), names_(std::move(names)) {
    const int count = sqlite3_column_count(statement_.get());
    rowNumber_.assign(static_cast<size_t>(count), false);
    // Positions count from the last column, starting at 1. With four columns, 1 marks index 3 and
    // 4 marks index 0; 0 or 5 falls outside the range and is ignored.
    for (std::size_t fromEnd : rowNumbersFromEnd)
        if (fromEnd >= 1 && fromEnd <= rowNumber_.size())
            rowNumber_[rowNumber_.size() - fromEnd] = true;
    std::vector<Column> columns;
    columns.reserve(static_cast<size_t>(count));
    expression_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(statement_.get(), i);
        columns.push_back({sqlite3_column_name(statement_.get(), i), declaredAsDate(declared)});
        // A column without a declared type is remembered, because only its values can show whether
        // it holds dates.
        expression_.push_back(declared == nullptr);
    }
    // The column list is built once and shared as const, so each execution can hand the same list
    // to its result.
    columns_ = std::make_shared<const std::vector<Column>>(std::move(columns));
}

ResultSet SqlStatement::execute(const std::vector<std::pair<std::string, Variant>>& values) {
    sqlite3_stmt* statement = statement_.get();
    // Declared before binding and stepping, so that an unbound parameter or a failed step also
    // leaves the statement reset for its next execution.
    ResetOnExit reset(statement);
    for (size_t i = 0; i < names_.size(); ++i) {
        // Text and blobs are bound without copying: the value must be the caller's own.
        bindVariant(statement, static_cast<int>(i + 1), boundValue(values, names_[i]));
    }

    ResultSet result;
    result.setColumns(columns_);
    const std::vector<Column>& columns = *columns_;
    const int count = static_cast<int>(columns.size());
    // The position counts the rows as they come back, from 1, and fills the ROWNUM columns. The
    // loop ends at SQLITE_DONE or by an exception.
    for (std::int64_t position = 1;; ++position) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throwDatabaseError(db_, rc);
        auto& row = result.rows.emplace_back();
        row.reserve(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) {
            if (rowNumber_[c]) {
                row.emplace_back(position);
                continue;
            }
            row.push_back(readColumn(statement, c, columns[c].isDate, expression_[c]));
            // An expression column turns out to be a date only when a value is read, so the mark
            // goes on this result and not on the shared column list.
            if (expression_[c] && row.back().type() == Variant::Type::Date)
                result.markDate(static_cast<size_t>(c));
        }
    }
    // No result columns means the statement was not a query. The count belongs to the connection's
    // latest change, so it is taken before another statement can run there.
    rowsAffected_ = count == 0 ? sqlite3_changes64(db_) : 0;
    return result;
}

// names_ is filled from block_, which works because the header declares block_ first and members
// are initialised in that order.
BlockStatement::BlockStatement(Backend& backend, sqlite3* db,
                               std::shared_ptr<const oracle::Block> block)
    : backend_(backend), block_(db, std::move(block)), names_(block_.parameters()) {}

void BlockStatement::run() {
    try {
        block_.execute(parameters_);
    } catch (const oracle::Error& error) {
        throw DatabaseError(error.what());
    }
}

ResultSet BlockStatement::execute(const std::vector<std::pair<std::string, Variant>>& values) {
    // All parameters are converted before a transaction is opened, so a missing one fails with
    // nothing to roll back.
    for (const auto& name : names_)
        parameters_[name] = toSqlValue(boundValue(values, name));
    // Inside an open transaction the block simply joins it. A failure is then left to whoever
    // opened that transaction, and nothing is rolled back here.
    if (backend_.inTransaction()) {
        run();
    } else {
        // A COMMIT or ROLLBACK inside the block ends this transaction itself; whatever the block
        // runs after it is committed statement by statement, as before.
        backend_.startTransaction();
        try {
            run();
            if (backend_.inTransaction())
                backend_.commit();
        } catch (...) {
            // The transaction may be gone already, ended by the block or by SQLite itself, and a
            // ROLLBACK without one would raise an error of its own. A failed commit also arrives
            // here.
            if (backend_.inTransaction())
                backend_.rollback();
            throw;
        }
    }
    rowsAffected_ = block_.rowsAffected();
    return {};
}

ResultSet TransactionStatement::execute(const std::vector<std::pair<std::string, Variant>>&) {
    // SQLite reports an error for COMMIT or ROLLBACK without a transaction, so the check makes the
    // statement a no-op there.
    if (backend_.inTransaction()) {
        if (commit_)
            backend_.commit();
        else
            backend_.rollback();
    }
    return {};
}

} // namespace korva::db
