#pragma once
// The export file writers of the PathFind and Roadnet layouts: fixed-width REMESSA_CLIENTE,
// REMESSA_PRODUTO, REMESSA_PEDIDO and REMESSA_VEICULO files, the Roadnet client file, and the
// Roadnet ';'-separated Pedido and Produto files. Each writer sets the parameters it owns, opens
// its query, writes its file in Windows-1252 with CR LF into the folder (created when missing),
// reports progress and shows its own messages; a writer that fails tells the user and returns.
// Each writer lives in a source file of its own (U_ExportacaoPathFind*.cpp,
// U_ExportacaoRoadnet*.cpp).
#include "ContextoRemessa.h"
#include "db/Query.h"

#include <string>

namespace korva::routing_export {

// The statements the writers read, as queries on the session.
class ConsultasRemessa {
public:
    explicit ConsultasRemessa(db::Database& database);
    db::Query qryRemessaCliente;      // :CODIGO_EMPRESA; clients of the orders under key 1
    db::Query qryRemessaProduto;      // :CODIGO_EMPRESA; products of the orders under key 1
    db::Query qryRemessaPedido;       // :CODIGO_EMPRESA; orders under key 1
    db::Query qryRemessaItensPedido;  // :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO; items of one order
    db::Query qryRemessaVeiculo;      // vehicles under key 2 (initial load)
    db::Query qryCargaInicialProduto; // product groups under keys 3 and 4 (initial load)
};

// arquivoSaida receives the full path of the written file, also when the writer failed (then
// whatever had been built, possibly empty).
void GerarRemessaClientes(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                          db::Query& query, std::string& arquivoSaida);
void GerarRemessaClientesRoadnet(ContextoRemessa& contexto, const std::string& pasta,
                                 int codigoEmpresa, db::Query& query, std::string& arquivoSaida);
// cargaInicial: the initial load (the query has no parameter; success message at the end).
void GerarRemessaProdutos(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                          bool cargaInicial, db::Query& query);
// The order writers return whether the order file was written whole.
bool GerarRemessaPedidos(ContextoRemessa& contexto, const std::string& pasta, int codigoEmpresa,
                         db::Query& qryPedido, std::string& arquivoSaida, db::Query& qryItens);
void GerarRemessaVeiculos(ContextoRemessa& contexto, const std::string& pasta, db::Query& query);
// arquivoSaida receives the full path of the Pedido file.
bool GerarRemessaPedidosRoadnet(ContextoRemessa& contexto, const std::string& pasta,
                                int codigoEmpresa, db::Query& qryPedido, std::string& arquivoSaida,
                                db::Query& qryItens);
void GerarRemessaProdutosRoadnet(ContextoRemessa& contexto, const std::string& pasta,
                                 int codigoEmpresa, bool cargaInicial, db::Query& query);

} // namespace korva::routing_export
