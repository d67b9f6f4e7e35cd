// Column types of the stand-in database, read from the declared types of its tables.
#include "SqlText.h"
#include "oracle/Runtime.h"
#include "oracle/Translator.h"

#include <sqlite3.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace oracle {

// Looks for words anywhere in the declared type, and the first group that matches decides.
// VARCHAR2(60 BYTE) is Text through CHAR, DECIMAL(9) is Number through DEC. A type with none of
// the words, or no declared type at all, is Unknown.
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

// The numbers and words between the parentheses of a declared type: "(60 BYTE)" -> {"60",
// "BYTE"}, "(15, 2)" -> {"15", "2"}, "(*, 2)" -> {"*", "2"}.
std::vector<std::string> typeArguments(const std::string& type) {
    std::vector<std::string> arguments;
    const std::size_t open = type.find('(');
    // When there is no opening parenthesis this search starts at npos and finds nothing, so the
    // test below covers both cases.
    const std::size_t close = type.find(')', open);
    if (open == std::string::npos || close == std::string::npos)
        return arguments;
    std::string current;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = type[i];
        if (c == ',' || c == ' ') {
            // The comma and the blank in "(15, 2)" both end an argument; skipping the empty one
            // between them keeps the scale at index 1.
            if (!current.empty())
                arguments.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        arguments.push_back(std::move(current));
    return arguments;
}

// The number in text, or otherwise when it is not wholly a number: stoi throws on "*" or on a
// value too large for int, and the count of characters used rejects "12X", which stoi alone would
// read as 12. A minus sign is accepted, as in a negative scale.
int integerArgument(const std::string& text, int otherwise) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() ? value : otherwise;
    } catch (const std::exception&) {
        return otherwise;
    }
}

} // namespace

// Refines the kind with the limits written in the declaration. The base word, up to the first
// parenthesis or blank, decides which limits apply; double quotes are dropped first so that a
// quoted type name compares equal to the plain one. Fields that a branch does not set keep the
// defaults of ColumnType.
ColumnType columnTypeOfDeclared(std::string_view declared) {
    ColumnType type{kindOfDeclaredType(declared)};
    std::string text = translator::upperCase(declared);
    std::erase(text, '"');
    const std::string base = text.substr(0, text.find_first_of("( "));
    const std::vector<std::string> arguments = typeArguments(text);
    if (type.kind == ColumnKind::Text) {
        const bool sized = base == "VARCHAR2" || base == "VARCHAR" || base == "NVARCHAR2" ||
                           base == "CHAR" || base == "NCHAR" || base == "CHARACTER";
        if (!sized)
            return type; // CLOB, TEXT: no length
        type.blankPadded = base == "CHAR" || base == "NCHAR" || base == "CHARACTER";
        // CHAR without a length is CHAR(1).
        const int length =
            arguments.empty() ? (type.blankPadded ? 1 : 0) : integerArgument(arguments[0], 0);
        // Length 0 stands for no usable length: none given for a VARCHAR2, or one that is not a
        // positive number. VARCHAR2(60 BYTE) gives length 60 with byteLength true; VARCHAR2(60)
        // gives 60 with byteLength false.
        type.length = length > 0 ? static_cast<std::size_t>(length) : 0;
        type.byteLength = arguments.size() > 1 && arguments[1] == "BYTE";
        return type;
    }
    if (type.kind == ColumnKind::Number) {
        // These names take no arguments, so the precision is set here, before the test for empty
        // arguments would return without one.
        if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
            type.precision = 38;
            return type;
        }
        if (base != "NUMBER" && base != "NUMERIC" && base != "DECIMAL" && base != "DEC")
            return type; // FLOAT, REAL, DOUBLE PRECISION: no limits
        if (arguments.empty())
            return type; // NUMBER: any value
        // NUMBER(15, 2) gives precision 15 and scale 2, NUMBER(*, 2) gives 38 and 2, and NUMBER(5)
        // gives 5 and 0, that is whole numbers only.
        type.precision = arguments[0] == "*" ? 38 : integerArgument(arguments[0], 38);
        type.scale = arguments.size() > 1 ? integerArgument(arguments[1], 0) : 0;
    }
    return type;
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

// Lets a unique_ptr finalize the statement on every way out of a scope, an exception included.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The rows of a PRAGMA; none when SQLite refuses it (an unknown table: SQLite reports it when
// the statement itself is prepared).
void eachRow(sqlite3* db, const std::string& pragma,
             const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    // Owns the statement from here on, because the row callback fills containers and may throw.
    // The callback must copy what it needs: SQLite's column pointers last only until the next
    // step.
    Statement statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        row(raw);
    }
}

// Copies the text out of the row; a NULL becomes an empty string, since std::string cannot be
// built from a null pointer.
std::string textColumn(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? text : "";
}

// The table as SQLite names it: a schema's table under its qualified name (storageTable);
// unqualified, the pragmas search the session's own tables and then the file's, as SQLite
// resolves the table in the statement itself.
std::string storedName(const std::string& schema, const std::string& table) {
    return quoted(schema.empty() ? table : storageTable(schema, table));
}

} // namespace

