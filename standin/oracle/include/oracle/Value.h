#pragma once
// Values and errors shared by the Oracle-dialect stand-in's runtime and translator.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace oracle {

// A value as SQLite holds it. Dates travel as TEXT in the exact form "YYYY-MM-DD HH:MM:SS".
using SqlBlob = std::vector<unsigned char>;
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, SqlBlob>;

// A database error in Oracle's wording, e.g. "ORA-01476: divisor is equal to zero".
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace oracle
