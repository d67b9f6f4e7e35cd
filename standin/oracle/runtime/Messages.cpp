// SQLite's error messages in Oracle's wording, so that the host's error handling (which reads
// ORA- codes) sees what Oracle would have said.
#include "State.h"
#include "Utf8.h"
#include "oracle/Runtime.h"

#include <sqlite3.h>

#include <cctype>
#include <memory>

namespace oracle {
namespace {

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

using detail::upperCase;

// The schema of a table as SQLite names it in a message: "KORVA_VEN.PEDIDO" is stored under
// its schema-qualified name; "" for the main file's own tables.
std::string schemaOf(const std::string& table) {
    // The first dot ends the schema, so "KORVA_VEN.PEDIDO" gives "KORVA_VEN".
    const std::size_t dot = table.find('.');
    return dot == std::string::npos ? std::string() : table.substr(0, dot);
}

std::string nameOf(const std::string& table) {
    const std::size_t dot = table.find('.');
    return dot == std::string::npos ? table : table.substr(dot + 1);
}

// "T.C1, T.C2" -> table T and "C1, C2".
void splitColumns(std::string_view list, std::string& table, std::string& columns) {
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t end = list.find(", ", at);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view item = list.substr(at, end - at);
        // The last dot separates the column, so a schema stays with its table:
        // "KORVA_VEN.PEDIDO.ID, KORVA_VEN.PEDIDO.LINEA" gives table "KORVA_VEN.PEDIDO" and columns
        // "ID, LINEA".
        const std::size_t dot = item.rfind('.');
        if (table.empty())
            table = upperCase(item.substr(0, dot == std::string_view::npos ? 0 : dot));
        if (!columns.empty())
            columns += ", ";
        columns += upperCase(dot == std::string_view::npos ? item : item.substr(dot + 1));
        // Steps over the ", " separator; after the last item this lands past the end of the list,
        // which stops the loop.
        at = end + 2;
    }
}

std::string qualified(const std::string& schema, const std::string& name) {
    return schema.empty() ? name : schema + "." + name;
}

// A failing DELETE means a child row still points at the row (ORA-02292); otherwise the parent
// key is missing (ORA-02291).
bool deletingParent(sqlite3* db) {
    // Without a connection or a state for it, the failure counts as a missing parent key.
    const auto* state = db ? detail::findState(db) : nullptr;
    // SQLite's foreign key message does not say which side failed, so the kind of the last write
    // decides.
    return state && state->lastWriteWasDelete();
}

} // namespace

std::string oracleMessage(sqlite3* db, int resultCode) {
    // sqlite3_errmsg describes the connection's most recent call, so this must run before anything
    // else uses db. Without a connection only the generic text for the code is available, which
    // names no table or column.
    return oracleMessage(db, resultCode, db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode));
}

std::string oracleMessage(sqlite3* db, int resultCode, const std::string& message) {
    // A text that already carries an Oracle code keeps it, so translating a message twice changes
    // nothing.
    if (startsWith(message, "ORA-"))
        return message;
    constexpr std::string_view kUnique = "UNIQUE constraint failed: ";
    constexpr std::string_view kNotNull = "NOT NULL constraint failed: ";
    constexpr std::string_view kCheck = "CHECK constraint failed: ";
    constexpr std::string_view kNoTable = "no such table: ";
    constexpr std::string_view kNoColumn = "no such column: ";
    if (startsWith(message, kUnique)) {
        std::string table, columns;
        splitColumns(std::string_view(message).substr(kUnique.size()), table, columns);
        return "ORA-00001: unique constraint (" + qualified(schemaOf(table), nameOf(table)) + "." +
               columns + ") violated";
    }
    if (startsWith(message, kNotNull)) {
        std::string table, columns;
        splitColumns(std::string_view(message).substr(kNotNull.size()), table, columns);
        const std::string schema = schemaOf(table);
        // Each part gets its own quotes, and the schema is left out when the table has none:
        // "PEDIDO"."ID".
        return "ORA-01400: cannot insert NULL into (" +
               (schema.empty() ? std::string() : "\"" + schema + "\".") + "\"" + nameOf(table) +
               "\".\"" + columns + "\")";
    }
    if (startsWith(message, "FOREIGN KEY constraint failed")) {
        if (deletingParent(db))
            return "ORA-02292: integrity constraint violated - child record found";
        return "ORA-02291: integrity constraint violated - parent key not found";
    }
    if (startsWith(message, kCheck))
        return "ORA-02290: check constraint (" + upperCase(message.substr(kCheck.size())) +
               ") violated";
    if (startsWith(message, kNoTable))
        return "ORA-00942: table or view does not exist";
    if (startsWith(message, kNoColumn))
        return "ORA-00904: \"" + upperCase(message.substr(kNoColumn.size())) +
               "\": invalid identifier";
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xFF is 5, SQLITE_BUSY. The text tests recognise a lock even when the code passed
    // in is a different one.
    if ((resultCode & 0xFF) == SQLITE_BUSY || (resultCode & 0xFF) == SQLITE_LOCKED ||
        startsWith(message, "database is locked") ||
        startsWith(message, "database table is locked"))
        return "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    // Whatever matched nothing above keeps SQLite's own text after a general code, so the cause
    // stays readable.
    return "ORA-00604: " + message;
}

} // namespace oracle
