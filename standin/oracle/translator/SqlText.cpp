/*
 * Builds the small pieces of SQL text that go into a SQLite statement, and the name of a result
 * column that has no alias. The functions work only on their arguments and keep no state, so they
 * can be called in any order. Quoting follows one rule throughout: the quote character inside a
 * name or literal is doubled, so the text cannot end early.
 */
#include "SqlText.h"

#include <sqlite3.h>

#include <cctype>

namespace oracle::translator {

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Through unsigned char because toupper is undefined for a negative char, which bytes
        // above 127 can be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string sqlIdentifier(const Ident& ident) {
    bool plain =
        !ident.quoted && !ident.name.empty() &&
        (std::isupper(static_cast<unsigned char>(ident.name[0])) != 0 || ident.name[0] == '_');
    for (char c : ident.name) {
        if (!plain) {
            break;
        }
        plain = std::isupper(static_cast<unsigned char>(c)) != 0 ||
                std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '_';
    }
    // A plain word such as ORDER still needs quotes, since SQLite would read it as a keyword.
    if (plain &&
        sqlite3_keyword_check(ident.name.data(), static_cast<int>(ident.name.size())) == 0) {
        return ident.name;
    }
    std::string quoted = "\"";
    for (char c : ident.name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string sqlString(std::string_view value) {
    std::string quoted = "'";
    for (char c : value) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    quoted += '\'';
    return quoted;
}

std::string sqlAlias(std::string_view name) {
    // Marked as quoted, so sqlIdentifier never takes its bare form.
    return "AS " + sqlIdentifier(Ident{std::string(name), true});
}

std::string sqlNumber(std::string_view literal) {
    std::size_t start = 0;
    // A zero goes only when a digit follows: 007 becomes 7 and 00.5 becomes 0.5, while a lone 0
    // stays.
    while (start + 1 < literal.size() && literal[start] == '0' &&
           std::isdigit(static_cast<unsigned char>(literal[start + 1])) != 0) {
        ++start;
    }
    std::string result(literal.substr(start));
    if (!result.empty() && result[0] == '.') {
        result.insert(result.begin(), '0');
    }
    return result;
}

std::string expressionColumnName(std::string_view sourceText) {
    std::string name;
    char quote = '\0';
    for (char c : sourceText) {
        if (quote != '\0') {
            // A doubled quote closes and reopens at once, so 'it''s' keeps both marks. With nvl(a,
            // 'x y') the result is NVL(A,'x y').
            if (c == quote) {
                quote = '\0';
            }
            if (c != '"') {
                name += c;
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            if (c == '\'') {
                name += c;
            }
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            continue;
        }
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace oracle::translator
