// monitoramento LOAD envia|resolve|cancela: the trip monitoring window's operation for one load
// of the company, with the window's own core code; every progress line is printed on standard
// output with the word of its colour.
#include "Acoes.h"
#include "trip_monitoring/MonitoramentoViagens.h"

namespace korva::batch {

int acaoMonitoramento(ContextoAcao& contexto) {
    using namespace trip_monitoring;
    SessaoRotas& sessao = contexto.sessao;
    const double romaneio = contexto.opcoes.romaneio;
    if (empresaRomaneio(sessao.database(), romaneio) != sessao.empresa()) {
        contexto.erros << "korva-rotas: a empresa " << sessao.empresa() << " não tem o romaneio "
                       << static_cast<long long>(romaneio) << '\n';
        return kFalha;
    }

    MonitoramentoViagens janela(sessao.database());
    janela.log.setOuvinte([&contexto](const LinhaLog& linha) {
        contexto.saida << rotuloCor(linha.cor) << ": " << umaLinha(linha.texto) << std::endl;
    });
    janela.vCodigoEmpresa = sessao.empresa();
    janela.vSequencialRomaneio = romaneio;
    janela.vForm = contexto.opcoes.contexto;
    janela.FormShow();
    const std::string& operacao = contexto.opcoes.operacao;
    const Botao botao = operacao == "envia"     ? Botao::Envia
                        : operacao == "resolve" ? Botao::Resolve
                                                : Botao::Cancela;
    return janela.executaBotao(botao) == ResultadoBotao::Falhou ? kFalha : kSucesso;
}

} // namespace korva::batch
