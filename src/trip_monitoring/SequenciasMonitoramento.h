#pragma once
// The service sequences that the monitoring window's operations dispatch to, one per service
// and step, and the table that binds each to its function.
//
// Adding a sequence: write it as a function `void nome(MonitoramentoViagens& janela)` in a file
// of its own (it reads the window's fields and open queries, calls the service client of
// janela.cliente, writes the progress log; a failing hard call throws AbortaOperacao), declare
// it in that file's header and put one line in the table of SequenciasMonitoramento.cpp:
//
//   {Sequencia::ViagemFaturadaRavex, &ravex::enviaViagemFaturada},
//
// Until a sequence is in the table its operation ends with a red line saying it is not
// available yet.
namespace korva::trip_monitoring {

class MonitoramentoViagens;

enum class Sequencia {
    // Pathfind ("P")
    ConfirmaCarregamentoPathfind, // "Envia": confirm loading, then request release
    LiberaViagemPathfind,         // "Resolve" at status 1: request release ("liberarViagem")
    ConsultaLiberacaoPathfind,    // "Resolve" at status 2: check release
    ReverteLiberacaoPathfind,     // "Cancela": revert release
    // Trafegus ("T")
    ViagemTrafegus,        // "Envia": vehicle, driver, assistant, carrier, trip, effectivation
    EfetivaViagemTrafegus, // "Resolve" at status 1
    CancelaViagemTrafegus, // "Cancela" at status 1 or 2
    // Ravex ("X")
    ViagemFaturadaRavex,        // "Envia": invoiced trip, deliveries, invoices and items
    CancelaViagemFaturadaRavex, // "Cancela"
    PedidosRavex,               // "Envia Pedidos": the orders of KORVA.CLAUSULA_IN key 1
    VeiculoRavex,               // "Envia Carga": one vehicle
    RetornoRotasRavex,          // "Processa Retorno": routes into delivery loads
    CancelaRotasRavex,          // "Cancelar Rotas"
};

using FuncaoSequencia = void (*)(MonitoramentoViagens&);

// The function of a sequence; nullptr while it is not built.
FuncaoSequencia funcaoSequencia(Sequencia sequencia);

// What the user reads about a sequence ("confirmação do carregamento (Pathfind)").
const char* descricaoSequencia(Sequencia sequencia);

} // namespace korva::trip_monitoring
