#pragma once
// Pieces of SQLite text: identifiers, literals and the column names Oracle reports.
#include "Ast.h"

#include <string>
#include <string_view>

namespace oracle::translator {

// An identifier as SQLite reads it: bare when it is a plain upper-case word that is not an
// SQLite keyword, otherwise in double quotes.
std::string sqlIdentifier(const Ident& ident);

// A text literal in single quotes, quotes doubled.
std::string sqlString(std::string_view value);

// "AS "name"" with the name quoted exactly.
std::string sqlAlias(std::string_view name);

// A numeric literal in the form SQLite parses as the same number (leading zeros dropped).
std::string sqlNumber(std::string_view literal);

// The name Oracle gives an unaliased select-list expression: its source text in upper case
// without blanks (quoted parts keep their case).
std::string expressionColumnName(std::string_view sourceText);

std::string upperCase(std::string_view text);

} // namespace oracle::translator
