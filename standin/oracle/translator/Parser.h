#pragma once
// Recursive-descent parser of the supported Oracle subset into the syntax tree of Ast.h.
// Anything outside the subset is refused with TranslationError naming the construct and its
// position.
#include "Ast.h"

#include <string_view>

namespace oracle::translator {

// One statement, optionally followed by ";" (a block ends with "END;").
Statement parseStatement(std::string_view source);

} // namespace oracle::translator
