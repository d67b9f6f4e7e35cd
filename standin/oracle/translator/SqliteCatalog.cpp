// Column types of the stand-in database, read from the declared types of its tables.
#include "SqlText.h"
#include "oracle/Runtime.h"
#include "oracle/Translator.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace oracle {

ColumnKind kindOfDeclaredType(std::string_view declared) {
    const std::string type = translator::upperCase(declared);
    const auto has = [&type](const char* word) { return type.find(word) != std::string::npos; };
    if (has("DATE") || has("TIMESTAMP")) {
        return ColumnKind::Date;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        return ColumnKind::Text;
    }
    if (has("BLOB") || has("RAW")) {
        return ColumnKind::Blob;
    }
    if (has("NUMBER") || has("INT") || has("FLOAT") || has("DEC") || has("REAL") || has("DOUBLE") ||
        has("NUMERIC")) {
        return ColumnKind::Number;
    }
    return ColumnKind::Unknown;
}

namespace {

std::string quoted(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

struct SqliteCatalog::Cache {
    // "SCHEMA.TABLE" (schema empty when unqualified) -> column (upper case) -> kind
    std::unordered_map<std::string, std::unordered_map<std::string, ColumnKind>> tables;
};

SqliteCatalog::SqliteCatalog(sqlite3* db) : db_(db), cache_(std::make_unique<Cache>()) {}

SqliteCatalog::~SqliteCatalog() = default;

ColumnKind SqliteCatalog::columnKind(std::string_view schema, std::string_view table,
                                     std::string_view column) const {
    const std::string schemaName = translator::upperCase(schema);
    const std::string tableName = translator::upperCase(table);
    const std::string key = schemaName + "." + tableName;
    auto found = cache_->tables.find(key);
    if (found == cache_->tables.end()) {
        std::unordered_map<std::string, ColumnKind> columns;
        // A schema's table is stored under its qualified name (storageTable); unqualified,
        // the pragma searches the session's own tables and then the file's, as SQLite resolves
        // the table in the statement itself.
        const std::string pragma =
            "PRAGMA table_info(" +
            quoted(schemaName.empty() ? tableName : storageTable(schemaName, tableName)) + ")";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, pragma.c_str(), -1, &raw, nullptr) == SQLITE_OK) {
            std::unique_ptr<sqlite3_stmt, StatementDeleter> statement(raw);
            while (sqlite3_step(raw) == SQLITE_ROW) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
                const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
                if (name != nullptr) {
                    columns.emplace(translator::upperCase(name),
                                    kindOfDeclaredType(type != nullptr ? type : ""));
                }
            }
        } else {
            sqlite3_finalize(raw); // unknown schema: no columns, SQLite reports it later
        }
        found = cache_->tables.emplace(key, std::move(columns)).first;
    }
    const auto kind = found->second.find(translator::upperCase(column));
    return kind == found->second.end() ? ColumnKind::Unknown : kind->second;
}

} // namespace oracle
