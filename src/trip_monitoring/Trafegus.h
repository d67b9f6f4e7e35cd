#pragma once
// The Trafegus sequences of the monitoring window (layout "T"): the trip registration (vehicle,
// driver, first assistant and carrier looked up and created when missing, the trip inserted and
// effectivated), the effectivation of an inserted trip and its cancellation. The load's
// STATUS_MONITORAMENTO moves 0 -> 1 (inserted) -> 2 (effectivated), and 1 or 2 -> 3 (cancelled);
// the trip code is kept in ROMANEIO.ID_VIAGEM_TRAFEGUS.
namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::trafegus {

// "Envia".
void registraViagem(MonitoramentoViagens& janela);
// "Resolve" at status 1.
void efetivaViagem(MonitoramentoViagens& janela);
// "Cancela" at status 1 or 2.
void cancelaViagem(MonitoramentoViagens& janela);

} // namespace korva::trip_monitoring::trafegus
