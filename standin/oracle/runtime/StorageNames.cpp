// The names under which the stand-in stores the schemas' objects. All schemas live in one SQLite
// file, so that a commit is atomic across them: the table KORVA_VEN.PEDIDO is the table named
// "KORVA_VEN.PEDIDO" of that file. SQL written with schema-qualified names (the translator's
// output, the host routines, the set-up scripts) is mapped to those names when it is prepared.
#include "State.h"
#include "Utf8.h"
#include "oracle/Runtime.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace oracle {
namespace {

enum class TokenKind { Identifier, Other, Space };

struct Token {
    TokenKind kind;
    std::string_view text;
    std::string name; // identifiers: the name without quotes
};

bool identifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool identifierPart(char c) {
    return identifierStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '$';
}

// SQLite's tokens, as far as names go: strings, comments and numbers are passed over whole.
std::vector<Token> tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < sql.size()) {
        const std::size_t start = at;
        const char c = sql[at];
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at])) != 0)
                ++at;
            tokens.push_back({TokenKind::Space, sql.substr(start, at - start), {}});
        } else if (c == '-' && at + 1 < sql.size() && sql[at + 1] == '-') {
            at = std::min(sql.find('\n', at), sql.size());
            tokens.push_back({TokenKind::Space, sql.substr(start, at - start), {}});
        } else if (c == '/' && at + 1 < sql.size() && sql[at + 1] == '*') {
            const std::size_t end = sql.find("*/", at + 2);
            at = end == std::string_view::npos ? sql.size() : end + 2;
            tokens.push_back({TokenKind::Space, sql.substr(start, at - start), {}});
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::string name;
            ++at;
            while (at < sql.size()) {
                if (sql[at] == close) {
                    if (close != ']' && at + 1 < sql.size() && sql[at + 1] == close) {
                        name.push_back(close);
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                name.push_back(sql[at++]);
            }
            const auto kind = c == '\'' ? TokenKind::Other : TokenKind::Identifier;
            tokens.push_back({kind, sql.substr(start, at - start), std::move(name)});
        } else if (identifierStart(c)) {
            while (at < sql.size() && identifierPart(sql[at]))
                ++at;
            const std::string_view word = sql.substr(start, at - start);
            tokens.push_back({TokenKind::Identifier, word, std::string(word)});
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            while (at < sql.size() && (identifierPart(sql[at]) || sql[at] == '.'))
                ++at;
            tokens.push_back({TokenKind::Other, sql.substr(start, at - start), {}});
        } else {
            ++at;
            tokens.push_back({TokenKind::Other, sql.substr(start, at - start), {}});
        }
    }
    return tokens;
}

using detail::upperCase;

bool isSchema(const Token& token) {
    if (token.kind != TokenKind::Identifier)
        return false;
    const std::string name = upperCase(token.name);
    return std::find(kSchemas.begin(), kSchemas.end(), name) != kSchemas.end();
}

bool isWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::Identifier && token.text.size() == word.size() &&
           upperCase(token.text) == word;
}

bool isPunctuation(const Token& token, char c) {
    return token.kind == TokenKind::Other && token.text.size() == 1 && token.text[0] == c;
}

// Words that may follow a table in a FROM list without being its alias.
bool endsTableReference(const Token& token) {
    static constexpr std::string_view kWords[] = {
        "WHERE", "ON",     "USING",     "JOIN",    "LEFT",   "RIGHT",     "FULL",
        "INNER", "CROSS",  "NATURAL",   "OUTER",   "GROUP",  "ORDER",     "LIMIT",
        "UNION", "EXCEPT", "INTERSECT", "HAVING",  "WINDOW", "RETURNING", "INDEXED",
        "NOT",   "SET",    "VALUES",    "DEFAULT", "SELECT", "WITH"};
    if (token.kind != TokenKind::Identifier)
        return true;
    if (token.text.front() == '"' || token.text.front() == '`' || token.text.front() == '[')
        return false;
    const std::string word = upperCase(token.text);
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&word](std::string_view w) { return w == word; });
}

// Words after which a comma-separated list of tables follows.
bool opensTableList(const Token& token) {
    return isWord(token, "FROM") || isWord(token, "JOIN") || isWord(token, "UPDATE");
}

// Words that end a list of tables.
bool closesTableList(const Token& token) {
    static constexpr std::string_view kWords[] = {
        "WHERE", "ON",     "USING",     "SET",    "GROUP",     "ORDER",  "HAVING", "LIMIT",
        "UNION", "EXCEPT", "INTERSECT", "WINDOW", "RETURNING", "SELECT", "VALUES"};
    if (token.kind != TokenKind::Identifier || token.text.front() == '"')
        return false;
    const std::string word = upperCase(token.text);
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&word](std::string_view w) { return w == word; });
}

std::string quotedName(std::string_view name) {
    std::string text = "\"";
    for (char c : name) {
        text.push_back(c);
        if (c == '"')
            text.push_back('"');
    }
    return text + "\"";
}

