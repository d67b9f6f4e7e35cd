/*
 * Binds each query of the window to its statement and reopens it on request. The parameterised
 * lists follow one sequence: close, set the company and period, open, so each call replaces the
 * rows fetched before. Products and vehicles take no parameters and are opened only while
 * inactive.
 */
#include "RoutingLists.h"

#include "RoutingStatements.h"

namespace korva::routing_export {

// Nothing is opened here. The queries take the constructor's argument because database_ is
// declared last and is not yet bound when they are built.
RoutingLists::RoutingLists(db::Database& database)
    : Q_Empresa(database, sql::Q_Empresa), Q_Parametros(database, sql::Q_Parametros),
      Q_Pedidos(database, sql::Q_Pedidos),
      Q_PedidosInconsistente(database, sql::Q_PedidosInconsistente),
      Q_PedidosEnviados(database, sql::Q_PedidosEnviados), qryRetorno(database, sql::qryRetorno),
      qryProdutos(database, sql::qryProdutos), qryVeiculos(database, sql::qryVeiculos),
      Q_CargaIinicialCliente(database, sql::Q_CargaIinicialCliente), database_(database) {}

void RoutingLists::openEmpresas() {
    Q_Empresa.close();
    Q_Empresa.open();
}

void RoutingLists::openParametros(const Variant& codigoEmpresa) {
    Q_Parametros.close();
    Q_Parametros.setParam("CODIGO_EMPRESA", codigoEmpresa);
    Q_Parametros.open();
}

db::Query& RoutingLists::orderQuery(OrderList list) {
    switch (list) {
    case OrderList::Pendentes:
        return Q_Pedidos;
    case OrderList::Inconsistentes:
        return Q_PedidosInconsistente;
    case OrderList::Enviados:
        return Q_PedidosEnviados;
    case OrderList::Roteirizados:
        break;
    }
    return qryRetorno;
}

void RoutingLists::openOrderList(OrderList list, double codigoEmpresa, DateTime dataInicial,
                                 DateTime dataFinal) {
    // Without this return, orderQuery would hand back qryRetorno and the routed list would be
    // reopened here; openRetorno does that instead.
    if (list == OrderList::Roteirizados)
        return;
    db::Query& query = orderQuery(list);
    query.close();
    query.setFloat("CODIGO_EMPRESA", codigoEmpresa);
    // date() drops the time of day, so a start of 14:30 is sent as 00:00 of that day.
    query.setDateTime("DATA_INICIAL", dataInicial.date());
    query.setDateTime("DATA_FINAL", dataFinal.date());
    query.open();
}

void RoutingLists::openRetorno(double codigoEmpresa, DateTime dataInicial, DateTime dataFinal) {
    qryRetorno.close();
    qryRetorno.setFloat("codigo_empresa", codigoEmpresa);
    qryRetorno.setDateTime("DATA_INICIAL", dataInicial.date());
    qryRetorno.setDateTime("DATA_FINAL", dataFinal.date());
    qryRetorno.open();
}

void RoutingLists::openCargaInicialClientes(double codigoEmpresa, DateTime dataInicial,
                                            DateTime dataFinal) {
    Q_CargaIinicialCliente.close();
    Q_CargaIinicialCliente.setFloat("CODIGO_EMPRESA", codigoEmpresa);
    // Unlike the order lists, the time of day is kept: a final value of 14:30 reaches the
    // statement as 14:30.
    Q_CargaIinicialCliente.setDateTime("DATA_FATURAMENTO_INICIAL", dataInicial);
    Q_CargaIinicialCliente.setDateTime("DATA_FATURAMENTO_FINAL", dataFinal);
    Q_CargaIinicialCliente.open();
}

void RoutingLists::openProdutosOnce() {
    // A list that is already open is not fetched again, so a later call keeps the rows of the
    // first opening.
    if (!qryProdutos.active())
        qryProdutos.open();
}

void RoutingLists::openVeiculosOnce() {
    if (!qryVeiculos.active())
        qryVeiculos.open();
}

} // namespace korva::routing_export
