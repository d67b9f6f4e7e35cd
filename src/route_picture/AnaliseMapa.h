#pragma once
// The judgement of a load's picture data before anything is drawn: which stops can be placed
// (and where), which cannot and why, the line to draw (the planner's polyline, else straight
// legs between the placed stops in loading order), its length, the stops far off the line, the
// depot, and the notes the picture and the batch output show. Wrong data is said, never drawn
// and never guessed: a stop without coordinates, with coordinates outside the globe or with
// latitude and longitude swapped (a Brazilian address that would fall in the Atlantic) is
// listed beside the picture instead of placed. Nothing here throws on bad data.
#include "route_import/MapaRomaneio.h"
#include "route_import/PolylineCodificada.h"

#include <optional>
#include <string>
#include <vector>

namespace korva::route_picture {

using route_import::PontoGeo;

// A stop farther than this from the planner's line is marked (a geocoded address lies within a
// few hundred metres of the road the planner drew).
inline constexpr double kLongeDaLinhaKm = 1.0;

struct ParadaAnalisada {
    int numero = 0; // 1..n in loading order
    double pedido = 0;
    std::string cliente;
    std::optional<PontoGeo> ponto; // where it is drawn; nullopt: listed beside the picture
    std::string problema;          // why it is not drawn
    std::optional<double> distanciaDaLinhaKm; // to the planner's line, when there is one
    bool longeDaLinha = false;
};

struct AnaliseMapa {
    std::string titulo;
    std::vector<ParadaAnalisada> paradas;
    std::vector<PontoGeo> linha;
    bool linhaDoRoteirizador = false; // the planner's polyline, else straight legs
    double distanciaLinhaKm = 0;
    std::optional<double> distanciaRoteirizadorKm;
    std::optional<PontoGeo> deposito;
    std::string nomeDeposito;
    std::vector<std::string> notas;

    int paradasDesenhadas() const;
};

AnaliseMapa analisaMapa(const route_import::MapaRomaneio& mapa);

// A coordinate text of the database ("-23.5505"; a decimal comma is read too); nullopt when
// it is empty or no number.
std::optional<double> leCoordenada(const std::string& texto);

// Great-circle distance in km.
double distanciaKm(const PontoGeo& a, const PontoGeo& b);

// Whether a point lies in the rectangle around Brazil (where the system's addresses are).
bool noBrasil(const PontoGeo& ponto);

// Numbers as the system's texts show them: decimal comma, the given decimals.
std::string numeroTexto(double valor, int casas);

} // namespace korva::route_picture
