#pragma once
// The route files the planner hands back to the ERP: the PathFind fixed-width file (per route a
// 90-character HEADER line, one delivery line per stop and a POLYLINE line) in its basic version
// or in version 14.6 (routes of a trip monitored through PathFind), and the Roadnet file (one
// "plate;distance;sequence;date;order;route" line per stop). Files are written in Windows-1252
// with CR LF and never overwrite an existing file. A value that does not fit its field raises
// Error.
#include "PlannerTypes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korva::planner {

struct OpcoesPathFind {
    double pedagioPorKm = 0; // toll of a route = distance times this, rounded to cents
    bool versao14_6 = false;
    std::string idRota; // version 14.6: the monitoring route id of every delivery line
};

// The lines of one route, in file order (header, deliveries, polyline).
std::vector<std::string> linhasPathFind(const Rota& rota, const OpcoesPathFind& opcoes);
void gravarRetornoPathFind(const std::vector<Rota>& rotas, const std::filesystem::path& arquivo,
                           const OpcoesPathFind& opcoes);

// dataRota: the route date as YYYY-MM-DD.
std::vector<std::string> linhasRoadnet(const Rota& rota, const std::string& dataRota);
void gravarRetornoRoadnet(const std::vector<Rota>& rotas, const std::filesystem::path& arquivo,
                          const std::string& dataRota);

// The toll of a route under the options (0 without a toll rate).
double pedagioDaRota(const Rota& rota, const OpcoesPathFind& opcoes);

} // namespace korva::planner