// Answers already read from the database, filled one table at a time. The two maps are filled
// separately: asking for a column's type does not load the table's keys. An entry stays as first
// read for the life of the catalog, an empty one for an unknown table included.
struct SqliteCatalog::Cache {
    // "SCHEMA.TABLE" (schema empty when unqualified) -> column (upper case) -> declared type
    std::unordered_map<std::string, std::unordered_map<std::string, ColumnType>> tables;
    // "SCHEMA.TABLE" -> its columns (upper case) that are keys on their own
    std::unordered_map<std::string, std::unordered_set<std::string>> keys;
};

SqliteCatalog::SqliteCatalog(sqlite3* db) : db_(db), cache_(std::make_unique<Cache>()) {}

// Defaulted here, below the definition of Cache, because a unique_ptr can delete only a complete
// type.
SqliteCatalog::~SqliteCatalog() = default;

namespace {

// A table's entry of a catalog cache, read by load(schema, table) (upper case) the first time.
template <class Entry, class Load>
const Entry& tableEntry(std::unordered_map<std::string, Entry>& cache, std::string_view schema,
                        std::string_view table, const Load& load) {
    // Both names in upper case, so that hr.emp and HR.EMP share the entry "HR.EMP"; an unqualified
    // emp has its own, ".EMP".
    const std::string schemaName = translator::upperCase(schema);
    const std::string tableName = translator::upperCase(table);
    const std::string key = schemaName + "." + tableName;
    auto found = cache.find(key);
    if (found == cache.end()) {
        // load runs before anything is inserted, so if it throws, no half-read entry remains. The
        // returned reference survives later insertions, as an unordered_map does not move its
        // elements when it rehashes.
        found = cache.emplace(key, load(schemaName, tableName)).first;
    }
    return found->second;
}

} // namespace

// Loads all columns of the table at the first call, then answers from the cache. In a row of
// table_info, column 1 is the name and column 2 the declared type.
ColumnType SqliteCatalog::columnType(std::string_view schema, std::string_view table,
                                     std::string_view column) const {
    const auto& columns =
        tableEntry(cache_->tables, schema, table,
                   [this](const std::string& schemaName, const std::string& tableName) {
                       std::unordered_map<std::string, ColumnType> types;
                       eachRow(db_, "PRAGMA table_info(" + storedName(schemaName, tableName) + ")",
                               [&types](sqlite3_stmt* row) {
                                   if (sqlite3_column_type(row, 1) != SQLITE_NULL) {
                                       types.emplace(translator::upperCase(textColumn(row, 1)),
                                                     columnTypeOfDeclared(textColumn(row, 2)));
                                   }
                               });
                       return types;
                   });
    // A column that is not found, or any column of a table that SQLite does not know, gets a
    // default ColumnType instead of an error.
    const auto type = columns.find(translator::upperCase(column));
    return type == columns.end() ? ColumnType{} : type->second;
}

ColumnKind SqliteCatalog::columnKind(std::string_view schema, std::string_view table,
                                     std::string_view column) const {
    return columnType(schema, table, column).kind;
}

// Whether the column alone identifies a row. groupsHoldOneRow relies on this to treat a group as a
// single row, so a column counts only when both a unique index and NOT NULL prove it.
bool SqliteCatalog::isKey(std::string_view schema, std::string_view table,
                          std::string_view column) const {
    const auto& keys = tableEntry(
        cache_->keys, schema, table,
        [this](const std::string& schemaName, const std::string& tableName) {
            const std::string name = storedName(schemaName, tableName);
            // Needed besides the index because a SQLite unique index accepts several NULLs. Column
            // 3 of table_info is the NOT NULL flag.
            std::unordered_set<std::string> notNull;
            eachRow(db_, "PRAGMA table_info(" + name + ")", [&notNull](sqlite3_stmt* row) {
                if (sqlite3_column_int(row, 3) != 0) {
                    notNull.insert(translator::upperCase(textColumn(row, 1)));
                }
            });
            // Unique indexes over the whole table (not partial), each of one NOT NULL column.
            std::vector<std::string> indexes;
            eachRow(db_, "PRAGMA index_list(" + name + ")", [&indexes](sqlite3_stmt* row) {
                // Column 2 of index_list tells a unique index, column 4 a partial one, which says
                // nothing about the rows outside its condition.
                if (sqlite3_column_int(row, 2) != 0 && sqlite3_column_int(row, 4) == 0) {
                    indexes.push_back(textColumn(row, 1));
                }
            });
            std::unordered_set<std::string> found;
            for (const std::string& index : indexes) {
                std::vector<std::string> columns;
                eachRow(db_, "PRAGMA index_info(" + quoted(index) + ")",
                        [&columns](sqlite3_stmt* row) {
                            columns.push_back(translator::upperCase(textColumn(row, 2)));
                        });
                // An index over (A, B) lets A repeat with different values of B, so only
                // one-column indexes make a key.
                if (columns.size() == 1 && notNull.count(columns[0]) != 0) {
                    found.insert(columns[0]);
                }
            }
            return found;
        });
    return keys.count(translator::upperCase(column)) != 0;
}

} // namespace oracle
