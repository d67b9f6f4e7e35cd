#pragma once
// The Pathfind trip-release stand-in, on the demo registry's paths (all with the bearer token
// of the Pathfind login; 401 without it):
//
//   POST /pathfind/route/loading                   [{"idRoute": "...", "pois": ["...", ...]}]
//        loading confirmation -> 200 {"idRoute", "status": "LOADED"}
//   POST /pathfind/route/{idRoute}/release          release request -> 202 {"status": "PENDING"}
//   GET  /pathfind/route/{idRoute}/release/status   {"status": "PENDING"} for the first
//        `consultasPendentes` checks after a request, then {"status": "DONE"}
//   POST /pathfind/route/{idRoute}/release/revert   -> {"status": "REVERTED"}
//
// Refusals as the real service: a body that is not the array of routes, a route without
// "idRoute" or "pois" (400), an unknown route (404), a point of interest of another route (400),
// a move its state does not allow (409 {"status": "INVALID_STATE", ...}): release before the
// loading confirmation, check before a release request, revert of a route not released.
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace korva::services::monitoring {

class ServicosMonitoramento;

struct ConfiguracaoPathfind {
    // The routes planned in Pathfind and their points of interest: the demo loads 301 and 302.
    std::map<std::string, std::set<std::string>> rotas{{"PF-301", {"POI-3016", "POI-3017"}},
                                                       {"PF-302", {"POI-3018"}}};
    // Checks answered "PENDING" after each release request before "DONE".
    int consultasPendentes = 1;
};

class PathfindServico {
public:
    enum class Estado { Planejada, Carregada, EmLiberacao, Liberada };

    explicit PathfindServico(ConfiguracaoPathfind configuracao = {});

    // Adds the routes; requests are authorised by the services' Pathfind login.
    void mount(httplib::Server& server, const ServicosMonitoramento& servicos);

    // The state of a route ("Planejada" for one never touched).
    Estado estado(const std::string& rota) const;
    // The points of interest of the route's last loading confirmation.
    std::set<std::string> poisConfirmados(const std::string& rota) const;
    // Sets how many checks stay pending after the next release request.
    void setConsultasPendentes(int consultas);

private:
    struct Rota {
        Estado estado = Estado::Planejada;
        std::set<std::string> pois;
        int pendentes = 0;
    };

    ConfiguracaoPathfind configuracao_;
    mutable std::mutex mutex_;
    std::map<std::string, Rota> rotas_;
};

} // namespace korva::services::monitoring
