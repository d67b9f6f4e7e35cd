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
// A statement nested deeper than the translator allows.
[[noreturn]] void tooComplex(int maxDepth, Position position);

} // namespace oracle::translator
