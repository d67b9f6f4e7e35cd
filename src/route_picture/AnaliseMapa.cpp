/*
 * Turns the raw coordinate texts and the encoded polyline of a load into checked points, a line
 * with its length, and notes. analisaMapa depends on its order of steps: stops are positioned
 * first because the fallback line is made from them, and the line must be complete before its
 * length and the stops' distances to it can be measured. Data that fails a check becomes a problem
 * text and then a note, and the analysis goes on with the rest. Nothing is kept between calls.
 */
#include "AnaliseMapa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <utility>

namespace korva::route_picture {
namespace {

// Used by both the great-circle formula and the plane projection, so their kilometres are on the
// same scale.
constexpr double kRaioTerraKm = 6371.0;
// Brazil with a margin: latitude +5.3 to -33.8, longitude -73.99 to -28.8 (the islands).
constexpr double kBrasilLatitudeNorte = 6.0;
constexpr double kBrasilLatitudeSul = -34.5;
constexpr double kBrasilLongitudeOeste = -74.5;
constexpr double kBrasilLongitudeLeste = -28.0;

double radianos(double graus) {
    return graus * std::numbers::pi / 180.0;
}

// A text of blanks only comes back empty, so callers need a single test for missing data.
std::string aparada(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos)
        return {};
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim - inicio + 1);
}

// The order number is a double; std::to_string on it directly would print 1234 as 1234.000000.
std::string identificacao(const ParadaAnalisada& parada) {
    return "Parada " + std::to_string(parada.numero) + " (pedido " +
           std::to_string(std::llround(parada.pedido)) + ")";
}

// The judgement of one stop's coordinate texts: the point, or the problem.
void posiciona(ParadaAnalisada& parada, const std::string& latitudeTexto,
               const std::string& longitudeTexto) {
    const std::string lat = aparada(latitudeTexto);
    const std::string lon = aparada(longitudeTexto);
    if (lat.empty() || lon.empty()) {
        parada.problema = "sem coordenadas";
        return;
    }
    const auto latitude = leCoordenada(lat);
    const auto longitude = leCoordenada(lon);
    if (!latitude || !longitude) {
        parada.problema = "coordenadas ilegíveis (" + lat + "; " + lon + ")";
        return;
    }
    // Zero for both is readable and lies on the globe, so without this test the stop would be
    // drawn off the African coast. A single zero is accepted.
    if (*latitude == 0 && *longitude == 0) {
        parada.problema = "sem coordenadas (0; 0)";
        return;
    }
    const PontoGeo ponto{*latitude, *longitude};
    // Example: (-46.6; -23.5) is outside the rectangle, but its swap (-23.5; -46.6) is inside, so
    // it is reported. When both numbers lie between -34.5 and -28, either order fits the rectangle
    // and the pair is kept as written.
    const PontoGeo trocado{*longitude, *latitude};
    // A Brazilian address written longitude first lands in the Atlantic (or farther south).
    if (!noBrasil(ponto) && noBrasil(trocado)) {
        parada.problema =
            "latitude e longitude trocadas? (" + lat + "; " + lon + ") cairia fora do Brasil";
        return;
    }
    // A point abroad is accepted as long as it is on the globe; only the swap test looks at
    // Brazil.
    if (std::abs(ponto.latitude) > 90 || std::abs(ponto.longitude) > 180) {
        parada.problema = "coordenadas fora da faixa (" + lat + "; " + lon + ")";
        return;
    }
    // Reached only when no problem was recorded, so a judged stop has either a point or a problem
    // text, not both.
    parada.ponto = ponto;
}

// The line on a plane in km (equirectangular around its first point; a load spans a city or a
// region, where this is exact to a fraction of a percent), so that each stop's distance to it
// is plain arithmetic over thousands of segments.
class LinhaPlana {
public:
    // The line must not be empty, because its first point becomes the origin. The cosine of that
    // point's latitude shortens the degrees of longitude: at -23.5 it is about 0.917, so one
    // degree is about 102 km east-west against 111 km north-south.
    explicit LinhaPlana(const std::vector<PontoGeo>& linha)
        : origem_(linha.front()), cosseno_(std::cos(radianos(origem_.latitude))) {
        pontos_.reserve(linha.size());
        for (const auto& ponto : linha)
            pontos_.push_back(plano(ponto));
    }

