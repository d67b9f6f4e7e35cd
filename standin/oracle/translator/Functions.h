#pragma once
// The Oracle built-in functions the translator accepts and the SQLite function each becomes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace oracle::translator {

enum class FunctionKind {
    Scalar,    // no DISTINCT, no OVER
    Aggregate, // DISTINCT and OVER allowed
    Ranking    // OVER required
};

struct FunctionInfo {
    std::string_view sqliteName;
    std::size_t minArguments;
    std::size_t maxArguments;
    FunctionKind kind;
};

constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

// The function of an unqualified name (upper case), or nothing when it is not supported.
std::optional<FunctionInfo> builtinFunction(std::string_view name);

} // namespace oracle::translator
