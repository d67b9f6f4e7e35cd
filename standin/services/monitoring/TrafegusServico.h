#pragma once
// The Trafegus registration stand-in, on the demo registry's paths (basic login and the
// X-App-Trafegus header on every call; 401 without them):
//
//   GET  /trafegus/veiculo/{placa}         {"veiculo": [{"codigo", "placa", "tipo_veiculo"}]}
//   POST /trafegus/veiculo                 {"veiculo": [{"placa", "tipo_veiculo"}]}
//                                          -> 201 {"codigo_veiculo"}
//   GET  /trafegus/motorista/{cpf}         {"motorista": [{"codigo", "cpf", "nome"}]}
//   POST /trafegus/motorista               {"motorista": [{"cpf_motorista", "nome"}]}
//                                          -> 201 {"codigo_motorista"}
//   GET  /trafegus/ajudante/{cpf}          {"codigo", "ajudante": {"cpf", "nome"}}
//   POST /trafegus/ajudante                {"ajudante": [{"cpf_ajudante", "nome"}]}
//                                          -> 201 {"codigo_embarcador"}
//   GET  /trafegus/transportador/{doc}     {"transportador": [{"codigo", "documento"}]}
//   POST /trafegus/transportador           {"transportador": [{"documento_transportador",
//                                          "tipo_pessoa", "nome", "razao_social"}]}
//                                          -> 201 {"codigo_transportador"}
//   POST /trafegus/viagem                  {"viagem": [trip]} -> 201 {"cod_viagem"}
//   PUT  /trafegus/viagem/{id}/status      {"status_viagem": {"id_novo_status": 1|2}} -> 201
//
// Not found: 404 {"error": [{"mensagem"}]}. Refusals as the real service: 400 for a missing
// member or a bad value (CPF without 11 digits, unknown vehicle type), 409 for a duplicate or a
// wrong status move (effectivation of a trip not inserted-only, cancellation of a cancelled
// one), 404 for an unknown trip; the vehicle, driver and trip refusals carry an "error" array,
// the assistant and carrier refusals a scalar "error". A trip must name a registered carrier,
// vehicles and drivers, an origin and at least one delivery place.
#include <map>
#include <mutex>
#include <string>

namespace httplib {
class Server;
} // namespace httplib

namespace korva::services::monitoring {

class ServicosMonitoramento;

struct ConfiguracaoTrafegus {
    // Registered at start, by plate / CPF digits / document digits: the demo vehicle GHI1J23.
    std::map<std::string, std::string> veiculos{{"GHI1J23", "77310"}};
    // The demo driver Luiz Fernando Rocha, whose code the ERP keeps (5521).
    std::map<std::string, std::string> motoristas{{"78912345664", "5521"}};
    std::map<std::string, std::string> ajudantes;
    std::map<std::string, std::string> transportadores;
};

class TrafegusServico {
public:
    // The trip statuses: 0 inserted, 1 effectivated, 2 cancelled.
    struct Viagem {
        int status = 0;
        std::string codigoExterno;
        std::string documento; // the body received
    };

    explicit TrafegusServico(ConfiguracaoTrafegus configuracao = {});

    void mount(httplib::Server& server, const ServicosMonitoramento& servicos);

    // What the service holds now (a copy).
    ConfiguracaoTrafegus cadastros() const;
    std::map<std::string, Viagem> viagens() const;
    // Creations received (accepted or not), per path ("veiculo", "motorista", ...).
    int envios(const std::string& objeto) const;

private:
    mutable std::mutex mutex_;
    ConfiguracaoTrafegus cadastros_;
    std::map<std::string, Viagem> viagens_;
    std::map<std::string, int> envios_;
    int proximoCodigo_ = 90001;
};

} // namespace korva::services::monitoring
