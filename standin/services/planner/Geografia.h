#pragma once
// Distances on the earth's surface and the encoded polyline of a route.
#include "PlannerTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::planner {

// Great-circle distance in kilometres (haversine, mean earth radius 6371 km).
double distanciaKm(Coordenada a, Coordenada b);

// The mean of the positions; none for an empty list.
std::optional<Coordenada> centro(const std::vector<Coordenada>& posicoes);

// The encoded polyline of the points (precision 1e-5 degree), as route planners hand a route's
// track to a map.
std::string codificarPolyline(const std::vector<Coordenada>& pontos);

// A coordinate text of the export files: decimal point or decimal comma, blanks around allowed.
// None when empty, not a number, or outside the valid range (|latitude| <= 90, |longitude| <= 180).
std::optional<double> lerGrau(std::string_view texto, double limite);

} // namespace korva::planner
