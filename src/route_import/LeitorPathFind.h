#pragma once
// The lines of a PathFind route file, read by position (columns counted from 1, every field
// trimmed; numbers with the settings' decimal separator, "." while a route file is read). A
// route is a header line ("HEADER": vehicle, deliveries, distance, toll), its delivery lines
// and optionally a polyline line. Two versions of the delivery line exist: the basic one and
// the one of trips monitored through PathFind (version 14.6), which also carries the monitoring
// route's code, id and point of interest. A field that does not convert throws Error with the
// conversion's text; nothing else is checked here. Free of the database and of Qt.
#include "FormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace korva::route_import {

// A header: columns 1 to 7, trimmed, are "HEADER" (case-sensitive).
bool ehCabecalhoPathFind(std::string_view linha);
// A polyline line: "POLY" anywhere in the line (a header may be one too). A line that is
// neither is a delivery.
bool ehPolylinePathFind(std::string_view linha);

// The first line of the file must be a header of exactly 90 characters: the refusal message
// (both lines) when it is not, nullopt when it is.
std::optional<std::string> recusaPrimeiraLinhaPathFind(std::string_view linha);

struct CabecalhoPathFind {
    std::string placa;             // columns 8-15
    double distancia = 0;          // 76-83, kilometres
    double pedagio = 0;            // 84-90
    double quantidadeEntregas = 0; // 25-26
};
CabecalhoPathFind lerCabecalhoPathFind(std::string_view linha,
                                       const FormatSettings& settings = formatSettings());

// The polyline text: column 17 to the end of the line, unchanged.
std::string lerPolylinePathFind(std::string_view linha);

struct EntregaPathFind {
    std::string rotaCodigo; // 14.6 only
    std::string rotaId;     // 14.6 only ("idRoute")
    std::string placa;
    double ordemCarregamento = 0;
    double codigoCliente = 0;
    double pedido = 0;
    std::string pontoInteresse; // 14.6 only
    std::string latitude;
    std::string longitude;
};
// Basic version: plate 8-15, loading order 17-19, client 20-34, order 44-58, latitude 62-71,
// longitude 73-82.
EntregaPathFind lerEntregaPathFind(std::string_view linha,
                                   const FormatSettings& settings = formatSettings());
// Version 14.6: route code 1-9, route id 10-34, plate 35-42, loading order 44-46, client 47-61,
// order 71-85, point of interest 87-101, latitude 105-114, longitude 116-125.
EntregaPathFind lerEntregaPathFind14_6(std::string_view linha,
                                       const FormatSettings& settings = formatSettings());

} // namespace korva::route_import
