#pragma once
// The encoded polyline of a planner's return (PathFind's POLY line, stored in
// ROMANEIO.POLYLINE_ROTEIRIZADOR): the common "encoded polyline" text in which each coordinate
// is the difference from the previous one, times 10^precision, zig-zag signed and written in
// 5-bit chunks as characters from '?' (63) to '~' (126), latitude before longitude.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::route_import {

struct PontoGeo {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const PontoGeo&) const = default;
};

struct PolylineDecodificada {
    std::vector<PontoGeo> pontos;
    // Empty when the whole text was read; otherwise what is wrong with it, in the system's words
    // (the points decoded before the fault are kept but should not be drawn).
    std::string erro;
};

// Decodes the text (blanks around it ignored; an empty text is an empty line). Never throws:
// a character outside the alphabet, a value cut short, a latitude without its longitude or a
// point outside the globe end the reading with erro set.
PolylineDecodificada decodificaPolyline(std::string_view texto, int precisao = 5);

// The text of the points (the inverse, used by tests, the benchmark and the stand-in planner).
std::string codificaPolyline(const std::vector<PontoGeo>& pontos, int precisao = 5);

} // namespace korva::route_import
