#pragma once
// The Pathfind sequences of the monitoring window (layout "P"): the loading confirmation of a
// load routed in Pathfind, the release request, the release check and its reversal. The load's
// STATUS_MONITORAMENTO moves 0 -> 1 (loading confirmed) -> 2 (release requested) -> 3
// (released), and back to 0 when the release is reverted.
namespace korva::trip_monitoring {
class MonitoramentoViagens;
}

namespace korva::trip_monitoring::pathfind {

// "Envia": confirms the loading with the route id and every point of interest of the load's
// orders, then requests the release ("consultarliberacaoViagem").
void confirmaCarregamento(MonitoramentoViagens& janela);
// "Resolve" at status 1: requests the release ("liberarViagem").
void liberaViagem(MonitoramentoViagens& janela);
// "Resolve" at status 2: asks whether the release is done.
void consultaLiberacao(MonitoramentoViagens& janela);
// "Cancela" at status 3: reverts the release.
void reverteLiberacao(MonitoramentoViagens& janela);

} // namespace korva::trip_monitoring::pathfind
