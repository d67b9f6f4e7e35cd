#pragma once
// The translator's refusals, worded as the database reports them.
#include "Tokenizer.h"

#include <string_view>

namespace oracle::translator {

// A construct outside the supported subset: "ORA-00900: construção SQL não suportada: <what>
// (linha L, coluna C)".
[[noreturn]] void unsupported(std::string_view what, Position position);

// Text that is not valid in the dialect at all.
[[noreturn]] void syntaxError(std::string_view detail, Position position);
// A statement nested deeper than the translator allows: "PLS-00123: comando grande demais: mais
// de <maxDepth> níveis de expressões aninhadas em <construct> (linha L, coluna C)".
[[noreturn]] void tooComplex(int maxDepth, std::string_view construct, Position position);
// A statement whose SQLite form would nest deeper than SQLite's parser takes: "PLS-00123: comando
// grande demais: aninhamento além do que o banco de dados aceita em <construct> (linha L,
// coluna C)".
[[noreturn]] void nestedTooDeep(std::string_view construct, Position position);

} // namespace oracle::translator
