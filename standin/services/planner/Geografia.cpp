/*
 * Holds the coordinate arithmetic the planner shares: great-circle distance, mean point, polyline
 * encoding and the parsing of degrees. The functions keep no state, and degrees are the unit at
 * every interface.
 */
#include "Geografia.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace korva::planner {

// Haversine formula on a sphere: one degree of latitude along a meridian gives about 111.19 km.
double distanciaKm(Coordenada a, Coordenada b) {
    constexpr double kRaioTerraKm = 6371.0;
    constexpr double kRadiano = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * kRadiano;
    const double dLon = (b.longitude - a.longitude) * kRadiano;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadiano) * std::cos(b.latitude * kRadiano) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for opposite points, where asin would return NaN.
    return 2 * kRaioTerraKm * std::asin(std::min(1.0, std::sqrt(h)));
}

std::optional<Coordenada> centro(const std::vector<Coordenada>& posicoes) {
    if (posicoes.empty())
        return std::nullopt;
    Coordenada soma;
    for (const auto& p : posicoes) {
        soma.latitude += p.latitude;
        soma.longitude += p.longitude;
    }
    const auto n = static_cast<double>(posicoes.size());
    return Coordenada{soma.latitude / n, soma.longitude / n};
}

namespace {

// The sign moves to the lowest bit (1 becomes 2, -1 becomes 1), then five bits at a time go out,
// lowest first, with 0x20 marking that more follow. Adding 63 makes them printable: 1 gives A, -1
// gives @, 16 gives _@.
void codificarValor(long long valor, std::string& saida) {
    unsigned long long v = valor < 0 ? ~(static_cast<unsigned long long>(valor) << 1)
                                     : static_cast<unsigned long long>(valor) << 1;
    while (v >= 0x20) {
        saida += static_cast<char>((0x20 | (v & 0x1f)) + 63);
        v >>= 5;
    }
    saida += static_cast<char>(v + 63);
}

} // namespace

std::string codificarPolyline(const std::vector<Coordenada>& pontos) {
    std::string saida;
    long long latAnterior = 0;
    long long lonAnterior = 0;
    for (const auto& p : pontos) {
        const long long lat = std::llround(p.latitude * 1e5);
        const long long lon = std::llround(p.longitude * 1e5);
        codificarValor(lat - latAnterior, saida);
        codificarValor(lon - lonAnterior, saida);
        latAnterior = lat;
        lonAnterior = lon;
    }
    return saida;
}

std::optional<double> lerGrau(std::string_view texto, double limite) {
    while (!texto.empty() && texto.front() == ' ')
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    if (texto.empty())
        return std::nullopt;
    std::string normalizado(texto);
    for (char& c : normalizado)
        if (c == ',')
            c = '.';
    double valor = 0;
    const char* fim = normalizado.data() + normalizado.size();
    const auto [resto, erro] = std::from_chars(normalizado.data(), fim, valor);
    // The limit itself is allowed: with 90, the text 90 passes and 90,1 gives none. NaN would slip
    // through the limit comparison, hence isfinite.
    if (erro != std::errc() || resto != fim || !std::isfinite(valor) || std::fabs(valor) > limite)
        return std::nullopt;
    return valor;
}

} // namespace korva::planner
