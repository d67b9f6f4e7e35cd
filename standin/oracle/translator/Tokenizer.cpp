/*
 * Turns SQL text into a flat list of tokens in one pass from left to right. tokenize() builds a
 * Scanner whose run() skips blanks and comments, notes where the next token starts and lets scan()
 * pick a routine by the first character, until the text is used up and an End token closes the
 * list. The routines share offset_, the byte index, and position_, the line and column used in
 * messages; both change in advance() alone, which keeps them in step. Text that fits no token ends
 * the pass through syntaxError.
 */
#include "Tokenizer.h"

#include "Errors.h"
#include "SqlText.h"

#include <cctype>

namespace oracle::translator {
namespace {

// The cast to unsigned char is needed: the cctype functions have undefined behaviour for negative
// values, which a plain char can hold for bytes from 0x80 up.
bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Digits, _, $ and # may continue a name but not start one: EMP$1 is a single token.
bool isIdentifierPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#';
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Holds only a view, so the source must stay alive while run() works; the tokens own copies of
// their text.
class Scanner {
public:
    explicit Scanner(std::string_view source) : source_(source) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanksAndComments();
            Token token;
            // Set before scan() so that an error points at the start of the token, not at the
            // place where scanning gave up.
            token.position = position_;
            token.begin = offset_;
            if (offset_ >= source_.size()) {
                token.end = offset_;
                tokens.push_back(std::move(token));
                return tokens;
            }
            scan(token);
            token.end = offset_;
            tokens.push_back(std::move(token));
        }
    }

private:
    // Gives '\0' past the end. That is neither a digit nor part of a name, so those loops stop by
    // themselves; loops that wait for a closing character must test offset_ as well.
    char peek(std::size_t ahead = 0) const {
        return offset_ + ahead < source_.size() ? source_[offset_ + ahead] : '\0';
    }

    void advance(std::size_t count = 1) {
        for (std::size_t i = 0; i < count && offset_ < source_.size(); ++i) {
            const char c = source_[offset_++];
            if (c == '\n') {
                ++position_.line;
                position_.column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++position_.column; // columns count characters, not UTF-8 bytes
            }
        }
    }

    void skipBlanksAndComments() {
        for (;;) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '-' && peek(1) == '-') {
                while (offset_ < source_.size() && peek() != '\n') {
                    advance();
                }
            } else if (c == '/' && peek(1) == '*') {
                const Position start = position_;
                advance(2);
                while (!(peek() == '*' && peek(1) == '/')) {
                    if (offset_ >= source_.size()) {
                        syntaxError("comentário não terminado", start);
                    }
                    advance();
                }
                advance(2);
            } else {
                return;
            }
        }
    }

    void scan(Token& token) {
        const char c = peek();
        if (isIdentifierStart(c)) {
            const std::size_t start = offset_;
            while (isIdentifierPart(peek())) {
                advance();
            }
            token.kind = TokenKind::Identifier;
            token.text = upperCase(source_.substr(start, offset_ - start));
        } else if (c == '"') {
            advance();
            const std::size_t start = offset_;
            while (peek() != '"') {
                if (offset_ >= source_.size()) {
                    syntaxError("identificador entre aspas não terminado", token.position);
                }
                advance();
            }
            token.kind = TokenKind::QuotedIdentifier;
            token.text = std::string(source_.substr(start, offset_ - start));
            advance();
            if (token.text.empty()) {
                syntaxError("identificador vazio", token.position);
            }
        } else if (c == '\'') {
            scanString(token);
        } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            scanNumber(token);
        } else if (c == ':' && (isIdentifierPart(peek(1)))) {
            // The test on the next character keeps := out of this branch. Unlike an identifier, a
            // parameter may begin with a digit, as in :1.
            advance();
            const std::size_t start = offset_;
            while (isIdentifierPart(peek())) {
                advance();
            }
            token.kind = TokenKind::Parameter;
            token.text = upperCase(source_.substr(start, offset_ - start));
        } else {
            scanSymbol(token);
        }
    }

    void scanString(Token& token) {
        advance();
        token.kind = TokenKind::String;
        for (;;) {
            if (offset_ >= source_.size()) {
                syntaxError("literal de texto não terminado", token.position);
            }
            const char c = peek();
            if (c == '\'') {
                // Two quotes in a row stand for one, so 'it''s' gives it's. Looking for the pair
                // first keeps the literal from ending in its middle.
                if (peek(1) == '\'') {
                    token.text += '\'';
                    advance(2);
                    continue;
                }
                advance();
                return;
            }
            token.text += c;
            advance();
        }
    }

    void scanNumber(Token& token) {
        const std::size_t start = offset_;
        while (isDigit(peek())) {
            advance();
        }
        // A dot followed by another dot is left alone, so in 1..n the number is just 1.
        if (peek() == '.' && peek(1) != '.') {
            advance();
            while (isDigit(peek())) {
                advance();
            }
        }
        // The e belongs to the number only when a digit follows it or its sign: 1e5 and 1E-3 are
        // taken whole, while 1em stops after the 1.
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
            advance(2);
            while (isDigit(peek())) {
                advance();
            }
        }
        token.kind = TokenKind::Number;
        token.text = std::string(source_.substr(start, offset_ - start));
    }

    void scanSymbol(Token& token) {
        token.kind = TokenKind::Symbol;
        const char c = peek();
        const char next = peek(1);
        if (c == '(') {
            // "(+)" of the old outer-join syntax, blanks allowed inside.
            std::size_t ahead = 1;
            while (peek(ahead) == ' ' || peek(ahead) == '\t') {
                ++ahead;
            }
            // This only looks ahead and consumes nothing until the closing parenthesis is found.
            // In (+5) it is not, and the parenthesis comes out below as a plain symbol.
            if (peek(ahead) == '+') {
                std::size_t close = ahead + 1;
                while (peek(close) == ' ' || peek(close) == '\t') {
                    ++close;
                }
                if (peek(close) == ')') {
                    token.text = "(+)";
                    advance(close + 1);
                    return;
                }
            }
        }
        static constexpr std::string_view twoCharacter[] = {
            "||", "<>", "<=", ">=", "=>", ":=", "!=", "^="};
        // Pairs are tried before single characters, or <= would come out as < and =. Both != and
        // ^= become <>, so the text may differ from the source, whose bytes begin and end still
        // mark.
        for (std::string_view symbol : twoCharacter) {
            if (c == symbol[0] && next == symbol[1]) {
                token.text = (symbol == "!=" || symbol == "^=") ? "<>" : std::string(symbol);
                advance(2);
                return;
            }
        }
        static constexpr std::string_view single = "(),.;+-*/=<>%";
        if (single.find(c) != std::string_view::npos) {
            token.text = std::string(1, c);
            advance();
            return;
        }
        syntaxError("caractere inválido '" + std::string(1, c) + "'", token.position);
    }

    std::string_view source_;
    std::size_t offset_ = 0;
    Position position_;
};

} // namespace

std::vector<Token> tokenize(std::string_view source) {
    return Scanner(source).run();
}

} // namespace oracle::translator
