// enviar --orders 1,2|--all, and the Ravex actions of layout 4 shared with retorno and
// carga-inicial veiculos: the trip monitoring window opened embedded for the company, one of its
// hidden buttons pressed, every progress line printed on standard output.
#include "Acoes.h"
#include "RotinasBanco.h"
#include "routing_export/Selecao.h"
#include "trip_monitoring/MonitoramentoViagens.h"

namespace korva::batch {

// Creates a monitoring window for a single operation, sends its log lines to the action's output
// and lets the caller's function press the button; true from that function means kSucesso. The
// listener is attached before FormShow so that lines logged while the window opens are printed
// too. The window ends with the call, so the function must not keep a reference to it. acaoEnviar
// uses this for the ticked pending orders.
int operacaoRavex(ContextoAcao& contexto,
                  const std::function<bool(trip_monitoring::MonitoramentoViagens&)>& pressiona) {
    using namespace trip_monitoring;
    MonitoramentoViagens janela(contexto.sessao.database());
    // std::endl flushes each line, so progress is visible while the operation is still running.
    janela.log.setOuvinte([&contexto](const LinhaLog& linha) {
        contexto.saida << rotuloCor(linha.cor) << ": " << umaLinha(linha.texto) << std::endl;
    });
    janela.vCodigoEmpresa = contexto.sessao.empresa();
    janela.FormShow();
    return pressiona(janela) ? kSucesso : kFalha;
}

int acaoEnviar(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    if (sessao.layout() != 4) {
        contexto.erros << "korva-rotas: enviar envia pedidos à Ravex no layout 4 (Ravex 2.0); a "
                          "empresa "
                       << sessao.empresa() << " tem o layout " << sessao.layout()
                       << " (use gerar)\n";
        return kFalha;
    }
    const auto lista = routing_export::OrderList::Pendentes;
    sessao.listas().openOrderList(lista, sessao.empresa(), sessao.dataInicial(),
                                  sessao.dataFinal());
    db::Query& pedidos = sessao.listas().orderQuery(lista);
    if (!selecionarLinhas(contexto, pedidos, "SEQUENCIAL_PEDIDO", "pendentes"))
        return kFalha;
    // The window is given only the database and the company, so the ticked orders have to be
    // marked before it opens. The count can be below 1 even though the selection succeeded: with
    // all rows requested, an empty list passes selecionarLinhas.
    if (routing_export::MarcarPedidosSelecionados(sessao.database(), pedidos) < 1) {
        dialogs().message(MessageKind::Warning,
                          "É necessário selecionar ao menos um pedido. Por favor verifique.");
        return kFalha;
    }
    return operacaoRavex(contexto, [](trip_monitoring::MonitoramentoViagens& janela) {
        return janela.executaBotao(trip_monitoring::Botao::EnviaPedidos) !=
               trip_monitoring::ResultadoBotao::Falhou;
    });
}

} // namespace korva::batch
