#pragma once
// The load queries of the Trafegus trip registration (host dialect, company and load bound) and
// the trip document built from them.
#include "DateTime.h"
#include "db/Database.h"

#include <nlohmann/json.hpp>

#include <string>

namespace korva::trip_monitoring::trafegus {

// Opened with the load header at show: the carrier, the driver and the two assistants of the load
// (possui_entregador 1 when it has one), and the trip row (carrier document, PGR code, value).
extern const char* const kBuscaAjudanteRomaneio;
extern const char* const kInserirViagemTrafegus;

// The document of the trip insertion: {"viagem": [one object per row of the trip query]}, with
// the vehicles, drivers, the origin (the company), the delivery places in loading order with
// their transport documents and invoices, and the destination (the place delivered last).
// Dates are now + 600 s and now + 24 h.
nlohmann::ordered_json documentoViagem(db::Database& database, int empresa, double romaneio,
                                       const std::string& polyline, DateTime agora);

// A date of the trip document: ISO 8601 with milliseconds and the workstation's UTC offset.
std::string dataIso(DateTime valor);

} // namespace korva::trip_monitoring::trafegus