bool isSizedTypeWord(const Token& token) {
    static constexpr std::string_view kWords[] = {"VARCHAR2", "VARCHAR", "NVARCHAR2",
                                                  "CHAR",     "NCHAR",   "NUMBER"};
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&token](std::string_view w) { return isWord(token, w); });
}

// In a CREATE or ALTER statement, a column type SQLite cannot read, VARCHAR2(60 BYTE),
// CHAR(2 CHAR) or NUMBER(*, 2), from tokens[at] (the type's word): its text in double quotes,
// which SQLite keeps as the declared type ("VARCHAR2(60 BYTE)"), and the token after it.
std::optional<std::pair<std::string, std::size_t>>
quotedOracleType(const std::vector<Token>& tokens, std::size_t at) {
    std::size_t i = at + 1;
    while (i < tokens.size() && tokens[i].kind == TokenKind::Space)
        ++i;
    if (i >= tokens.size() || !isPunctuation(tokens[i], '('))
        return std::nullopt;
    std::string type = upperCase(tokens[at].text) + "(";
    bool unreadable = false;
    bool blank = false;
    for (++i; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (isPunctuation(token, ')')) {
            if (!unreadable)
                return std::nullopt;
            return std::make_pair(quotedName(type + ")"), i + 1);
        }
        if (token.kind == TokenKind::Space) {
            blank = true;
            continue;
        }
        if (isWord(token, "BYTE") || isWord(token, "CHAR") || isPunctuation(token, '*'))
            unreadable = true;
        else if (token.kind == TokenKind::Identifier || isPunctuation(token, '('))
            return std::nullopt;
        if (blank && !isPunctuation(token, ',') && type.back() != ',' && type.back() != '(')
            type += ' ';
        type += upperCase(token.text);
        if (isPunctuation(token, ','))
            type += ' ';
        blank = false;
    }
    return std::nullopt;
}

} // namespace

std::string storageTable(std::string_view schema, std::string_view name) {
    return upperCase(schema) + "." + std::string(name);
}

std::string storageSql(std::string_view sql) {
    const std::vector<Token> tokens = tokenize(sql);
    const auto significant = [&tokens](std::size_t from) {
        while (from < tokens.size() && tokens[from].kind == TokenKind::Space)
            ++from;
        return from;
    };
    std::string out;
    out.reserve(sql.size() + 32);
    // Per parenthesis depth: whether a list of tables is being read there.
    std::vector<bool> inTables{false};
    const Token* previous = nullptr;
    // The statement being read (a script holds several) defines a table: its types are read.
    const auto defines = [&](std::size_t from) {
        const std::size_t first = significant(from);
        return first < tokens.size() &&
               (isWord(tokens[first], "CREATE") || isWord(tokens[first], "ALTER"));
    };
    bool definition = defines(0);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Space) {
            out += token.text;
            continue;
        }
        if (isPunctuation(token, ';'))
            definition = defines(i + 1);
        if (definition && isSizedTypeWord(token)) {
            if (auto type = quotedOracleType(tokens, i)) {
                out += type->first;
                previous = &token;
                i = type->second - 1;
                continue;
            }
        }
        const std::size_t dot = significant(i + 1);
        const std::size_t name = dot < tokens.size() ? significant(dot + 1) : tokens.size();
        const bool qualified = isSchema(token) && dot < tokens.size() &&
                               isPunctuation(tokens[dot], '.') && name < tokens.size() &&
                               tokens[name].kind == TokenKind::Identifier;
        if (!qualified) {
            if (isPunctuation(token, '('))
                inTables.push_back(false);
            else if (isPunctuation(token, ')') && inTables.size() > 1)
                inTables.pop_back();
            else if (opensTableList(token))
                inTables.back() = true;
            else if (closesTableList(token))
                inTables.back() = false;
            out += token.text;
            previous = &token;
            continue;
        }
        const Token& table = tokens[name];
        const std::size_t next = significant(name + 1);
        if (next < tokens.size() && isPunctuation(tokens[next], '.')) {
            // SCHEMA.TABLE.COLUMN: the table is known in the statement by its own name (below).
            out += quotedName(table.name);
            previous = &table;
            i = name;
            continue;
        }
        out += quotedName(storageTable(token.name, table.name));
        // A table named in a FROM list or UPDATE without an alias is still referred to by its
        // own name (PEDIDO.COLUNA): it gets that name as alias.
        const bool followedByName = next < tokens.size() && (isPunctuation(tokens[next], '(') ||
                                                             isWord(tokens[next], "AS") ||
                                                             !endsTableReference(tokens[next]));
        const bool listPosition = previous && (opensTableList(*previous) ||
                                               (isPunctuation(*previous, ',') && inTables.back()));
        if (listPosition && !followedByName)
            out += " AS " + quotedName(table.name);
        previous = &table;
        i = name;
    }
    return out;
}

} // namespace oracle