    // Finds the nearest point of each segment and keeps the smallest squared distance, so a single
    // square root at the end is enough.
    double distanciaKm(const PontoGeo& ponto) const {
        const auto [px, py] = plano(ponto);
        double menor = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < pontos_.size(); ++i) {
            const auto [ax, ay] = pontos_[i];
            // The last point is paired with itself, so a line of one point still gives a distance.
            const auto [bx, by] = i + 1 < pontos_.size() ? pontos_[i + 1] : pontos_[i];
            const double dx = bx - ax;
            const double dy = by - ay;
            const double comprimento2 = dx * dx + dy * dy;
            // Position of the perpendicular's foot along the segment, 0 at its start and 1 at its
            // end. Repeated points make a segment of length zero, which would otherwise divide by
            // zero.
            double t = comprimento2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / comprimento2 : 0;
            // Keeps the foot on the segment. From (0, 0) to (10, 0) with the stop at (13, 4), t is
            // 1.3 and becomes 1, giving 5 km to the end point instead of 4 km to the endless line.
            t = std::clamp(t, 0.0, 1.0);
            const double ex = ax + t * dx - px;
            const double ey = ay + t * dy - py;
            menor = std::min(menor, ex * ex + ey * ey);
        }
        return std::sqrt(menor);
    }

private:
    // Kilometres east and north of the first point; line and stops must go through this same
    // projection to be comparable.
    std::pair<double, double> plano(const PontoGeo& ponto) const {
        return {radianos(ponto.longitude - origem_.longitude) * cosseno_ * kRaioTerraKm,
                radianos(ponto.latitude - origem_.latitude) * kRaioTerraKm};
    }

    PontoGeo origem_;
    double cosseno_;
    std::vector<std::pair<double, double>> pontos_;
};

} // namespace

int AnaliseMapa::paradasDesenhadas() const {
    return static_cast<int>(std::count_if(paradas.begin(), paradas.end(),
                                          [](const ParadaAnalisada& p) { return p.ponto; }));
}

