#include "TextoCortado.h"

namespace korva {

std::string cortaTexto(std::string_view texto, std::size_t limite) {
    if (texto.size() <= limite)
        return std::string(texto);
    const std::string marca = " [texto cortado: " + std::to_string(texto.size()) + " bytes]";
    if (marca.size() >= limite)
        return marca.substr(0, limite);
    std::size_t corte = limite - marca.size();
    // Never half a UTF-8 character: back off the continuation bytes.
    while (corte > 0 && (static_cast<unsigned char>(texto[corte]) & 0xC0) == 0x80)
        --corte;
    return std::string(texto.substr(0, corte)) + marca;
}

} // namespace korva
