#pragma once
// The Ravex invoiced trip of one load: "Envia" sends the trip, one delivery per order, one invoice
// per invoice of those orders and the invoice's items, storing each Ravex id on its ERP row so
// that a repeated "Envia" sends only what is still missing; "Cancela" withdraws the trip (reason
// 20020) and clears the four ids in one transaction.
namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::ravex {

void enviaViagemFaturada(MonitoramentoViagens& janela);
void cancelaViagemFaturada(MonitoramentoViagens& janela);

} // namespace korva::trip_monitoring::ravex
