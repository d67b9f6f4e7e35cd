#pragma once
// Values written into a table's columns: Oracle's implicit conversion into the column's type and
// the limits of its declared type (length, precision and scale), applied by the runtime's
// ora_number_column and ora_text_column where the value is not known to fit already.
#include "Ast.h"
#include "oracle/Translator.h"

#include <string>

namespace oracle::translator {

// A column written by an INSERT or UPDATE: its declared type and its name as Oracle reports it,
// "SCHEMA.TABLE.COLUMN" ("TABLE.COLUMN" for a table written without its schema).
struct ColumnTarget {
    ColumnType type;
    std::string name;
};

ColumnTarget columnTarget(const Catalog& catalog, const TableRef& table, const Ident& column);

// The SQLite text that stores value (written as text) into the column.
std::string storedValue(const ColumnTarget& column, const Expr& value, std::string text);

} // namespace oracle::translator
