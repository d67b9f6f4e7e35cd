/*
 * Answers a period's routes as JSON, from orders read in the database and planned by planejar. The
 * query's rows become planner orders, and the clients and vehicles come from the same database.
 * The planned routes are numbered from kPrimeiraRota, then an order of another company is added to
 * the first and a route without plate is appended. Both additions build on the planned list, so
 * they have to come after it.
 */
#include "RotasVisilog.h"

#include "CadastroBanco.h"
#include "Planejamento.h"
#include "db/Query.h"

#include <string>
#include <vector>

namespace korva::services::visilog {
namespace {

constexpr int kPrimeiraRota = 101;

// Sent orders of the company in the period, with their delivery client and weight in kg.
const char* const kPedidosEnviados =
    "SELECT P.SEQUENCIAL_PEDIDO, NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) CLIENTE,"
    " NVL((SELECT SUM(I.QUANTIDADE * NVL(PR.PESO_BRUTO, 1)) FROM KORVA_VEN.ITEM_PEDIDO I,"
    " KORVA_VEN.PRODUTO PR WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) PESO"
    " FROM KORVA_VEN.PEDIDO P, KORVA_VEN.PEDIDO_INTEGRACAO PI, KORVA_VEN.PARAMETROS PA"
    " WHERE PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND PI.SITUACAO_INTEGRACAO = 'E'"
    " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
    " AND TRUNC(DECODE(PA.ROTEIRIZAR_PEDIDOS_FILTRO, 'T', P.DATA_ENTREGA, 'F',"
    " P.DATA_FATURAMENTO, P.DATA_EMISSAO)) BETWEEN :DATA_INICIAL AND :DATA_FINAL"
    " ORDER BY P.SEQUENCIAL_PEDIDO";

// The first sent order of any other company.
const char* const kPedidoOutraEmpresa =
    "SELECT MIN(P.SEQUENCIAL_PEDIDO) SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO P,"
    " KORVA_VEN.PEDIDO_INTEGRACAO PI WHERE PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " AND PI.SITUACAO_INTEGRACAO = 'E' AND P.CODIGO_EMPRESA <> :CODIGO_EMPRESA";

// The order number goes out as text, the sequence and route code as numbers. The route code
// repeats that of the enclosing route and must match it.
nlohmann::ordered_json entrega(std::int64_t pedido, int sequencia, int rota) {
    nlohmann::ordered_json item;
    item["PED_DOC"] = std::to_string(pedido);
    item["PED_ROTA_SEQ"] = sequencia;
    item["PED_ROTA"] = rota;
    return item;
}

} // namespace

nlohmann::ordered_json rotasDoPeriodo(db::Database& database, int empresa, DateTime inicio,
                                      DateTime fim, int paradasPorRota) {
    db::Query consulta(database, kPedidosEnviados);
    consulta.setInteger("CODIGO_EMPRESA", empresa);
    // The query compares truncated dates, so both bounds are passed as whole days; a start with a
    // time of day would miss the orders of the first day.
    consulta.setDateTime("DATA_INICIAL", inicio.date());
    consulta.setDateTime("DATA_FINAL", fim.date());
    consulta.open();
    std::vector<planner::Pedido> pedidos;
    std::vector<std::string> codigosClientes;
    for (; !consulta.eof(); consulta.next()) {
        planner::Pedido pedido;
        pedido.numero = consulta.fieldByName("SEQUENCIAL_PEDIDO").asInteger();
        pedido.cliente = std::to_string(consulta.fieldByName("CLIENTE").asInteger());
        pedido.peso = consulta.fieldByName("PESO").asFloat();
        codigosClientes.push_back(pedido.cliente);
        pedidos.push_back(std::move(pedido));
    }
    auto rotas = nlohmann::ordered_json::array();
    // Has to come before planning, because planejar throws when there are no orders. Past this
    // point each order lands in some route, so rotas.front() below is valid.
    if (pedidos.empty())
        return rotas;

    planner::OpcoesPlanejamento opcoes;
    // No origin is set, so the routes start and end at the centre of the stops.
    opcoes.maximoParadas = paradasPorRota;
    const auto planejadas =
        planner::planejar(pedidos, planner::clientesDoBanco(database, codigosClientes),
                          planner::veiculosAtivos(database), opcoes);
    int codigo = kPrimeiraRota;
    for (const auto& planejada : planejadas) {
        nlohmann::ordered_json rota;
        rota["ROT_CODROTA"] = codigo;
        rota["ROT_PLACA"] = planejada.veiculo.placa;
        rota["ROT_LISTPED"] = nlohmann::ordered_json::array();
        // The sequence starts again at 1 in each route, while the route code runs on.
        int sequencia = 0;
        for (const auto& parada : planejada.paradas)
            rota["ROT_LISTPED"].push_back(entrega(parada.pedido.numero, ++sequencia, codigo));
        rotas.push_back(std::move(rota));
        ++codigo;
    }

    db::Query outra(database, kPedidoOutraEmpresa);
    outra.setInteger("CODIGO_EMPRESA", empresa);
    outra.open();
    // MIN without GROUP BY returns one row even when nothing matches, with a null value, so
    // testing eof alone would not be enough.
    if (!outra.eof() && !outra.fieldByName("SEQUENCIAL_PEDIDO").isNull()) {
        auto& lista = rotas.front()["ROT_LISTPED"];
        // The foreign order takes the next sequence number: after 3 planned stops it is 4, so this
        // route may hold one stop more than paradasPorRota.
        lista.push_back(entrega(outra.fieldByName("SEQUENCIAL_PEDIDO").asInteger(),
                                static_cast<int>(lista.size()) + 1,
                                rotas.front()["ROT_CODROTA"].get<int>()));
    }

    // The counter already stands one past the last planned route: after 101 and 102 this one gets
    // 103.
    nlohmann::ordered_json semPlaca;
    semPlaca["ROT_CODROTA"] = codigo;
    semPlaca["ROT_PLACA"] = "";
    semPlaca["ROT_LISTPED"] = nlohmann::ordered_json::array();
    rotas.push_back(std::move(semPlaca));
    return rotas;
}

} // namespace korva::services::visilog
