/*
 * Plays the Trafegus register and its trips in memory. Requests first pass the basic login and
 * application header check; then, under one mutex, the handlers look up or create vehicles,
 * drivers, assistants and carriers, and create trips or move them between statuses. Plates and
 * documents are normalised the same way when stored and when looked up, so their punctuation does
 * not matter. A trip is accepted only when its carrier, vehicles and drivers are already
 * registered, so those must be configured or created first. New codes come from one counter, and
 * refusals take one of two JSON shapes depending on the object.
 */
#include "TrafegusServico.h"

#include "RespostaJson.h"
#include "ServicosMonitoramento.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace korva::services::monitoring {

namespace {

// Vehicle, driver and trip refusals: an "error" array.
void recusaLista(httplib::Response& response, int status, const std::string& campo,
                 const std::string& mensagem) {
    // The extra pair of braces round the object makes the value a one-element array, {"error":
    // [{"campo": "placa", "mensagem": "..."}]}. Without it "error" would hold the object itself.
    responde(response, status, {{"error", {{{"campo", campo}, {"mensagem", mensagem}}}}});
}

// Assistant and carrier refusals: a scalar "error".
void recusaEscalar(httplib::Response& response, int status, const std::string& mensagem) {
    responde(response, status, {{"error", mensagem}});
}

// A plate as the service keys it: without blanks and hyphens.
std::string placaNormal(std::string placa) {
    // "ABC-1D23" becomes "ABC1D23". Letter case is kept, so "abc1d23" is a different key.
    std::erase(placa, ' ');
    std::erase(placa, '-');
    return placa;
}

// Reduces a formatted document to its key: "12.345.678/0001-95" gives "12345678000195". The lambda
// takes unsigned char because std::isdigit is undefined for negative values, which the bytes of
// accented letters can be.
std::string digitos(const std::string& texto) {
    std::string apenas;
    std::copy_if(texto.begin(), texto.end(), std::back_inserter(apenas),
                 [](unsigned char c) { return std::isdigit(c); });
    return apenas;
}

// The single object of a creation's envelope {"membro": [objeto]}; nullptr when malformed.
const nlohmann::json* objetoUnico(const nlohmann::json& corpo, const char* membro) {
    // The order matters: reading an absent member of a const JSON object is undefined, so
    // contains() has to come before the index. A body that failed to parse stops at is_object(),
    // and an array of two objects is refused like an empty one.
    if (!corpo.is_object() || !corpo.contains(membro) || !corpo[membro].is_array() ||
        corpo[membro].size() != 1 || !corpo[membro][0].is_object())
        return nullptr;
    // Points into corpo, which the caller must keep alive while it uses the object.
    return &corpo[membro][0];
}

// Lets a member come as text or as a number: 2 and "2" both give "2", though 2.0 gives "2.0".
// Null, booleans, arrays and objects give the empty string, the same as a missing member, so
// callers need only one test.
std::string textoMembro(const nlohmann::json& objeto, const char* membro) {
    if (!objeto.contains(membro))
        return {};
    const auto& valor = objeto[membro];
    if (valor.is_string())
        return valor.get<std::string>();
    return valor.is_number() ? valor.dump() : std::string();
}

} // namespace

// The configuration is the starting content of the register; the creation routes add to this copy.
TrafegusServico::TrafegusServico(ConfiguracaoTrafegus configuracao)
    : cadastros_(std::move(configuracao)) {}

// Returns a copy made under the lock, so the caller can read it while the server goes on changing
// the register. viagens() does the same.
ConfiguracaoTrafegus TrafegusServico::cadastros() const {
    std::lock_guard lock(mutex_);
    return cadastros_;
}

std::map<std::string, TrafegusServico::Viagem> TrafegusServico::viagens() const {
    std::lock_guard lock(mutex_);
    return viagens_;
}

// Creation requests that passed authorisation, refused ones included, by envelope member such as
// "veiculo". An object never sent gives 0.
int TrafegusServico::envios(const std::string& objeto) const {
    std::lock_guard lock(mutex_);
    const auto encontrado = envios_.find(objeto);
    return encontrado == envios_.end() ? 0 : encontrado->second;
}

