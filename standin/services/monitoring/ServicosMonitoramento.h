#pragma once
// The trip-monitoring services' stand-ins, on the paths of the demo integration registry
// (KORVA_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO, all under 127.0.0.1:8790):
//
//   POST /pathfind/auth/login   Pathfind login: JSON {"operationCode", "userCode", "uuid"}
//                               -> {"token": "..."}
//   POST /ravex/token           Ravex password grant: form fields username, password,
//                               grant_type=password -> {"access_token": "...",
//                               "token_type": "bearer", "expires_in": 7200}
//   GET|POST /trafegus/login    Trafegus check of the basic credentials and of the
//                               X-App-Trafegus header (three digits) -> {"autenticado": true}
//
// Wrong credentials get 401 with a JSON error; a malformed request 400. Issued tokens are
// remembered (autorizado() checks a request's bearer token or basic login, for the services'
// other endpoints) and token requests are counted, so a test can see a cached token reused.
#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace korva::services::monitoring {

struct Credenciais {
    std::string usuario;
    std::string senha;   // Pathfind: the uuid
    std::string dominio; // Pathfind: operationCode
};

struct ConfiguracaoMonitoramento {
    Credenciais pathfind{"korva.integracao", "6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60", "KORVA"};
    Credenciais trafegus{"korva.trafegus", "Tr4f3gus!", ""};
    Credenciais ravex{"korva.ravex", "R4vex@2024", ""};
};

enum class Servico { Pathfind, Trafegus, Ravex };

class ServicosMonitoramento {
public:
    static constexpr const char* kLoginPathfind = "/pathfind/auth/login";
    static constexpr const char* kTokenRavex = "/ravex/token";
    static constexpr const char* kLoginTrafegus = "/trafegus/login";

    explicit ServicosMonitoramento(ConfiguracaoMonitoramento configuracao = {});
    ServicosMonitoramento(const ServicosMonitoramento&) = delete;
    ServicosMonitoramento& operator=(const ServicosMonitoramento&) = delete;

    // Adds the routes to the server; the services must outlive it.
    void mount(httplib::Server& server);

    // Token requests received (refused ones included), per service.
    int pedidosToken(Servico servico) const;
    // Whether the request carries what the service accepts: a token it issued (Pathfind,
    // Ravex) or its basic login and application header (Trafegus).
    bool autorizado(Servico servico, const httplib::Request& request) const;

private:
    std::string emiteToken(Servico servico);

    ConfiguracaoMonitoramento configuracao_;
    std::atomic<int> pedidosPathfind_{0};
    std::atomic<int> pedidosRavex_{0};
    std::atomic<int> pedidosTrafegus_{0};
    mutable std::mutex mutex_;
    std::set<std::string> tokensPathfind_;
    std::set<std::string> tokensRavex_;
};

} // namespace korva::services::monitoring
