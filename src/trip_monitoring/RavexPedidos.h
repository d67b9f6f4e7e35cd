#pragma once
// Ravex 2.0: the orders of KORVA.CLAUSULA_IN key 1 sent to Ravex ("Envia Pedidos"). Every object an
// order refers to is registered first when the ERP has no Ravex id for it yet (client type, state
// and city ids, client, products), then the order and its items; each id received is stored in the
// ERP and skips its call later.
namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::ravex {

// The orders of the IN-list (key 1), in order-number order.
void enviaPedidos(MonitoramentoViagens& janela);

} // namespace korva::trip_monitoring::ravex
