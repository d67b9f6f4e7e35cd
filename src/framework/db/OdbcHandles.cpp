/*
 * Turns ODBC return codes and diagnostics into DatabaseError and rewrites parameterised SQL into
 * text with "?" markers. Both rewriters walk the text once, let skipQuoted() copy literals, quoted
 * names and comments unchanged, and record which name belongs to the marker just written.
 * OdbcStatement binds by that list, so its order must match the order of the markers in the text.
 */
#include "OdbcHandles.h"

#include "Names.h"

#include <algorithm>
#include <cctype>

namespace korva::db {
namespace {

bool nameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#';
}

// Copies a literal, quoted name or comment starting at i into out; returns the index after it,
// or i when nothing of the kind starts there.
std::size_t skipQuoted(std::string_view sql, std::size_t i, std::string& out) {
    // The index i must lie inside the text. A literal, quoted name or block comment that is not
    // closed runs to the end of the text.
    const char c = sql[i];
    std::size_t end = i;
    if (c == '\'' || c == '"') {
        end = i + 1;
        while (end < sql.size()) {
            if (sql[end] == c) {
                // A doubled quote stands for the quote itself, so 'a''b' is copied as one literal.
                if (end + 1 < sql.size() && sql[end + 1] == c) {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
        if (end > sql.size())
            end = sql.size();
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        // The line break is not part of the comment; the returned index stops on it and the caller
        // copies it.
        end = sql.find('\n', i);
        end = end == std::string_view::npos ? sql.size() : end;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        end = sql.find("*/", i + 2);
        end = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
        return i;
    }
    out.append(sql.substr(i, end - i));
    return end;
}

void addPosition(OdbcMarkers& markers, std::string name) {
    if (std::find(markers.names.begin(), markers.names.end(), name) == markers.names.end())
        markers.names.push_back(name);
    markers.positions.push_back(std::move(name));
    markers.sql += '?';
}

} // namespace

std::string serverMessage(std::string_view diagnostic) {
    if (const auto ora = diagnostic.find("ORA-"); ora != std::string_view::npos)
        diagnostic.remove_prefix(ora);
    // Removes one bracketed group per pass: "[unixODBC][Driver]text" ends as "text".
    while (!diagnostic.empty() && diagnostic.front() == '[') {
        const auto close = diagnostic.find(']');
        if (close == std::string_view::npos)
            break;
        diagnostic.remove_prefix(close + 1);
    }
    while (!diagnostic.empty() && std::isspace(static_cast<unsigned char>(diagnostic.back())))
        diagnostic.remove_suffix(1);
    // The SQLite driver appends the engine's result code, " (19)".
    if (diagnostic.size() > 3 && diagnostic.back() == ')') {
        // "constraint failed (19)" loses its last five characters, while a text ending in " (abc)"
        // stays whole because the part in brackets must be digits.
        const auto open = diagnostic.rfind(" (");
        if (open != std::string_view::npos &&
            std::all_of(diagnostic.begin() + static_cast<std::ptrdiff_t>(open) + 2,
                        diagnostic.end() - 1,
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            diagnostic = diagnostic.substr(0, open);
    }
    return std::string(diagnostic);
}

// Joins the handle's diagnostic records, counted from 1, with line breaks. Call it before using
// the handle for another ODBC function, as that discards the records.
void throwOdbcError(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::string message;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRec(handleType, handle, record, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        std::string line = serverMessage(reinterpret_cast<const char*>(text));
        if (line.empty())
            line = "SQLSTATE " + std::string(reinterpret_cast<const char*>(state));
        if (!message.empty())
            message += '\n';
        message += line;
    }
    throw DatabaseError(message.empty() ? "ODBC: erro sem diagnóstico do driver" : message);
}

void checkOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
    // SQL_NO_DATA passes because it is a normal outcome: the end of a fetch, or an UPDATE or
    // DELETE that touched no row.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throwOdbcError(handleType, handle);
}

OdbcStatementHandle::OdbcStatementHandle(SQLHDBC connection) {
    // No statement handle exists if this fails, so the diagnostics are read from the connection.
    checkOdbc(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_), SQL_HANDLE_DBC, connection);
}

OdbcStatementHandle::~OdbcStatementHandle() {
    if (handle_ != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

OdbcMarkers oracleMarkers(std::string_view sql) {
    OdbcMarkers markers;
    markers.sql.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        if (const std::size_t after = skipQuoted(sql, i, markers.sql); after != i) {
            i = after;
            continue;
        }
        const char c = sql[i];
        // The look back at the previous character leaves "::name" alone. "ID_ITEM = :id" becomes
        // "ID_ITEM = ?" with "ID" as the position's name.
        if (c == ':' && i + 1 < sql.size() && nameChar(sql[i + 1]) &&
            (i == 0 || sql[i - 1] != ':')) {
            std::size_t end = i + 1;
            while (end < sql.size() && nameChar(sql[end]))
                ++end;
            addPosition(markers, parameterKey(sql.substr(i + 1, end - i - 1)));
            i = end;
            continue;
        }
        markers.sql += c;
        ++i;
    }
    return markers;
}

OdbcMarkers numberedMarkers(std::string_view sql, const std::vector<std::string>& names) {
    OdbcMarkers markers;
    markers.sql.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        if (const std::size_t after = skipQuoted(sql, i, markers.sql); after != i) {
            i = after;
            continue;
        }
        if (sql[i] == '?' && i + 1 < sql.size() &&
            std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t end = i + 1;
            std::size_t number = 0;
            while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])))
                number = number * 10 + static_cast<std::size_t>(sql[end++] - '0');
            // Numbers count from 1; the check keeps names[number - 1] within the list. With names
            // {"DATA", "ITEM"}, "?2, ?1" becomes "?, ?" with positions ITEM, DATA.
            if (number == 0 || number > names.size())
                throw DatabaseError("ODBC: parâmetro ?" + std::to_string(number) +
                                    " sem nome na tradução");
            addPosition(markers, names[number - 1]);
            i = end;
            continue;
        }
        markers.sql += sql[i];
        ++i;
    }
    // Replaces the names addPosition() gathered by first appearance, so the list keeps the
    // caller's numbering and includes names the text does not use.
    markers.names = names;
    return markers;
}

} // namespace korva::db
