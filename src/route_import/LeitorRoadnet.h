#pragma once
// A line of a Roadnet route file: one delivery, fields separated by ";" (the last one needs no
// trailing ";"), each trimmed; fields after the sixth are ignored and a missing one reads as
// empty. Numbers with the settings' decimal separator ("." while a route file is read); the
// distance may use "," as its decimal mark; the date is year-month-day of integers and must be
// a real calendar date. A field that does not convert throws Error with the conversion's text.
// Free of the database and of Qt.
#include "DateTime.h"
#include "FormatSettings.h"

#include <string>
#include <string_view>

namespace korva::route_import {

struct LinhaRoadnet {
    std::string placa;    // field 1
    double distancia = 0; // 2: kilometres of the route
    double sequencia = 0; // 3: stop sequence
    DateTime data;        // 4: route date (checked, not stored)
    double pedido = 0;    // 5: sales order
    double rota = 0;      // 6: route number
};

LinhaRoadnet lerLinhaRoadnet(std::string_view linha,
                             const FormatSettings& settings = formatSettings());

} // namespace korva::route_import