// The whole text has to be one number. "-23,5505" and "-23.5505" both give -23.5505, while
// "-23.5S" leaves a rest and "-1.234,5" turns into a text with two points, so both are rejected.
std::optional<double> leCoordenada(const std::string& texto) {
    std::string numero = aparada(texto);
    std::replace(numero.begin(), numero.end(), ',', '.');
    // std::from_chars accepts a leading minus but not a plus.
    if (!numero.empty() && numero.front() == '+')
        numero.erase(0, 1);
    double valor = 0;
    const auto [resto, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    // The finite test is needed because from_chars also reads "inf" and "nan" as numbers.
    if (numero.empty() || erro != std::errc() || resto != numero.data() + numero.size() ||
        !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

double distanciaKm(const PontoGeo& a, const PontoGeo& b) {
    const double dLat = radianos(b.latitude - a.latitude);
    const double dLon = radianos(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radianos(a.latitude)) * std::cos(radianos(b.latitude)) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, and
    // asin would then return NaN.
    return 2 * kRaioTerraKm * std::asin(std::min(1.0, std::sqrt(h)));
}

bool noBrasil(const PontoGeo& ponto) {
    return ponto.latitude <= kBrasilLatitudeNorte && ponto.latitude >= kBrasilLatitudeSul &&
           ponto.longitude >= kBrasilLongitudeOeste && ponto.longitude <= kBrasilLongitudeLeste;
}

// Example with two decimals: 1234567.891 is printed as 1234567.89 and becomes 1.234.567,89.
std::string numeroTexto(double valor, int casas) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", casas, valor);
    std::string texto = buffer;
    const auto ponto = texto.find('.');
    const std::size_t fimInteiro = ponto == std::string::npos ? texto.size() : ponto;
    if (ponto != std::string::npos)
        texto[ponto] = ',';
    // Thousands with a point, as the grids show them.
    const std::size_t inicio = (!texto.empty() && texto[0] == '-') ? 1 : 0;
    // Works from the right, so an insertion does not shift the positions still to come. Counting
    // from after the sign keeps -123 from becoming -.123.
    for (std::size_t i = fimInteiro; i > inicio + 3; i -= 3)
        texto.insert(i - 3, 1, '.');
    return texto;
}

AnaliseMapa analisaMapa(const route_import::MapaRomaneio& mapa) {
    AnaliseMapa analise;
    analise.titulo = mapa.titulo;
    analise.distanciaRoteirizadorKm = mapa.distanciaRoteirizador;

    // Stops that cannot be placed use up their number too: if the second of three is bad, the
    // picture shows 1 and 3.
    int numero = 0;
    for (const auto& dados : mapa.paradas) {
        ParadaAnalisada parada;
        parada.numero = ++numero;
        parada.pedido = dados.pedido;
        parada.cliente = dados.cliente;
        posiciona(parada, dados.latitude, dados.longitude);
        analise.paradas.push_back(std::move(parada));
    }

    // The depot is judged by the same rules through a temporary stop, but it joins neither the
    // list of stops nor the straight-leg line.
    if (mapa.deposito) {
        ParadaAnalisada deposito;
        posiciona(deposito, mapa.deposito->latitude, mapa.deposito->longitude);
        analise.nomeDeposito = mapa.deposito->nome;
        if (deposito.ponto)
            analise.deposito = deposito.ponto;
        else
            analise.notas.push_back("Depósito " + mapa.deposito->nome +
                                    " não desenhado: " + deposito.problema + ".");
    }

    const std::string polyline = aparada(mapa.polyline);
    if (!polyline.empty()) {
        auto decodificada = route_import::decodificaPolyline(polyline);
        // Any decoding error discards the whole polyline, even if some points were read before it.
        if (!decodificada.erro.empty()) {
            analise.notas.push_back(decodificada.erro +
                                    ": o trajeto é desenhado em linhas retas entre as paradas.");
        } else if (decodificada.pontos.size() < 2) {
            analise.notas.push_back("Polyline do roteirizador com menos de dois pontos: o "
                                    "trajeto é desenhado em linhas retas entre as paradas.");
        } else {
            analise.linha = std::move(decodificada.pontos);
            analise.linhaDoRoteirizador = true;
        }
    }
    // Straight legs join the placed stops and pass over the others. With fewer than two placed
    // there is no leg, and the length stays 0.
    if (!analise.linhaDoRoteirizador)
        for (const auto& parada : analise.paradas)
            if (parada.ponto)
                analise.linha.push_back(*parada.ponto);
    for (std::size_t i = 1; i < analise.linha.size(); ++i)
        analise.distanciaLinhaKm += distanciaKm(analise.linha[i - 1], analise.linha[i]);

    // Projected once, before the loop, and only for the planner's line, which has at least two
    // points here.
    std::optional<LinhaPlana> linhaPlana;
    if (analise.linhaDoRoteirizador)
        linhaPlana.emplace(analise.linha);
    for (auto& parada : analise.paradas) {
        if (!parada.ponto) {
            analise.notas.push_back(identificacao(parada) + " fora do mapa: " + parada.problema +
                                    ".");
            continue;
        }
        if (!analise.linhaDoRoteirizador)
            continue;
        parada.distanciaDaLinhaKm = linhaPlana->distanciaKm(*parada.ponto);
        // Exactly 1 km is not marked. The note rounds to one decimal, so a stop at 1.04 km is
        // marked and reads 1,0 km.
        if (*parada.distanciaDaLinhaKm > kLongeDaLinhaKm) {
            parada.longeDaLinha = true;
            analise.notas.push_back(identificacao(parada) + " a " +
                                    numeroTexto(*parada.distanciaDaLinhaKm, 1) +
                                    " km da linha do roteirizador.");
        }
    }

    if (mapa.paradas.empty())
        analise.notas.push_back("Romaneio sem pedidos.");
    else if (mapa.paradas.size() == 1)
        analise.notas.push_back("Romaneio com uma só parada.");
    // A load without orders is left out because it already has its own note.
    if (!mapa.paradas.empty() && analise.paradasDesenhadas() == 0)
        analise.notas.push_back("Nenhuma parada com coordenadas válidas.");
    return analise;
}

} // namespace korva::route_picture
