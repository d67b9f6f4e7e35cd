#pragma once
// Character-wise text handling: Oracle counts characters, SQLite's text is UTF-8.
#include <string>
#include <string_view>

namespace oracle::detail {
// Every byte below 0x80 (ASCII: canonical UTF-8, one character a byte), read eight at a time.
bool isAscii(std::string_view text);

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t c);
std::size_t characterCount(std::string_view text);
// Whether encode(decode(text)) gives text back: well-formed UTF-8 without overlong forms (stray
// bytes decode as Latin-1 and come back as two bytes). Such text can be cut and trimmed at
// character boundaries as it stands, without decoding.
bool isCanonicalUtf8(std::string_view text);
// The byte offset of character index characters (0-based) of canonical text; text.size() past
// its end.
std::size_t byteOffset(std::string_view text, std::size_t characters);

// UPPER and LOWER of ASCII and the Latin-1 letters (accented Portuguese letters).
char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);

// The text with its ASCII letters in upper case (names, keywords, format models).
std::string upperCase(std::string_view text);

} // namespace oracle::detail
