/*
 * Moves values between Variant and SQLite and prepares statements under an owning handle. Values
 * go in through bindVariant by type and come out through readColumn, which decides by the stored
 * type of each value and by what the caller knows of the column whether text becomes a date.
 * SQLite result codes that mean failure end in throwDatabaseError, which words them through the
 * oracle runtime.
 */
#include "SqliteHandles.h"

#include "Backend.h"

#include <oracle/Runtime.h>

#include <cctype>

namespace korva::db {

StatementHandle prepareSqlite(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const std::string stored = oracle::storageSql(sql); // the stand-in's names of the tables
    const int rc = sqlite3_prepare_v3(db, stored.data(), static_cast<int>(stored.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    // The handle takes the raw pointer before the result code is looked at, so each way out of the
    // function finalises it.
    StatementHandle statement(raw);
    if (rc != SQLITE_OK)
        throwDatabaseError(db, rc);
    // SQLite answers SQLITE_OK with a null statement when the text holds nothing to run, such as
    // blanks or a lone comment. That case is turned into an error here, so callers never get an
    // empty handle.
    if (!statement)
        throw DatabaseError("ORA-00900: invalid SQL statement");
    return statement;
}

// Parameter indexes start at 1, as SQLite counts them. The statement must be freshly prepared or
// reset, because SQLite refuses to bind while an execution is under way.
void bindVariant(sqlite3_stmt* statement, int index, const Variant& value) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Variant::Type::Null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case Variant::Type::Bool:
        rc = sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
        break;
    case Variant::Type::Int32:
        rc = sqlite3_bind_int64(statement, index, value.get<std::int32_t>());
        break;
    case Variant::Type::Int64:
        rc = sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
        break;
    case Variant::Type::Double:
        rc = sqlite3_bind_double(statement, index, value.get<double>());
        break;
    case Variant::Type::String: {
        const auto& text = value.get<std::string>();
        rc = text.empty() ? sqlite3_bind_null(statement, index)
                          : sqlite3_bind_text64(statement, index, text.data(), text.size(),
                                                SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    case Variant::Type::Date: {
        // The ISO text is a local that dies at the end of this case, so SQLITE_TRANSIENT makes
        // SQLite take its own copy. SQLITE_STATIC would leave it a dangling pointer.
        const std::string iso = value.get<DateTime>().iso();
        rc = sqlite3_bind_text64(statement, index, iso.data(), iso.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
    }
    case Variant::Type::Blob: {
        const auto& bytes = value.get<Blob>();
        // An empty blob stays an empty blob (a null data pointer would bind NULL).
        rc = bytes.empty()
                 ? sqlite3_bind_zeroblob(statement, index, 0)
                 : sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throwDatabaseError(sqlite3_db_handle(statement), rc);
}

// Checks the shape only: "2024-01-31 08:05:00" passes, "2024-1-31 08:05:00" fails on its length of
// 18 instead of 19, and "2024-99-99 99:99:99" passes although no such date exists.
bool looksLikeDateTime(std::string_view text) {
    static constexpr std::string_view pattern = "9999-99-99 99:99:99";
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The cast matters: isdigit is undefined for negative values, which bytes of non-ASCII
        // text can be where char is signed.
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

Variant readColumn(sqlite3_stmt* statement, int column, bool declaredDate, bool expression) {
    // The column's value is read once and then as a value: each sqlite3_column_ call would
    // look the column up again. The connection is used by one thread at a time, which is what
    // reading the unprotected value asks.
    sqlite3_value* value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Variant(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The byte count is asked after the text, so it is the length of the UTF-8 form just
        // produced. Taking it as the length also keeps text with embedded zero bytes whole.
        const std::string_view text(data, static_cast<size_t>(sqlite3_value_bytes(value)));
        if (declaredDate || (expression && looksLikeDateTime(text))) {
            // Text that does not parse as a date is not an error, even in a DATE column: it falls
            // through and is returned as text.
            if (auto date = DateTime::fromIso(text))
                return Variant(*date);
        }
        return Variant(text);
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
        // For a blob of length zero SQLite hands out a null pointer, so the empty case is built
        // without touching it.
        return Variant(size == 0 ? Blob{} : Blob(data, data + size));
    }
    default:
        return Variant();
    }
}

void throwDatabaseError(sqlite3* db, int resultCode) {
    // The message is composed before anything is thrown, so it is ready before a ResetOnExit of
    // the caller resets the statement.
    throw DatabaseError(oracle::oracleMessage(db, resultCode));
}

} // namespace korva::db
