// korva-rotas: the routing window's actions on a database without a person and without a
// display (see OpcoesRotas.cpp for the usage, or run it with --help).
#include "Acoes.h"
#include "DialogosLinha.h"
#include "ErrorTranslation.h"
#include "MemoriaProcesso.h"
#include "OpcoesRotas.h"
#include "SessaoRotas.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <exception>
#include <iostream>
#include <memory>

namespace {

using namespace korva::batch;

int acao(ContextoAcao& contexto) {
    switch (contexto.opcoes.acao) {
    case Acao::Listar:
        return acaoListar(contexto);
    case Acao::Gerar:
        return acaoGerar(contexto);
    case Acao::Retorno:
        return acaoRetorno(contexto);
    case Acao::Desfazer:
        return acaoDesfazer(contexto);
    case Acao::Detalhes:
        return acaoDetalhes(contexto);
    case Acao::CrossDocking:
        return acaoCrossDocking(contexto);
    case Acao::CargaInicial:
        return acaoCargaInicial(contexto);
    case Acao::Monitoramento:
        return acaoMonitoramento(contexto);
    case Acao::Enviar:
        return acaoEnviar(contexto);
    }
    return kUsoInvalido;
}

int executar(const OpcoesRotas& opcoes, DialogosLinha& dialogos) {
    SessaoRotas sessao(opcoes);
    ContextoAcao contexto{opcoes, sessao, dialogos, std::cout, std::cerr};
    try {
        return acao(contexto);
    } catch (const std::exception& erro) {
        // What the window's error dialog shows: the ERP's wording of the database's message,
        // and the raw text it keeps for "Copiar informações técnicas".
        const std::string texto = korva::TraduzMensagem(sessao.database(), erro.what());
        dialogos.message(korva::MessageKind::Error, texto);
        if (texto != erro.what())
            std::cerr << "korva-rotas: mensagem técnica: " << umaLinha(erro.what()) << '\n';
        return kFalha;
    }
}

} // namespace

int main(int argc, char** argv) {
    preparaMemoriaProcesso();
    OpcoesRotas opcoes;
    try {
        opcoes = lerOpcoesRotas(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsoInvalido& erro) {
        std::cerr << "korva-rotas: " << erro.what() << " (korva-rotas --help mostra o uso)\n";
        return kUsoInvalido;
    }
    if (opcoes.ajuda) {
        std::cout << kAjudaRotas;
        return kSucesso;
    }
    // The web-service clients (tax registry) wait for their answers in a local event loop. The
    // pictures of --picture draw text, which needs a GUI application: on the offscreen platform
    // unless another one is named, as korva-rotas never shows a window.
    std::unique_ptr<QCoreApplication> aplicacao;
    if (opcoes.pastaImagens.empty()) {
        aplicacao = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        aplicacao = std::make_unique<QGuiApplication>(argc, argv);
    }

    auto servico = std::make_unique<DialogosLinha>(std::cerr, !opcoes.responderNao);
    DialogosLinha& dialogos = *servico;
    auto anterior = korva::setDialogs(std::move(servico));
    int codigo = kFalha;
    try {
        codigo = executar(opcoes, dialogos);
    } catch (const std::exception& erro) {
        // The database could not be opened or the company is not the user's.
        dialogos.message(korva::MessageKind::Error, erro.what());
    }
    if (dialogos.mostrouErro() && codigo == kSucesso)
        codigo = kFalha;
    std::cout.flush();
    korva::setDialogs(std::move(anterior));
    return codigo;
}
