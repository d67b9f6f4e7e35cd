// carga-inicial produtos|veiculos|clientes: "Gerar Carga" of the page "Carga Inicial".
#include "Acoes.h"
#include "routing_export/CargaInicial.h"
#include "routing_export/LayoutRules.h"
#include "trip_monitoring/MonitoramentoViagens.h"
#include "trip_monitoring/RavexVeiculo.h"

namespace korva::batch {

// Checks that the layout and the requested list fit together, then opens that list, ticks the
// wanted rows and hands the ticked query to CargaInicial. Vehicles may come back as
// ParaMonitoramento; the same ticked rows are then sent one at a time through operacaoRavex, whose
// result becomes the result of the action. Any list word other than produtos or veiculos takes the
// client path, and every refusal returns kFalha.
int acaoCargaInicial(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    auto& listas = sessao.listas();
    // The window shows the page only for the layouts that have an initial load.
    if (!routing_export::layoutVisibility(sessao.layout()).cargaInicial) {
        contexto.erros << "korva-rotas: o layout " << sessao.layout() << " da empresa "
                       << sessao.empresa() << " não tem carga inicial\n";
        return kFalha;
    }
    const std::string& lista = contexto.opcoes.lista;
    if (sessao.layout() == 5 && lista == "veiculos") {
        contexto.erros << "korva-rotas: o layout 5 (Roadnet) não tem carga de veículos\n";
        return kFalha;
    }
    if (sessao.layout() == 4 && lista != "veiculos") {
        contexto.erros << "korva-rotas: o layout 4 (Ravex 2.0) carrega apenas veículos\n";
        return kFalha;
    }

    routing_export::ContextoRemessa remessa{sessao.database(), sessao.progresso()};
    routing_export::ConsultasRemessa consultas(sessao.database());
    routing_export::CargaInicial carga(remessa, consultas);
    const auto parametros =
        routing_export::ParametrosRemessa::ler(listas.Q_Parametros, sessao.empresa());
    // Only ExecucaoAbortada becomes a plain kFalha here; any other exception, such as a database
    // error, passes on to the caller.
    try {
        if (lista == "produtos") {
            listas.openProdutosOnce();
            if (!selecionarLinhas(contexto, listas.qryProdutos, "CODIGO_GRUPO", "produtos"))
                return kFalha;
            carga.GerarCargaProdutos(parametros, listas.qryProdutos);
        } else if (lista == "veiculos") {
            listas.openVeiculosOnce();
            if (!selecionarLinhas(contexto, listas.qryVeiculos, "CODIGO", "veiculos"))
                return kFalha;
            if (carga.GerarCargaVeiculos(parametros, listas.qryVeiculos) ==
                routing_export::CargaVeiculos::ParaMonitoramento) {
                // "Envia Carga" of the monitoring window once per selected vehicle.
                return operacaoRavex(contexto, [&](trip_monitoring::MonitoramentoViagens& janela) {
                    // The callback returns nothing, so a failed vehicle does not end the loop, it
                    // only clears this flag. With three vehicles of which the second fails, the
                    // third is still sent and the action ends in kFalha.
                    bool semFalha = true;
                    trip_monitoring::ravex::enviaVeiculosSelecionados(
                        listas.qryVeiculos, [&](double codigo) {
                            // The button takes no argument, so the vehicle's code has to be in
                            // this field before each press.
                            janela.vCodigoEquipamento = codigo;
                            semFalha &= janela.executaBotao(trip_monitoring::Botao::EnviaCarga) !=
                                        trip_monitoring::ResultadoBotao::Falhou;
                        });
                    return semFalha;
                });
            }
        } else {
            // Kept as a function because GerarCargaClientes receives it too, and can reopen the
            // list with the same company and dates. Clients are narrowed by these dates alone:
            // this path never calls selecionarLinhas.
            auto abrirClientes = [&] {
                listas.openCargaInicialClientes(sessao.empresa(), sessao.dataInicialCarga(),
                                                sessao.dataFinalCarga());
            };
            abrirClientes();
            carga.GerarCargaClientes(parametros, listas.Q_CargaIinicialCliente, abrirClientes);
        }
    } catch (const routing_export::ExecucaoAbortada&) {
        return kFalha; // the refusal has been shown
    }
    return kSucesso;
}

} // namespace korva::batch
