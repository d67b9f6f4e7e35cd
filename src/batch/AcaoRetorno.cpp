// retorno [FILE]: "Processar Retorno" through the importer of the company's layout: the file of
// a file layout, under layout 2 the routes of the period from the Visilog web service, under
// layout 4 the routes Ravex planned (the trip monitoring window's return processing).
#include "Acoes.h"
#include "FormatSettings.h"
#include "Formatos.h"
#include "route_import/ImportacaoPathFindRotas.h"
#include "route_import/ImportacaoRoadnetRotas.h"
#include "route_import/ImportacaoVisilogRotas.h"
#include "route_import/RetornoRoteirizador.h"
#include "trip_monitoring/MonitoramentoViagens.h"

namespace korva::batch {
namespace {

using route_import::ImportacaoRetorno;

// The outcome of an importer: the return's id, or the inconsistencies of a refused run.
int resultado(ContextoAcao& contexto, double codigo, const db::Query& inconsistencias) {
    if (codigo > 0) {
        Tabela retorno;
        retorno.colunas = {{"ID_RETORNO_ROTEIRIZADOR", "Retorno", Exibicao::Numero}};
        retorno.linhas = {{codigo}};
        imprimir(retorno, contexto.opcoes.formato, contexto.saida);
        return kSucesso;
    }
    if (codigo == route_import::kResultadoInconsistente)
        imprimir(tabelaDe(inconsistencias, {{"SEQUENCIAL_PEDIDO", "Pedido", Exibicao::Numero},
                                            {"PLACA", "Placa"},
                                            {"DESCRICAO_INCONSISTENCIA", "Mensagem"}}),
                 contexto.opcoes.formato, contexto.saida);
    return kFalha;
}

// Layout 2: the routes of the session's period from the Visilog web service, as the window
// sends its dates.
int retornoVisilog(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    const auto rotas = route_import::rotasVisilogDoPeriodo(sessao.listas().Q_Parametros,
                                                           dateToStr(sessao.dataInicial()),
                                                           dateToStr(sessao.dataFinal()));
    using Situacao = route_import::RotasVisilog::Situacao;
    if (rotas.situacao != Situacao::Rotas)
        return rotas.situacao == Situacao::SemRotas ? kSucesso : kFalha;
    route_import::ImportacaoVisilogRotas importador(sessao.database(), sessao.progresso());
    const double codigo = importador.processaRetorno(rotas.json, sessao.empresa());
    return resultado(contexto, codigo, importador.qryInconsistencias);
}

} // namespace

int acaoRetorno(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    if (!dialogs().question(route_import::kPerguntaProcessarRetorno))
        return kSucesso;
    const auto parametros = route_import::ParametrosRetorno::ler(sessao.listas().Q_Parametros);
    const ImportacaoRetorno importacao = route_import::importacaoDoLayout(parametros);
    switch (importacao) {
    case ImportacaoRetorno::PathFind:
    case ImportacaoRetorno::PathFind14_6:
    case ImportacaoRetorno::Roadnet:
        break;
    case ImportacaoRetorno::Nenhuma:
        contexto.erros << "korva-rotas: layout " << sessao.layout() << " of company "
                       << sessao.empresa() << " has no return import\n";
        return kFalha;
    case ImportacaoRetorno::Visilog:
        if (!contexto.opcoes.arquivo.empty()) {
            contexto.erros << "korva-rotas: layout 2 takes its routes from the Visilog web "
                              "service; give no FILE\n";
            return kUsoInvalido;
        }
        return retornoVisilog(contexto);
    case ImportacaoRetorno::Ravex:
        if (!contexto.opcoes.arquivo.empty()) {
            contexto.erros << "korva-rotas: layout 4 takes its routes from Ravex; give no FILE\n";
            return kUsoInvalido;
        }
        // The monitoring window's "Processa Retorno": the routes of its one-day window.
        return operacaoRavex(contexto, [](trip_monitoring::MonitoramentoViagens& janela) {
            return janela.executaBotao(trip_monitoring::Botao::ProcessaRetorno) !=
                   trip_monitoring::ResultadoBotao::Falhou;
        });
    }
    if (contexto.opcoes.arquivo.empty()) {
        contexto.erros << "korva-rotas: retorno needs the route FILE under layout "
                       << sessao.layout() << "\n";
        return kUsoInvalido;
    }
    // The window's file dialog; here the file of the command line.
    contexto.dialogos.setArquivoAbrir(contexto.opcoes.arquivo);
    const auto arquivo = dialogs().openFileName(route_import::kTituloArquivoRetorno,
                                                route_import::kFiltroArquivoRetorno);
    if (!arquivo)
        return kSucesso;
    if (importacao == ImportacaoRetorno::Roadnet) {
        route_import::ImportacaoRoadnetRotas importador(sessao.database(), sessao.progresso());
        const double codigo = route_import::processaRetornoRoadnet(importador, parametros, *arquivo,
                                                                   sessao.empresa());
        return resultado(contexto, codigo, importador.qryInconsistencias);
    }
    route_import::ImportacaoPathFindRotas importador(sessao.database(), sessao.progresso());
    const double codigo =
        route_import::processaRetornoPathFind(importador, parametros, *arquivo, sessao.empresa());
    return resultado(contexto, codigo, importador.qryInconsistencias);
}

} // namespace korva::batch
