/*
 * Builds the refusal messages and throws them as TranslationError, so none of these functions
 * returns to its caller. Each joins a fixed Portuguese text, the caller's detail and the line and
 * column that where() adds at the end. The string_view arguments are copied into the message
 * before the throw, so a caller may pass a temporary.
 */
#include "Errors.h"

#include "oracle/Translator.h"

#include <string>

namespace oracle::translator {
namespace {

std::string where(Position position) {
    return " (linha " + std::to_string(position.line) + ", coluna " +
           std::to_string(position.column) + ")";
}

} // namespace

void unsupported(std::string_view what, Position position) {
    throw TranslationError("ORA-00900: construção SQL não suportada: " + std::string(what) +
                           where(position));
}

void syntaxError(std::string_view detail, Position position) {
    throw TranslationError("ORA-00900: comando SQL inválido: " + std::string(detail) +
                           where(position));
}

void tooComplex(int maxDepth, std::string_view construct, Position position) {
    throw TranslationError("PLS-00123: comando grande demais: mais de " + std::to_string(maxDepth) +
                           " níveis de expressões aninhadas em " + std::string(construct) +
                           where(position));
}

void nestedTooDeep(std::string_view construct, Position position) {
    throw TranslationError(
        "PLS-00123: comando grande demais: aninhamento além do que o banco de dados aceita em " +
        std::string(construct) + where(position));
}

} // namespace oracle::translator
