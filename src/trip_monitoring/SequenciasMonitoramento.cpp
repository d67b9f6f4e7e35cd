/*
 * Maps each monitoring sequence to the function that runs it and to the text the user reads about
 * it. The two lookups are independent: funcaoSequencia searches a table of function pointers into
 * the Pathfind, Trafegus and Ravex code, while descricaoSequencia is a plain switch. A sequence
 * can therefore be described even when it has no function, which lets a caller name it in a
 * message after receiving nullptr.
 */
#include "SequenciasMonitoramento.h"

#include "Pathfind.h"
#include "RavexPedidos.h"
#include "RavexRotas.h"
#include "RavexVeiculo.h"
#include "RavexViagemFaturada.h"
#include "Trafegus.h"

#include <utility>
#include <vector>

namespace korva::trip_monitoring {

namespace {

// One row of the table; the functions share the signature of FuncaoSequencia, so a row needs only
// the address.
struct EntradaSequencia {
    Sequencia sequencia;
    FuncaoSequencia funcao;
};

// The sequences that exist, one line each.
const std::vector<EntradaSequencia>& tabela() {
    // Built once, on the first call, and kept until the program ends, so the reference returned
    // stays valid.
    static const std::vector<EntradaSequencia> entradas = {
        {Sequencia::ConfirmaCarregamentoPathfind, &pathfind::confirmaCarregamento},
        {Sequencia::LiberaViagemPathfind, &pathfind::liberaViagem},
        {Sequencia::ConsultaLiberacaoPathfind, &pathfind::consultaLiberacao},
        {Sequencia::ReverteLiberacaoPathfind, &pathfind::reverteLiberacao},
        {Sequencia::ViagemTrafegus, &trafegus::registraViagem},
        {Sequencia::EfetivaViagemTrafegus, &trafegus::efetivaViagem},
        {Sequencia::CancelaViagemTrafegus, &trafegus::cancelaViagem},
        {Sequencia::ViagemFaturadaRavex, &ravex::enviaViagemFaturada},
        {Sequencia::CancelaViagemFaturadaRavex, &ravex::cancelaViagemFaturada},
        {Sequencia::PedidosRavex, &ravex::enviaPedidos},
        {Sequencia::RetornoRotasRavex, &ravex::retornoRotas},
        {Sequencia::VeiculoRavex, &ravex::enviaVeiculo},
    };
    return entradas;
}

} // namespace

// Linear search that returns the first match; a second row for the same sequence would have no
// effect. Callers must test for nullptr before calling the result.
FuncaoSequencia funcaoSequencia(Sequencia sequencia) {
    for (const auto& entrada : tabela())
        if (entrada.sequencia == sequencia)
            return entrada.funcao;
    return nullptr;
}

// The literals live as long as the program, so the pointer can be kept. The switch has no default,
// which lets a compiler warn about an enumerator without a text.
const char* descricaoSequencia(Sequencia sequencia) {
    switch (sequencia) {
    case Sequencia::ConfirmaCarregamentoPathfind:
        return "confirmação do carregamento e liberação da viagem (Pathfind)";
    case Sequencia::LiberaViagemPathfind:
        return "solicitação de liberação da viagem (Pathfind)";
    case Sequencia::ConsultaLiberacaoPathfind:
        return "consulta da liberação da viagem (Pathfind)";
    case Sequencia::ReverteLiberacaoPathfind:
        return "cancelamento da liberação da viagem (Pathfind)";
    case Sequencia::ViagemTrafegus:
        return "registro da viagem (Trafegus)";
    case Sequencia::EfetivaViagemTrafegus:
        return "efetivação da viagem (Trafegus)";
    case Sequencia::CancelaViagemTrafegus:
        return "cancelamento da viagem (Trafegus)";
    case Sequencia::ViagemFaturadaRavex:
        return "envio da viagem faturada (Ravex)";
    case Sequencia::CancelaViagemFaturadaRavex:
        return "cancelamento da viagem faturada (Ravex)";
    case Sequencia::PedidosRavex:
        return "envio de pedidos (Ravex)";
    case Sequencia::VeiculoRavex:
        return "envio de veículo (Ravex)";
    case Sequencia::RetornoRotasRavex:
        return "retorno das rotas (Ravex)";
    case Sequencia::CancelaRotasRavex:
        return "cancelamento de rotas (Ravex)";
    }
    // Reached only by a value without a case; empty text rather than a null pointer.
    return "";
}

} // namespace korva::trip_monitoring
