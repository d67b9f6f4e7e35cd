/*
 * Plays the release of planned routes as a small state machine over HTTP. Loading moves a route
 * from Planejada to Carregada, a release request to EmLiberacao, enough status checks to Liberada,
 * and a revert back to Planejada. Handlers check the token first, then take the mutex that guards
 * the route table, which the readers estado and poisConfirmados share. The configuration says
 * which routes exist; the table holds the progress of those already touched.
 */
#include "PathfindServico.h"

#include "RespostaJson.h"
#include "ServicosMonitoramento.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace korva::services::monitoring {

namespace {

void recusa(httplib::Response& response, int status, const std::string& situacao,
            const std::string& mensagem) {
    responde(response, status, {{"status", situacao}, {"message", mensagem}});
}

} // namespace

PathfindServico::PathfindServico(ConfiguracaoPathfind configuracao)
    : configuracao_(std::move(configuracao)) {}

// Uses find, because indexing would insert an entry; a missing one reads as Planejada, the state a
// new entry starts with.
PathfindServico::Estado PathfindServico::estado(const std::string& rota) const {
    std::lock_guard lock(mutex_);
    const auto encontrada = rotas_.find(rota);
    return encontrada == rotas_.end() ? Estado::Planejada : encontrada->second.estado;
}

// Returns a copy, so the caller can read it after the lock is gone. Empty for a route never loaded
// or since reverted.
std::set<std::string> PathfindServico::poisConfirmados(const std::string& rota) const {
    std::lock_guard lock(mutex_);
    const auto encontrada = rotas_.find(rota);
    return encontrada == rotas_.end() ? std::set<std::string>{} : encontrada->second.pois;
}

// A release request copies this number into its route, so a release already under way keeps its
// own count.
void PathfindServico::setConsultasPendentes(int consultas) {
    std::lock_guard lock(mutex_);
    configuracao_.consultasPendentes = consultas;
}