void TrafegusServico::mount(httplib::Server& server, const ServicosMonitoramento& servicos) {
    // Writes the complete 401 answer itself when it returns false, so handlers just return. It
    // holds servicos by reference and is copied into the routes, so servicos must outlive the
    // server's use of them.
    const auto autoriza = [&servicos](const httplib::Request& request,
                                      httplib::Response& response) {
        if (servicos.autorizado(Servico::Trafegus, request))
            return true;
        response.set_header("WWW-Authenticate", "Basic realm=\"Trafegus\"");
        recusaLista(response, 401, "autenticacao", "Usuário, senha ou aplicação inválidos");
        return false;
    };

    // Lookups: the register, its key normalised, the answer's shape.
    struct Consulta {
        const char* caminho;
        // Pointer to member that selects which map of cadastros_ a route reads, so one handler
        // serves the four registers.
        std::map<std::string, std::string> ConfiguracaoTrafegus::*cadastro;
        bool soDigitos;
        const char* nome;
    };
    // The (.*) group also takes slashes, so a carrier document written as "12.345.678/0001-95"
    // reaches its route whole. It matches an empty value too, which the handler refuses.
    const Consulta consultas[] = {
        {R"(/trafegus/veiculo/(.*))", &ConfiguracaoTrafegus::veiculos, false, "veiculo"},
        {R"(/trafegus/motorista/(.*))", &ConfiguracaoTrafegus::motoristas, true, "motorista"},
        {R"(/trafegus/ajudante/(.*))", &ConfiguracaoTrafegus::ajudantes, true, "ajudante"},
        {R"(/trafegus/transportador/(.*))", &ConfiguracaoTrafegus::transportadores, true,
         "transportador"}};
    for (const auto& c : consultas) {
        // c is captured by value because the consultas array is local to mount() and is gone when
        // requests arrive.
        server.Get(c.caminho, [this, autoriza, c](const httplib::Request& request,
                                                  httplib::Response& response) {
            if (!autoriza(request, response))
                return;
            const std::string valor = request.matches[1];
            // The key is normalised as in the creation routes. The text as received is kept in
            // valor for the refusal message.
            const std::string chave = c.soDigitos ? digitos(valor) : placaNormal(valor);
            std::lock_guard lock(mutex_);
            const auto& cadastro = cadastros_.*(c.cadastro);
            const auto encontrado = cadastro.find(chave);
            // A value without a single digit, such as "abc" for a driver, normalises to an empty
            // key and is answered as not found.
            if (chave.empty() || encontrado == cadastro.end())
                return recusaLista(response, 404, c.nome,
                                   std::string(c.nome) + " " + valor + " não encontrado");
            // Used by the vehicle, driver and carrier answers, which wrap it in an array under
            // their own name: {"veiculo": [{"codigo": "...", "documento": "ABC1D23"}]}.
            const nlohmann::json item = {{"codigo", encontrado->second}, {"documento", chave}};
            // The assistant answers its code at the top level.
            if (std::string(c.nome) == "ajudante")
                return responde(response, 200,
                                {{"codigo", encontrado->second}, {"ajudante", {{"cpf", chave}}}});
            responde(response, 200, {{c.nome, nlohmann::json::array({item})}});
        });
    }

    server.Post("/trafegus/veiculo", [this, autoriza](const httplib::Request& request,
                                                      httplib::Response& response) {
        if (!autoriza(request, response))
            return;
        // Stays locked from the count to the insertion, so of two simultaneous requests for one
        // plate the second sees the first and gets 409.
        std::lock_guard lock(mutex_);
        ++envios_["veiculo"];
        const auto corpo = nlohmann::json::parse(request.body, nullptr, false);
        const auto* veiculo = objetoUnico(corpo, "veiculo");
        if (!veiculo)
            return recusaLista(response, 400, "veiculo", "Informe um veículo");
        const std::string placa = placaNormal(textoMembro(*veiculo, "placa"));
        // Compared as text, so the type may arrive as 2 or "2".
        static const std::set<std::string> tipos = {"1", "2", "3", "5", "6", "7"};
        // Measured after normalising: "ABC-1D23" has eight characters as sent and seven here, so
        // it passes.
        if (placa.size() != 7)
            return recusaLista(response, 400, "placa", "Placa inválida");
        if (!tipos.contains(textoMembro(*veiculo, "tipo_veiculo")))
            return recusaLista(response, 400, "tipo_veiculo", "Tipo de veículo inválido");
        if (cadastros_.veiculos.contains(placa))
            return recusaLista(response, 409, "placa", "Veículo já cadastrado");
        // Taken only after the last check, so a refusal uses up no code. Vehicles, people,
        // carriers and trips draw from the same counter, so two records created here never share a
        // code, even across kinds.
        const std::string codigo = std::to_string(proximoCodigo_++);
        cadastros_.veiculos[placa] = codigo;
        responde(response, 201, {{"codigo_veiculo", codigo}});
    });

    // Driver and assistant: a CPF of 11 digits and a name.
    struct Pessoa {
        const char* caminho;
        const char* membro;
        const char* cpf;
        // Name of the member that carries the new code in the answer. It does not follow from the
        // object's name: the assistant's is "codigo_embarcador".
        const char* codigo;
        std::map<std::string, std::string> ConfiguracaoTrafegus::*cadastro;
        // Selects the refusal shape: true gives the scalar "error" of the assistant, false the
        // array of the driver.
        bool erroEscalar;
    };
    const Pessoa pessoas[] = {{"/trafegus/motorista", "motorista", "cpf_motorista",
                               "codigo_motorista", &ConfiguracaoTrafegus::motoristas, false},
                              {"/trafegus/ajudante", "ajudante", "cpf_ajudante",
                               "codigo_embarcador", &ConfiguracaoTrafegus::ajudantes, true}};
    for (const auto& p : pessoas) {
        // As with the lookups, p is copied because the pessoas array does not outlive mount().
        server.Post(p.caminho, [this, autoriza, p](const httplib::Request& request,
                                                   httplib::Response& response) {
            if (!autoriza(request, response))
                return;
            const auto recusa = [&](int status, const std::string& campo,
                                    const std::string& mensagem) {
                // The scalar shape has no place for the field name, so campo is dropped for the
                // assistant.
                if (p.erroEscalar)
                    recusaEscalar(response, status, mensagem);
                else
                    recusaLista(response, status, campo, mensagem);
            };
            std::lock_guard lock(mutex_);
            ++envios_[p.membro];
            const auto corpo = nlohmann::json::parse(request.body, nullptr, false);
            const auto* pessoa = objetoUnico(corpo, p.membro);
            if (!pessoa)
                return recusa(400, p.membro, std::string("Informe um ") + p.membro);
            // Punctuation is removed before the length test: "111.222.333-44" becomes
            // "11122233344" and passes. Only the number of digits is tested.
            const std::string cpf = digitos(textoMembro(*pessoa, p.cpf));
            if (cpf.size() != 11)
                return recusa(400, p.cpf, "CPF inválido");
            if (textoMembro(*pessoa, "nome").empty())
                return recusa(400, "nome", "Informe o nome");
            // Refers to the map inside cadastros_ itself, so the insertion below changes the
            // shared register and needs the lock taken above.
            auto& cadastro = cadastros_.*(p.cadastro);
            if (cadastro.contains(cpf))
                return recusa(409, p.cpf, "CPF já cadastrado");
            const std::string codigo = std::to_string(proximoCodigo_++);
            cadastro[cpf] = codigo;
            responde(response, 201, {{p.codigo, codigo}});
        });
    }

    server.Post("/trafegus/transportador",
                [this, autoriza](const httplib::Request& request, httplib::Response& response) {
                    if (!autoriza(request, response))
                        return;
                    std::lock_guard lock(mutex_);
                    ++envios_["transportador"];
                    const auto corpo = nlohmann::json::parse(request.body, nullptr, false);
                    const auto* transportador = objetoUnico(corpo, "transportador");
                    if (!transportador)
                        return recusaEscalar(response, 400, "Informe um transportador");
                    const std::string documento =
                        digitos(textoMembro(*transportador, "documento_transportador"));
                    // A carrier may be a company, with a CNPJ of 14 digits, or a person, with a
                    // CPF of 11. The test runs on the digits alone, so formatted documents pass.
                    if (documento.size() != 14 && documento.size() != 11)
                        return recusaEscalar(response, 400, "Documento do transportador inválido");
                    if (textoMembro(*transportador, "razao_social").empty())
                        return recusaEscalar(response, 400, "Informe a razão social");
                    if (cadastros_.transportadores.contains(documento))
                        return recusaEscalar(response, 409, "Transportador já cadastrado");
                    const std::string codigo = std::to_string(proximoCodigo_++);
                    cadastros_.transportadores[documento] = codigo;
                    responde(response, 201, {{"codigo_transportador", codigo}});
                });

    server.Post("/trafegus/viagem", [this, autoriza](const httplib::Request& request,
                                                     httplib::Response& response) {
        if (!autoriza(request, response))
            return;
        // Held to the end, so the carrier, vehicles and drivers found below are still the
        // registered ones when the trip is stored, and the duplicate test and the insertion act as
        // one step.
        std::lock_guard lock(mutex_);
        const auto corpo = nlohmann::json::parse(request.body, nullptr, false);
        const auto* viagem = objetoUnico(corpo, "viagem");
        if (!viagem)
            return recusaLista(response, 400, "viagem", "Informe uma viagem");
        const auto& v = *viagem;
        // Goes through textoMembro(), so the external code 123 and "123" count as the same code in
        // the duplicate test.
        const std::string externo = textoMembro(v, "viag_codigo_externo");
        if (externo.empty())
            return recusaLista(response, 400, "viag_codigo_externo", "Informe o código externo");
        const std::string tipo = textoMembro(v, "viag_ttra_codigo");
        if (tipo != "1" && tipo != "2")
            return recusaLista(response, 400, "viag_ttra_codigo", "Tipo de transporte inválido");
        if (textoMembro(v, "viag_pgpg_codigo").empty())
            return recusaLista(response, 400, "viag_pgpg_codigo", "Informe o PGR");
        // The document is reduced to digits before the search, matching the keys written by the
        // carrier route. Trips do not register a carrier on the way.
        if (!cadastros_.transportadores.contains(
                digitos(textoMembro(v, "documento_transportador"))))
            return recusaLista(response, 400, "documento_transportador",
                               "Transportador não cadastrado");
        if (!v.contains("veiculos") || !v["veiculos"].is_array() || v["veiculos"].empty())
            return recusaLista(response, 400, "veiculos", "Informe os veículos");
        for (const auto& veiculo : v["veiculos"]) {
            // An element that is not an object is given an empty plate and goes through the same
            // search and refusal as an unregistered one. The first plate not found ends the
            // request.
            const std::string placa =
                placaNormal(veiculo.is_object() ? textoMembro(veiculo, "placa") : "");
            if (!cadastros_.veiculos.contains(placa))
                return recusaLista(response, 400, "placa", "Veículo " + placa + " não cadastrado");
        }
        if (!v.contains("motoristas") || !v["motoristas"].is_array() || v["motoristas"].empty())
            return recusaLista(response, 400, "motoristas", "Informe os motoristas");
        for (const auto& motorista : v["motoristas"])
            if (!motorista.is_object() ||
                !cadastros_.motoristas.contains(digitos(textoMembro(motorista, "cpf_moto"))))
                return recusaLista(response, 400, "cpf_moto", "Motorista não cadastrado");
        // Only the kind of value is tested for the origin, and for the places that they form a
        // non-empty array. Their contents are kept in the stored body.
        if (!v.contains("origem") || !v["origem"].is_object())
            return recusaLista(response, 400, "origem", "Informe a origem");
        if (!v.contains("locais") || !v["locais"].is_array() || v["locais"].empty())
            return recusaLista(response, 400, "locais", "Informe os locais de entrega");
        // Trips are keyed by their own code, so the external one needs a scan. A trip in status 2
        // no longer blocks it: "V10" can be sent again after its trip reaches 2, but gets 409
        // while that trip is in 0 or 1.
        for (const auto& [codigo, existente] : viagens_)
            if (existente.codigoExterno == externo && existente.status != 2)
                return recusaLista(response, 409, "viag_codigo_externo",
                                   "Viagem " + externo + " já cadastrada: " + codigo);
        const std::string codigo = std::to_string(proximoCodigo_++);
        // A new trip starts in status 0. The body is stored as received, so viagens() shows
        // exactly what the client sent.
        viagens_[codigo] = {0, externo, request.body};
        responde(response, 201, {{"cod_viagem", codigo}});
    });

    server.Put(R"(/trafegus/viagem/([^/]+)/status)",
               [this, autoriza](const httplib::Request& request, httplib::Response& response) {
                   if (!autoriza(request, response))
                       return;
                   std::lock_guard lock(mutex_);
                   // The path carries the code answered as cod_viagem at creation, not the
                   // client's external code.
                   const auto encontrada = viagens_.find(request.matches[1]);
                   if (encontrada == viagens_.end())
                       return recusaLista(response, 404, "viagem", "Viagem não encontrada");
                   const auto corpo = nlohmann::json::parse(request.body, nullptr, false);
                   // Each test protects the next one, down to the integer. Unlike the members read
                   // through textoMembro(), a status sent as "1" is refused.
                   if (!corpo.is_object() || !corpo.contains("status_viagem") ||
                       !corpo["status_viagem"].is_object() ||
                       !corpo["status_viagem"].contains("id_novo_status") ||
                       !corpo["status_viagem"]["id_novo_status"].is_number_integer())
                       return recusaLista(response, 400, "id_novo_status", "Informe o novo status");
                   const int novo = corpo["status_viagem"]["id_novo_status"].get<int>();
                   auto& viagem = encontrada->second;
                   // Allows 0 to 1, 0 to 2 and 1 to 2. Status 2 is final, and repeating the
                   // current status is refused: a trip in 1 asked for 1 again gets 409 and stays
                   // as it was.
                   const bool permitido =
                       (novo == 1 && viagem.status == 0) || (novo == 2 && viagem.status != 2);
                   if (!permitido)
                       return recusaLista(response, 409, "id_novo_status",
                                          "Mudança de status não permitida");
                   viagem.status = novo;
                   // A status change answers 201 like the creations, with the status as a number
                   // and the trip code as text.
                   responde(response, 201, {{"cod_viagem", encontrada->first}, {"status", novo}});
               });
}

} // namespace korva::services::monitoring
