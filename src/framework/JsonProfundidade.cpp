/*
 * Tracks the open brackets of a text in one pass with a counter instead of recursion, so the
 * measurement cannot overflow the stack on the deep input it looks for.
 */
#include "JsonProfundidade.h"

namespace korva {

std::size_t profundidadeJson(std::string_view texto, std::size_t limite) {
    std::size_t nivel = 0;
    std::size_t maximo = 0;
    bool emTexto = false;
    bool escape = false;
    for (const char c : texto) {
        // Brackets in a string are skipped; the escape flag keeps \" from ending it.
        if (emTexto) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                emTexto = false;
            continue;
        }
        switch (c) {
        case '"':
            emTexto = true;
            break;
        case '[':
        case '{':
            if (++nivel > maximo) {
                maximo = nivel;
                // With limite 64, the 65th open level returns 65 and the rest stays unread.
                if (maximo > limite)
                    return maximo;
            }
            break;
        case ']':
        case '}':
            // An unmatched closer would otherwise wrap the unsigned counter.
            if (nivel > 0)
                --nivel;
            break;
        default:
            break;
        }
    }
    return maximo;
}

bool jsonProfundoDemais(std::string_view texto) {
    return profundidadeJson(texto) > kProfundidadeMaximaJson;
}

std::string mensagemJsonProfundo(std::string_view servico) {
    return "A resposta do serviço " + std::string(servico) + " tem mais de " +
           std::to_string(kProfundidadeMaximaJson) + " níveis de aninhamento e foi recusada.";
}

} // namespace korva
