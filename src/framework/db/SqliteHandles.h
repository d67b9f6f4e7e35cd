#pragma once
// Owning handles and value conversions shared by the SQLite backend's statement kinds.
#include "../Variant.h"

#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace korva::db {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Prepares one SQLite statement for repeated use; throws DatabaseError with the database's
// message when the text does not prepare.
StatementHandle prepareSqlite(sqlite3* db, std::string_view sql);

// Resets a statement when the scope ends, also when an execution fails half-way, so that no
// read or write lock outlives the execution.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() { sqlite3_reset(statement_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Binds one value: integers as INTEGER, booleans as 1/0, text as TEXT ('' as NULL, the host
// database has no empty strings), dates as ISO text, blobs as BLOB. Text and blob bytes are bound
// without copying: the value must outlive the statement's step.
void bindVariant(sqlite3_stmt* statement, int index, const Variant& value);

// True for text exactly of the database's date form "YYYY-MM-DD HH:MM:SS".
bool looksLikeDateTime(std::string_view text);

// The value of a result column. declaredDate: the column is declared DATE; expression: the
// column has no declared type, so text in the database's date form reads as a date too.
Variant readColumn(sqlite3_stmt* statement, int column, bool declaredDate, bool expression);

// Throws DatabaseError with the connection's last error in the database's own wording.
[[noreturn]] void throwDatabaseError(sqlite3* db, int resultCode);

} // namespace korva::db
