/*
 * Converts the arguments of a routine call, which arrive as SQL values of varying type, into
 * optional integers or text under Oracle's rules, where an empty string is NULL. Both readers
 * fetch the value through argument() and return nullopt for NULL; a value that cannot be converted
 * raises an oracle::Error with Oracle's code.
 */
#include "Routines.h"

#include <cmath>
#include <cstdio>

namespace hostdb {
namespace {

// An argument the call left out reads as NULL; the static value keeps the returned reference
// valid.
const oracle::SqlValue& argument(const oracle::RoutineCall& call, size_t index) {
    static const oracle::SqlValue null;
    return index < call.arguments.size() ? call.arguments[index] : null;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Decimal text of a real with at most 15 significant digits, as Oracle's TO_CHAR gives it:
// no exponent for ordinary magnitudes, no trailing zeros, no leading zero before the point.
std::string realText(double value, char decimalChar) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    // Very small or large values come out of %g with an exponent: 0.00001 gives "1e-05", is
    // printed again as "0.000010000000000", and ends as ".00001".
    if (text.find_first_of("eE") != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.15f", value);
        text = buffer;
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
    }
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    // Comes last because the steps above look for a point.
    for (auto& c : text)
        if (c == '.')
            c = decimalChar;
    return text;
}

} // namespace

std::optional<std::int64_t> integerArgument(const oracle::RoutineCall& call, size_t index) {
    const auto& value = argument(call, index);
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    if (auto integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (auto real = std::get_if<double>(&value)) {
        // 3.0 passes and 3.5 is refused. Up to 9.0e15 a double holds every whole number exactly;
        // the limit also stops infinity, and NaN fails the first test.
        if (std::trunc(*real) != *real || std::abs(*real) > 9.0e15)
            throw oracle::Error("ORA-06502: PL/SQL: numeric or value error");
        return static_cast<std::int64_t>(*real);
    }
    if (auto text = std::get_if<std::string>(&value)) {
        const std::string digits = trimmed(*text);
        if (digits.empty())
            return std::nullopt; // '' is NULL
        size_t used = 0;
        std::int64_t result = 0;
        try {
            result = std::stoll(digits, &used);
        } catch (const std::exception&) {
            // Text without a leading number or out of range ends here; zero never equals the
            // length of the non-empty text, so it is refused like "12x", where only 2 of 3
            // characters are used.
            used = 0;
        }
        if (used != digits.size())
            throw oracle::Error("ORA-01722: invalid number");
        return result;
    }
    // Only a blob gets this far.
    throw oracle::Error("ORA-06502: PL/SQL: numeric or value error");
}

std::optional<std::string> textArgument(const oracle::RoutineCall& call, size_t index) {
    const auto& value = argument(call, index);
    // Text is not trimmed here, so a string of blanks stays a value.
    if (auto text = std::get_if<std::string>(&value))
        return text->empty() ? std::nullopt : std::optional<std::string>(*text);
    if (auto integer = std::get_if<std::int64_t>(&value))
        return std::to_string(*integer);
    if (auto real = std::get_if<double>(&value))
        return realText(*real, call.session.decimalChar);
    if (auto blob = std::get_if<oracle::SqlBlob>(&value))
        return std::string(blob->begin(), blob->end());
    return std::nullopt;
}

// Always throws, so a caller's code after it does not run.
void refuse(const std::string& message) {
    throw oracle::Error("ORA-20001: " + message);
}

} // namespace hostdb
