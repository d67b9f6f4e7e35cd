/*
 * Converts between encoded polyline text and points. Both directions keep a running latitude and
 * longitude as integers scaled by 10^precisao, and the text holds only the differences between
 * successive points. Decoding stops at the first fault, returning the points so far with erro set.
 * The same precisao must be used both ways, since the text does not carry it.
 */
#include "PolylineCodificada.h"

#include <cmath>
#include <cstdint>

namespace korva::route_import {
namespace {

constexpr char kPrimeiroCaractere = 63; // '?'
constexpr char kUltimoCaractere = 126;  // '~'
constexpr int kBitsPorPedaco = 5;
// Added to a chunk when more chunks of the same value follow; the five bits below it carry data.
constexpr int kContinua = 0x20;
// A coordinate of the globe at precision 6 needs 29 bits: more chunks than this is no number.
constexpr int kMaximoPedacos = 7;

// posicao counts from zero and is shown from one, against the length of the text after trimming.
std::string trecho(std::string_view texto, std::size_t posicao) {
    return " (caractere " + std::to_string(posicao + 1) + " de " + std::to_string(texto.size()) +
           ")";
}

} // namespace

PolylineDecodificada decodificaPolyline(std::string_view texto, int precisao) {
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t'))
        texto.remove_prefix(1);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t' || texto.back() == '\r' ||
                              texto.back() == '\n'))
        texto.remove_suffix(1);
    PolylineDecodificada resultado;
    const double fator = std::pow(10.0, precisao);
    // Running totals, latitude then longitude. Integers keep the sums exact however many points
    // there are; the division by fator comes only when a point is made.
    std::int64_t valores[2] = {0, 0};
    int componente = 0;
    std::size_t posicao = 0;
    while (posicao < texto.size()) {
        std::int64_t acumulado = 0;
        int deslocamento = 0;
        int pedacos = 0;
        int pedaco = 0;
        do {
            if (posicao >= texto.size()) {
                resultado.erro = "Polyline cortada no meio de um valor" + trecho(texto, posicao);
                return resultado;
            }
            const char c = texto[posicao];
            // Bytes of 128 and above are refused whether char is signed or not: they are either
            // negative or greater than 126.
            if (c < kPrimeiroCaractere || c > kUltimoCaractere) {
                resultado.erro = "Polyline com caractere inválido" + trecho(texto, posicao);
                return resultado;
            }
            // Also bounds the shift: with seven chunks it reaches 30 at most, well inside 64 bits.
            if (++pedacos > kMaximoPedacos) {
                resultado.erro = "Polyline com valor longo demais" + trecho(texto, posicao);
                return resultado;
            }
            pedaco = c - kPrimeiroCaractere;
            // Chunks come lowest first. At precision 5, "_ibE" gives the chunks 0, 10, 3 and 6,
            // that is 320 + 3072 + 196608 = 200000, which halves to 100000, or 1.0 degree.
            acumulado |= static_cast<std::int64_t>(pedaco & (kContinua - 1)) << deslocamento;
            deslocamento += kBitsPorPedaco;
            ++posicao;
        } while (pedaco >= kContinua);
        // The lowest bit holds the sign: 4 gives 2, and 3 gives ~1 = -2.
        const std::int64_t delta = (acumulado & 1) ? ~(acumulado >> 1) : (acumulado >> 1);
        valores[componente] += delta;
        // A point is complete only with its longitude, so the globe check waits for it. Checking
        // each pair also keeps the totals small.
        if (componente == 1) {
            const PontoGeo ponto{static_cast<double>(valores[0]) / fator,
                                 static_cast<double>(valores[1]) / fator};
            if (std::abs(ponto.latitude) > 90 || std::abs(ponto.longitude) > 180) {
                resultado.erro = "Polyline com ponto fora do globo" + trecho(texto, posicao - 1);
                return resultado;
            }
            resultado.pontos.push_back(ponto);
        }
        componente = 1 - componente;
    }
    // The text ended between values but after a latitude, which the loop itself cannot notice.
    if (componente == 1)
        resultado.erro = "Polyline com latitude sem longitude no fim";
    return resultado;
}

std::string codificaPolyline(const std::vector<PontoGeo>& pontos, int precisao) {
    const double fator = std::pow(10.0, precisao);
    std::string texto;
    std::int64_t anteriores[2] = {0, 0};
    const auto escreve = [&texto](std::int64_t delta) {
        // The inverse of the sign step in decoding: 2 becomes 4 and -2 becomes 3. The shift is
        // done unsigned, so a negative difference is well defined.
        std::uint64_t valor = delta < 0 ? ~(static_cast<std::uint64_t>(delta) << 1)
                                        : static_cast<std::uint64_t>(delta) << 1;
        while (valor >= static_cast<std::uint64_t>(kContinua)) {
            texto.push_back(
                static_cast<char>((kContinua | (valor & (kContinua - 1))) + kPrimeiroCaractere));
            valor >>= kBitsPorPedaco;
        }
        texto.push_back(static_cast<char>(valor + kPrimeiroCaractere));
    };
    for (const auto& ponto : pontos) {
        // Each coordinate is rounded by itself and the integers are subtracted afterwards.
        // Rounding the differences instead would let the error grow along the line.
        const std::int64_t atuais[2] = {std::llround(ponto.latitude * fator),
                                        std::llround(ponto.longitude * fator)};
        for (int i = 0; i < 2; ++i) {
            escreve(atuais[i] - anteriores[i]);
            anteriores[i] = atuais[i];
        }
    }
    return texto;
}

} // namespace korva::route_import
