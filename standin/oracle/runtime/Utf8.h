#pragma once
// Character-wise text handling: Oracle counts characters, SQLite's text is UTF-8.
#include <string>
#include <string_view>

namespace oracle::detail {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t c);
std::size_t characterCount(std::string_view text);

// UPPER and LOWER of ASCII and the Latin-1 letters (accented Portuguese letters).
char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);

// The text with its ASCII letters in upper case (names, keywords, format models).
std::string upperCase(std::string_view text);

} // namespace oracle::detail
