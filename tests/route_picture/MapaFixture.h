/*
 * Builds an in-memory load for the tests from coordinate pairs, one numbered stop per pair in the
 * order given.
 */
#pragma once
// Small loads for the picture's tests: stops given by their coordinate texts.
#include "route_import/MapaRomaneio.h"

#include <string>
#include <utility>
#include <vector>

namespace korva::route_picture::test {

inline route_import::MapaRomaneio
mapaDe(const std::vector<std::pair<std::string, std::string>>& coordenadas,
       std::string polyline = {}) {
    route_import::MapaRomaneio mapa;
    mapa.romaneio = 301;
    mapa.titulo = "Romaneio 301";
    mapa.polyline = std::move(polyline);
    mapa.distanciaRoteirizador = 38.4;
    double pedido = 0;
    for (const auto& [latitude, longitude] : coordenadas) {
        ++pedido;
        // The first pair becomes order 1, "Cliente 1": without the cast, std::to_string would
        // print the double as 1.000000. Coordinates stay unparsed text.
        mapa.paradas.push_back(
            {pedido, "Cliente " + std::to_string(static_cast<int>(pedido)), latitude, longitude});
    }
    return mapa;
}

} // namespace korva::route_picture::test
