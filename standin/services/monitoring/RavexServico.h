#pragma once
// The Ravex 2.0 stand-in behind the token grant of ServicosMonitoramento, on the demo registry's
// paths (all under /ravex, bearer token required, JSON in and out):
//
//   POST /api/grupo-referencia             {nome}                          ->
//   {"success":true,"data":ID} GET  /api/estado?sigla=UF&pais=Brasil ->
//   {"success":true,"data":{"id":ID,...}} GET  /api/cidade?estadoId=ID&nome=N    name compared
//   without accents or case POST /api/ponto-referencia             {codigo, nome, cidadeId,
//   grupoReferenciaId, ...} POST /api/produto                      {codigo, descricao, ...} POST
//   /api/pedido                       {numero, pontoReferenciaId, ...} POST /api/pedido/:id/itens
//   {quantidade, produtoId, ...} POST /api/tipo-veiculo                 {nome, ...} GET
//   /api/transportadora/CNPJ_CPF      digits compared                 ->
//   {"success":true,"data":{"id":ID}} POST /api/veiculo                      {placa, tipoVeiculoId,
//   transportadoraId (null or known)} GET  /api/rotas?pDataInicial=..&pDataFinal=..   routes
//   planned over the orders received in the
//                                          window, one per known vehicle in turn:
//                                          {"success":true,"data":[{"id",
//                                          "distanciaAjustadaemMetros",
//                                           "veiculo":{"id","Placa"}}]}
//   GET  /api/rotas/:id/itens              {"success":true,"data":[{"id","pedido":{"numero",
//                                           "ordemCarregamento"}}]}
//
// The invoiced trip (RavexViagemFaturadaServico.cpp):
//   GET  /api/viagem-faturada/identificador/ID      the trip not cancelled with that identificador
//   POST /api/viagem-faturada                        {identificador, estimativaInicio, ...,
//        embarcadorId, unidadeId, veiculoId known; transportadoraId and cooperativaId empty or
//        known}; a second trip with the identificador of one not cancelled is refused
//   GET  /api/viagem-faturada/:viagem/entrega/:ponto  the trip's delivery to that reference point
//   POST /api/viagem-faturada/:viagem/entregas        {sequencia, pontoReferenciaId known, ...}
//   POST .../entregas/:entrega/notas-fiscais          the delivery of that trip; {numero, serie,
//        ...}; numeroCte, dataEmissaoCte and valorCte all or none
//   POST .../notas-fiscais/:nota/itens                the invoice of that delivery; {produtoId
//        known, quantidade, ...}
//   PUT  /api/viagem-faturada/:viagem/cancelar        {motivoId}; a trip cancelled already is
//        answered 200 {"success": false}
// A cancelled trip takes no delivery, invoice or item.
//
// Everything received is kept. A missing member or an id it never issued is refused with
// HTTP 400 {"success":false,"message":...}; an unknown lookup with 404 and success false. Ids the
// ERP already holds (the demo database's ID_INTEGRACAO_RAVEX columns) are made known with
// carregaIdsDoBanco, as if they had been registered before. A route, once planned, keeps its id
// and orders: asking for the same window again answers the same routes.
#include "ServicosMonitoramento.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace httplib {
struct Response;
}

namespace korva::db {
class Database;
}

namespace korva::services::monitoring {

class RavexServico {
public:
    static constexpr const char* kPrefixo = "/ravex/api";

    // Requests are authorised by the tokens the monitoring services issued.
    explicit RavexServico(const ServicosMonitoramento& autenticacao, int paradasPorRota = 3);
    RavexServico(const RavexServico&) = delete;
    RavexServico& operator=(const RavexServico&) = delete;

    void mount(httplib::Server& server);

    // Makes known the Ravex ids stored in the ERP's tables (client types, clients, products,
    // orders, vehicle types, carriers with their CNPJ/CPF, vehicles with their plates).
    void carregaIdsDoBanco(db::Database& database);

    // What was received, per kind ("grupo", "ponto", "produto", "pedido", "item", "tipo",
    // "veiculo"; the invoiced trip's "viagem", "entrega", "nota", "itemNota", "cancelamento",
    // and "entrega:" + trip id, "nota:" + delivery id, "itemNota:" + invoice id): the documents
    // accepted, in arrival order.
    std::vector<nlohmann::ordered_json> recebidos(const std::string& tipo) const;
    // Requests of the invoiced trip received (refused ones included), per kind ("viagem",
    // "entrega", "nota", "itemNota", "cancelamento", "localizaViagem", "localizaEntrega").
    int requisicoes(const std::string& tipo) const;
    // A trip cancelled on Ravex's side (its console), as if by another user.
    void cancelaViagem(const std::string& id);
    // A route planned by hand (tests): its orders' numbers in loading order (null: none given).
    std::string adicionaRota(const std::string& placa, double metros,
                             const std::vector<nlohmann::ordered_json>& itens);

private:
    struct Rota {
        std::string id;
        std::string placa;
        std::string veiculoId;
        double metros = 0;
        std::vector<nlohmann::ordered_json>
            itens; // {"id", "pedido":{"numero","ordemCarregamento"}}
    };
    struct Pedido {
        std::string id;
        nlohmann::ordered_json numero;
        std::string pontoId;
        std::chrono::system_clock::time_point recebido;
        bool roteirizado = false;
    };

    struct ViagemFaturada {
        std::string id;
        std::string identificador;
        bool cancelada = false;
    };
    struct EntregaViagem {
        std::string id;
        std::string viagemId;
        std::string pontoId;
    };
    struct NotaEntrega {
        std::string id;
        std::string entregaId;
    };

    // A JSON object body of an authorised request, or nullopt with the refusal answered.
    std::optional<nlohmann::ordered_json> corpoAutorizado(const httplib::Request& request,
                                                          httplib::Response& response) const;
    void montaViagemFaturada(httplib::Server& server);
    // An invoiced-trip request counted, then its body as corpoAutorizado gives it.
    std::optional<nlohmann::ordered_json> recebe(const char* tipo, const httplib::Request& request,
                                                 httplib::Response& response);
    // The trip not cancelled of that id; nullptr when none.
    ViagemFaturada* viagemAtiva(const std::string& id);
    bool veiculoConhecido(const std::string& id) const;
    std::string novoId();
    void planeja(std::chrono::system_clock::time_point inicio,
                 std::chrono::system_clock::time_point fim);

    const ServicosMonitoramento& autenticacao_;
    int paradasPorRota_;
    mutable std::mutex mutex_;
    long proximoId_ = 70000;
    std::map<std::string, std::vector<nlohmann::ordered_json>> recebidos_;
    std::map<std::string, std::set<std::string>> ids_;          // kind -> ids known
    std::map<std::string, std::string> transportadoras_;        // digits -> id
    std::vector<std::pair<std::string, std::string>> veiculos_; // id, plate
    std::map<std::string, std::pair<double, double>> pontos_;   // id -> latitude, longitude
    std::vector<Pedido> pedidos_;
    std::vector<Rota> rotas_;
    std::size_t proximoVeiculo_ = 0;
    std::vector<ViagemFaturada> viagens_;
    std::vector<EntregaViagem> entregas_;
    std::vector<NotaEntrega> notas_;
    std::map<std::string, int> requisicoes_;
};

} // namespace korva::services::monitoring
