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
#include <set>
#include <string>
#include <vector>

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
    // "veiculo"): the documents in arrival order.
    std::vector<nlohmann::ordered_json> recebidos(const std::string& tipo) const;
    // A route planned by hand (tests): its orders' numbers in loading order (null: none given).
    std::string adicionaRota(const std::string& placa, double metros,
                             const std::vector<nlohmann::ordered_json>& itens);

private:
    struct Rota {
        std::string id;
        std::string placa;
        std::string veiculoId;
        double metros = 0;
        std::vector<nlohmann::ordered_json> itens; // {"id", "pedido":{"numero","ordemCarregamento"}}
    };
    struct Pedido {
        std::string id;
        nlohmann::ordered_json numero;
        std::string pontoId;
        std::chrono::system_clock::time_point recebido;
        bool roteirizado = false;
    };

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
};

} // namespace korva::services::monitoring
