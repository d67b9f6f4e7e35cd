/*
 * Refuses route values that would not fit their columns, by throwing an Error that starts with the
 * line's number. The plate is measured in characters, and the three numbers share one magnitude
 * test that allows for rounding to the column's decimals.
 */
#include "LimitesCampos.h"

#include "Errors.h"
#include "FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korva::route_import {
namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ç" has two bytes and counts
// as one.
std::size_t caracteres(std::string_view texto) {
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Whether the value, rounded to decimals places as the column stores it, keeps at most digits
// integer digits.
bool cabe(double valor, int digitos, int decimais) {
    // The limit is half a unit of the last decimal below 10^digitos, because a value from there on
    // rounds up to one more digit. With 5 digits and no decimals it is 99999.5: 99999.4 is stored
    // as 99999, but 99999.5 would become 100000.
    const double limite = std::pow(10.0, digitos) - 0.5 * std::pow(10.0, -decimais);
    // The sign does not matter. NaN compares false and so is refused, as infinity is.
    return std::fabs(valor) < limite;
}

std::string prefixo(std::size_t linha) {
    return "Linha " + std::to_string(linha) + ": ";
}

std::string numero(double valor) {
    return floatToStr(valor);
}

} // namespace

void conferePlaca(std::string_view placa, std::size_t linha) {
    const std::size_t tamanho = caracteres(placa);
    if (tamanho > kTamanhoPlaca)
        throw Error(prefixo(linha) + "a placa '" + std::string(placa) + "' tem " +
                    std::to_string(tamanho) + " caracteres; o máximo é " +
                    std::to_string(kTamanhoPlaca) + ".");
}

void conferePedido(double pedido, std::size_t linha) {
    if (!cabe(pedido, kDigitosPedido, 0))
        throw Error(prefixo(linha) + "o número de pedido " + numero(pedido) +
                    " passa do máximo de " + std::to_string(kDigitosPedido) + " dígitos.");
}

void confereOrdem(double ordem, std::size_t linha) {
    if (!cabe(ordem, kDigitosOrdem, 0))
        throw Error(prefixo(linha) + "a sequência " + numero(ordem) + " passa do máximo de " +
                    std::to_string(kDigitosOrdem) + " dígitos.");
}

void confereDistancia(double distancia, std::size_t linha) {
    // The 2 is the column's number of decimals, which puts the limit at 99999999.995.
    if (!cabe(distancia, kDigitosDistancia, 2))
        throw Error(prefixo(linha) + "a distância " + numero(distancia) +
                    " km passa do máximo de " + std::to_string(kDigitosDistancia) +
                    " dígitos inteiros e 2 decimais.");
}

} // namespace korva::route_import
