#pragma once
// The value that crosses between the library's routines and the database: a tagged union of the
// kinds the host framework distinguishes. The type matters to some routines (the IN-list table
// picks its column by it), so 32-bit and 64-bit integers, booleans and dates stay distinct.
#include "DateTime.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace korva {

using Blob = std::vector<unsigned char>;

class Variant {
public:
    enum class Type { Null, Bool, Int32, Int64, Double, String, Date, Blob };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : value_(v) {}
    Variant(int v) : value_(static_cast<std::int32_t>(v)) {}
    Variant(std::int64_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(std::string_view v) : value_(std::string(v)) {}
    Variant(DateTime v) : value_(v) {}
    Variant(Blob v) : value_(std::move(v)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const {
        return type() == Type::Int32 || type() == Type::Int64 || type() == Type::Double;
    }

    template <class T> const T& get() const { return std::get<T>(value_); }

    // The value as a number when it holds one (a boolean as 1 or 0); nullopt otherwise.
    std::optional<double> number() const {
        switch (type()) {
        case Type::Bool:
            return get<bool>() ? 1.0 : 0.0;
        case Type::Int32:
            return get<std::int32_t>();
        case Type::Int64:
            return static_cast<double>(get<std::int64_t>());
        case Type::Double:
            return get<double>();
        default:
            return std::nullopt;
        }
    }

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, DateTime,
                 Blob>
        value_;
};

} // namespace korva
