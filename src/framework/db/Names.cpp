#include "Names.h"

#include <algorithm>
#include <cctype>

namespace korva::db {
namespace {

// ASCII letters inline (names are ASCII; this runs for every field looked up by name), other
// bytes as the C library has them.
char upper(char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if (static_cast<unsigned char>(c) < 0x80)
        return c;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The same test as std::isalpha, ASCII inline (every column name is checked before a write).
bool letter(unsigned char c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return std::isalpha(c) != 0;
}

std::string_view withoutColon(std::string_view name) {
    return !name.empty() && name.front() == ':' ? name.substr(1) : name;
}

} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a == b) // names are mostly written as the database reports them
        return true;
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return upper(x) == upper(y); });
}

std::string parameterKey(std::string_view name) {
    std::string key(withoutColon(name));
    std::transform(key.begin(), key.end(), key.begin(), upper);
    return key;
}

bool matchesParameterKey(std::string_view name, std::string_view key) {
    return equalsIgnoreCase(withoutColon(name), key);
}

bool isIdentifier(std::string_view name) {
    if (name.empty())
        return false;
    const auto first = static_cast<unsigned char>(name.front());
    if (!letter(first) && first != '_')
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return letter(u) || (u >= '0' && u <= '9') || c == '_' || c == '$' || c == '#';
    });
}

bool isQualifiedIdentifier(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return isIdentifier(name);
    return isIdentifier(name.substr(0, dot)) && isIdentifier(name.substr(dot + 1));
}

} // namespace korva::db
