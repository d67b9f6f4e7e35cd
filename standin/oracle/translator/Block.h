#pragma once
// An anonymous block compiled into steps over translated SQLite statements, run by
// PreparedBlock.
#include "Ast.h"

#include <cstddef>
#include <string>
#include <vector>

namespace oracle {

class Catalog;

struct BlockSql {
    std::string sql;
    // Key of ?i at index i-1: a bind-parameter name or a loop field (translator::loopFieldKey).
    std::vector<std::string> parameters;
};

struct BlockStep {
    enum class Kind { Dml, Call, If, For, Commit, Rollback };
    Kind kind = Kind::Dml;
    BlockSql sql;                                  // Dml, Call, For (the loop's query)
    std::vector<translator::Condition> conditions; // If: IF and ELSIF conditions
    std::vector<std::vector<BlockStep>> branches;  // If: a body per condition
    std::vector<BlockStep> body;                   // If: ELSE; For: loop body
    std::size_t loop = 0;                          // For: index of the loop variable
};

struct Block {
    std::vector<BlockStep> steps;
    std::vector<std::string> parameters; // bind names used, upper case, loop fields excluded
};

namespace translator {

// Translates every statement of the parsed block; source is the text it was parsed from.
Block compileBlock(const std::vector<BlockStatement>& statements, std::string_view source,
                   const Catalog& catalog);

} // namespace translator
} // namespace oracle
