#pragma once
// Tokenizer of the host's Oracle dialect: identifiers (unquoted ones upper-cased), quoted
// identifiers, string and number literals, bind parameters and operators, with their positions.
// Comments (-- and /* */, hints included) are skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace oracle::translator {

struct Position {
    int line = 1;
    int column = 1;
};

enum class TokenKind {
    Identifier,       // text upper-cased
    QuotedIdentifier, // text as written, without the quotes
    String,           // text without the quotes, doubled quotes undone
    Number,           // text as written
    Parameter,        // ":NAME" or ":1"; text upper-cased without the colon
    Symbol,           // ( ) , . ; + - * / || = <> < <= > >= => % (+) :=
    End
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    Position position;
    std::size_t begin = 0; // byte range in the source
    std::size_t end = 0;

    bool isSymbol(std::string_view symbol) const {
        return kind == TokenKind::Symbol && text == symbol;
    }
    // An unquoted identifier equal to the upper-case word.
    bool isWord(std::string_view word) const {
        return kind == TokenKind::Identifier && text == word;
    }
};

// Splits the whole text; the last token is End. Throws TranslationError on a character that
// cannot start a token or an unterminated literal or comment.
std::vector<Token> tokenize(std::string_view source);

} // namespace oracle::translator