// The handlers keep this object's address and a reference to servicos, so both must live as long
// as the server can call them.
void PathfindServico::mount(httplib::Server& server, const ServicosMonitoramento& servicos) {
    // Every route handler: the token first, then the route by its id under the lock.
    const auto autoriza = [&servicos](const httplib::Request& request,
                                      httplib::Response& response) {
        if (servicos.autorizado(Servico::Pathfind, request))
            return true;
        recusa(response, 401, "UNAUTHORIZED", "Token inválido ou ausente");
        return false;
    };

    server.Post("/pathfind/route/loading", [this, autoriza](const httplib::Request& request,
                                                            httplib::Response& response) {
        if (!autoriza(request, response))
            return;
        // With exceptions turned off, a body that is not JSON gives a discarded value, which is
        // not an array and so gets the same 400.
        const auto corpo = nlohmann::json::parse(request.body, nullptr, false);
        if (!corpo.is_array() || corpo.empty())
            return recusa(response, 400, "INVALID_REQUEST", "Informe a lista de rotas");
        // Held over both passes, so no other request can change a state between its check and its
        // update.
        std::lock_guard lock(mutex_);
        // Everything is checked before any route changes.
        for (const auto& carga : corpo) {
            if (!carga.is_object() || !carga.contains("idRoute") || !carga["idRoute"].is_string() ||
                !carga.contains("pois") || !carga["pois"].is_array() || carga["pois"].empty())
                return recusa(response, 400, "INVALID_REQUEST", "Informe idRoute e pois");
            const auto id = carga["idRoute"].get<std::string>();
            const auto planejada = configuracao_.rotas.find(id);
            if (planejada == configuracao_.rotas.end())
                return recusa(response, 404, "NOT_FOUND", "Rota " + id + " não encontrada");
            for (const auto& poi : carga["pois"])
                if (!poi.is_string() || !planejada->second.contains(poi.get<std::string>()))
                    return recusa(response, 400, "INVALID_POI",
                                  "Ponto " + poi.dump() + " não pertence à rota " + id);
            const auto& rota = rotas_[id];
            // Planejada and Carregada pass, so loading can be confirmed again until release is
            // requested, and the new points replace the old.
            if (rota.estado == Estado::EmLiberacao || rota.estado == Estado::Liberada)
                return recusa(response, 409, "INVALID_STATE",
                              "Rota " + id + " já está em liberação");
        }
        nlohmann::json rotas = nlohmann::json::array();
        for (const auto& carga : corpo) {
            auto& rota = rotas_[carga["idRoute"].get<std::string>()];
            rota.estado = Estado::Carregada;
            // The set drops repeats. If the body names a route twice, both pass the checks above
            // and the later one's points remain.
            rota.pois = carga["pois"].get<std::set<std::string>>();
            rotas.push_back({{"idRoute", carga["idRoute"]}, {"status", "LOADED"}});
        }
        responde(response, 200, rotas.size() == 1 ? rotas.front() : rotas);
    });

    // The route of a release path; nullptr after the refusal.
    const auto rota = [this](const httplib::Request& request, httplib::Response& response,
                             Estado exigido, const char* recusaEstado) -> Rota* {
        // The caller must hold mutex_ and keep it while it uses the returned pointer, which points
        // into rotas_. Later insertions leave the pointer valid because map entries do not move.
        const std::string id = request.matches[1];
        if (!configuracao_.rotas.contains(id)) {
            recusa(response, 404, "NOT_FOUND", "Rota " + id + " não encontrada");
            return nullptr;
        }
        auto& encontrada = rotas_[id];
        if (encontrada.estado != exigido) {
            recusa(response, 409, "INVALID_STATE", recusaEstado);
            return nullptr;
        }
        return &encontrada;
    };

    server.Post(
        R"(/pathfind/route/([^/]+)/release)",
        [this, autoriza, rota](const httplib::Request& request, httplib::Response& response) {
            if (!autoriza(request, response))
                return;
            std::lock_guard lock(mutex_);
            Rota* encontrada =
                rota(request, response, Estado::Carregada, "Carregamento da rota não confirmado");
            if (!encontrada)
                return;
            encontrada->estado = Estado::EmLiberacao;
            encontrada->pendentes = configuracao_.consultasPendentes;
            responde(response, 202, {{"status", "PENDING"}});
        });

    server.Get(
        R"(/pathfind/route/([^/]+)/release/status)",
        [this, autoriza, rota](const httplib::Request& request, httplib::Response& response) {
            if (!autoriza(request, response))
                return;
            std::lock_guard lock(mutex_);
            const std::string id = request.matches[1];
            // A finished release is answered here because the lookup below accepts only
            // EmLiberacao and would turn a repeated check into a 409. The contains test comes
            // first so that an unknown id does not create an entry.
            if (configuracao_.rotas.contains(id) && rotas_[id].estado == Estado::Liberada)
                return responde(response, 200, {{"status", "DONE"}});
            Rota* encontrada =
                rota(request, response, Estado::EmLiberacao, "Liberação da rota não solicitada");
            if (!encontrada)
                return;
            // With consultasPendentes at 1, the first check finds 1, lowers it to 0 and answers
            // PENDING; the second finds 0 and answers DONE.
            if (encontrada->pendentes > 0) {
                --encontrada->pendentes;
                return responde(response, 200, {{"status", "PENDING"}});
            }
            encontrada->estado = Estado::Liberada;
            responde(response, 200, {{"status", "DONE"}});
        });

    server.Post(
        R"(/pathfind/route/([^/]+)/release/revert)",
        [this, autoriza, rota](const httplib::Request& request, httplib::Response& response) {
            if (!autoriza(request, response))
                return;
            std::lock_guard lock(mutex_);
            Rota* encontrada = rota(request, response, Estado::Liberada, "Rota não liberada");
            if (!encontrada)
                return;
            // Back at the start, the route needs a new loading confirmation before it can be
            // released again.
            encontrada->estado = Estado::Planejada;
            encontrada->pois.clear();
            responde(response, 200, {{"status", "REVERTED"}});
        });
}

} // namespace korva::services::monitoring
