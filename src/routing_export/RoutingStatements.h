#pragma once
// The statements of the routing integration window's lists, in the host's Oracle dialect: the
// company combo, the sales parameters, the four order lists (pending, inconsistent, sent,
// routed) and the three lists of the initial load. Each is one constant; RoutingLists opens
// them with their parameters. The constants are put together from shared pieces when the program
// starts, so they are not for use by other objects' static initialisation.
#include <string>

namespace korva::routing_export::sql {

// The companies the user may see: "NN - name" (two-digit code with a leading blank).
extern const std::string Q_Empresa;
// The sales parameters row of the company (:CODIGO_EMPRESA).
extern const std::string Q_Parametros;
// Pending orders of :CODIGO_EMPRESA whose date chosen by ROTEIRIZAR_PEDIDOS_FILTRO lies between
// :DATA_INICIAL and :DATA_FINAL; one row per order, SELECIONADO 0 first.
extern const std::string Q_Pedidos;
// The same source as Q_Pedidos, limited to orders blocked at the tax registry.
extern const std::string Q_PedidosInconsistente;
// Orders sent to the planner (PEDIDO_INTEGRACAO 'E') with their file name.
extern const std::string Q_PedidosEnviados;
// Route returns of :CODIGO_EMPRESA imported between :DATA_INICIAL and :DATA_FINAL (whole days).
extern const std::string qryRetorno;
// Active product groups with their family.
extern const std::string qryProdutos;
// Active fleet equipment.
extern const std::string qryVeiculos;
// Clients with orders of :CODIGO_EMPRESA dated between :DATA_FATURAMENTO_INICIAL and
// :DATA_FATURAMENTO_FINAL, with the address fields of the planner's client file.
extern const std::string Q_CargaIinicialCliente;

} // namespace korva::routing_export::sql
