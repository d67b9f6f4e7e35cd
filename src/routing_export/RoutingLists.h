#pragma once
// The queries of the routing integration window, each with its statement, and how each is
// opened: the company list, the sales parameters, the order lists of "Pedidos", the routed list
// and the lists of "Carga Inicial". The window owns one RoutingLists; the export, import and
// monitoring steps read the same queries (the selection lives in their local caches).
#include "DateTime.h"
#include "Variant.h"
#include "db/Query.h"

namespace korva::routing_export {

// The order lists of the page "Pedidos", in the order of its tabs.
enum class OrderList { Pendentes, Inconsistentes, Enviados, Roteirizados };

class RoutingLists {
public:
    explicit RoutingLists(db::Database& database);
    RoutingLists(const RoutingLists&) = delete;
    RoutingLists& operator=(const RoutingLists&) = delete;

    db::Database& database() { return database_; }

    // Reopens the companies the user may see.
    void openEmpresas();
    // Reopens the sales parameters of the company (no row when the company has none).
    void openParametros(const Variant& codigoEmpresa);
    // Closes and reopens the list of the tab (Pendentes, Inconsistentes or Enviados) for the
    // company and the period, the dates taken as whole days. Roteirizados opens nothing here.
    void openOrderList(OrderList list, double codigoEmpresa, DateTime dataInicial,
                       DateTime dataFinal);
    // Closes and reopens the routed list for the company and the period (whole days).
    void openRetorno(double codigoEmpresa, DateTime dataInicial, DateTime dataFinal);
    // Closes and reopens the clients of the initial load (dates as given, not truncated).
    void openCargaInicialClientes(double codigoEmpresa, DateTime dataInicial, DateTime dataFinal);
    // Open the product or vehicle list unless it is open already (its ticks stay).
    void openProdutosOnce();
    void openVeiculosOnce();

    // The query behind an order list (qryRetorno for Roteirizados).
    db::Query& orderQuery(OrderList list);

    db::Query Q_Empresa;
    db::Query Q_Parametros;
    db::Query Q_Pedidos;
    db::Query Q_PedidosInconsistente;
    db::Query Q_PedidosEnviados;
    db::Query qryRetorno;
    db::Query qryProdutos;
    db::Query qryVeiculos;
    db::Query Q_CargaIinicialCliente;

private:
    db::Database& database_;
};

} // namespace korva::routing_export
