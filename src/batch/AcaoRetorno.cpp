// retorno [FILE]: "Processar Retorno" through the importer of the company's layout: the file of
// a file layout, under layout 2 the routes of the period from the Visilog web service, under
// layout 4 the routes Ravex planned (the trip monitoring window's return processing). With
// --preview the importer runs in preview mode: the loads it would create, their orders and the
// inconsistencies are printed and nothing is written (with --picture, the picture of each load
// as a PNG file).
#include "Acoes.h"
#include "FormatSettings.h"
#include "Formatos.h"
#include "ImagensRomaneios.h"
#include "route_import/ImportacaoPathFindRotas.h"
#include "route_import/ImportacaoRoadnetRotas.h"
#include "route_import/ImportacaoVisilogRotas.h"
#include "route_import/RetornoRoteirizador.h"
#include "trip_monitoring/MonitoramentoViagens.h"

namespace korva::batch {
namespace {

using route_import::ImportacaoRetorno;

// Exit code of a preview whose import would be refused (or could not run at all).
constexpr int kPreviaRecusada = 2;

const std::vector<Coluna> kColunasInconsistencias = {
    {"SEQUENCIAL_PEDIDO", "Pedido", Exibicao::Numero},
    {"PLACA", "Placa"},
    {"DESCRICAO_INCONSISTENCIA", "Mensagem"}};

const std::vector<Coluna> kColunasRomaneiosPrevia = {
    {"SEQUENCIAL_ROMANEIO", "Romaneio", Exibicao::Numero},
    {"ROTA", "Rota"},
    {"NUMERO_PLACA", "Placa"},
    {"MODELO", "Modelo"},
    {"QUANTIDADE_PEDIDOS", "Pedidos", Exibicao::Numero},
    {"PESO", "Peso (kg)", Exibicao::Peso},
    {"VOLUME", "Volume (m³)", Exibicao::Peso},
    {"VALOR", "Valor", Exibicao::Peso},
    {"DISTANCIA", "Distância (km)", Exibicao::Peso},
    {"PEDAGIO", "Pedágio", Exibicao::Peso},
    {"CAPACIDADE_KG", "Capacidade (kg)", Exibicao::Peso},
    {"CAPACIDADE_M3", "Capacidade (m³)", Exibicao::Peso},
    {"CAPACIDADE_EXCEDIDA", "Capacidade excedida"}};

const std::vector<Coluna> kColunasPedidosPrevia = {
    {"SEQUENCIAL_ROMANEIO", "Romaneio", Exibicao::Numero},
    {"ORDEM_CARREGAMENTO", "Ordem", Exibicao::Numero},
    {"SEQUENCIAL_PEDIDO", "Pedido", Exibicao::Numero},
    {"RAZAO_SOCIAL", "Cliente"},
    {"PESO", "Peso (kg)", Exibicao::Peso},
    {"VALOR", "Valor", Exibicao::Peso}};

// The preview of an importer run in preview mode. Table: the loads, their orders and the
// inconsistencies, one table after the other; CSV: the same three blocks, each with its header
// line, separated by an empty line; JSON: {"importacaoRecusada", "pedidosRecusados",
// "romaneios" (each with its "PEDIDOS"), "inconsistencias"}. Exit 0, or 2 when the import would
// fail: a file import refused as a whole, or a web-service import that keeps its valid orders
// and refuses the others (the import itself then ends with its inconsistencies, exit 1).
int resultadoPrevia(ContextoAcao& contexto, double codigo,
                    const route_import::ImportadorRotas& importador) {
    if (codigo == route_import::kResultadoFalha)
        return kPreviaRecusada; // refused or failed: the message has been shown
    const auto& previa = importador.previa();
    // Inconsistencies that do not refuse the whole run refuse their orders.
    const bool recusaPedidos = !previa.recusada && codigo == route_import::kResultadoInconsistente;
    const Tabela romaneios = tabelaDe(previa.qryRomaneios, kColunasRomaneiosPrevia);
    const Tabela pedidos = tabelaDe(previa.qryPedidos, kColunasPedidosPrevia);
    Tabela inconsistencias{kColunasInconsistencias, {}};
    if (importador.qryInconsistencias.active())
        inconsistencias = tabelaDe(importador.qryInconsistencias, kColunasInconsistencias);
    switch (contexto.opcoes.formato) {
    case Formato::Tabela:
    case Formato::Csv:
        imprimir(romaneios, contexto.opcoes.formato, contexto.saida);
        contexto.saida << '\n';
        imprimir(pedidos, contexto.opcoes.formato, contexto.saida);
        contexto.saida << '\n';
        imprimir(inconsistencias, contexto.opcoes.formato, contexto.saida);
        break;
    case Formato::Json: {
        nlohmann::ordered_json documento;
        documento["importacaoRecusada"] = previa.recusada;
        documento["pedidosRecusados"] = recusaPedidos;
        documento["romaneios"] = nlohmann::ordered_json::array();
        for (std::size_t r = 0; r < romaneios.linhas.size(); ++r) {
            auto objeto = objetoJson(romaneios, r);
            objeto["PEDIDOS"] = nlohmann::ordered_json::array();
            for (std::size_t p = 0; p < pedidos.linhas.size(); ++p)
                if (pedidos.linhas[p][0].number() == romaneios.linhas[r][0].number())
                    objeto["PEDIDOS"].push_back(objetoJson(pedidos, p));
            documento["romaneios"].push_back(std::move(objeto));
        }
        documento["inconsistencias"] = arrayJson(inconsistencias);
        contexto.saida << documento.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                       << '\n';
        break;
    }
    }
    if (previa.recusada) {
        contexto.erros << "korva-rotas: a importação deste retorno seria recusada: nada dele "
                          "seria gravado\n";
        return kPreviaRecusada;
    }
    if (recusaPedidos) {
        contexto.erros << "korva-rotas: a importação deste retorno recusaria os pedidos com "
                          "inconsistência e gravaria os demais\n";
        return kPreviaRecusada;
    }
    return kSucesso;
}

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
        imprimir(tabelaDe(inconsistencias, kColunasInconsistencias), contexto.opcoes.formato,
                 contexto.saida);
    return kFalha;
}

// --picture: the picture of each load of the preview, named by its route.
int imagensPrevia(ContextoAcao& contexto, const route_import::PreviaRetorno& previa) {
    std::vector<ImagemRomaneio> imagens;
    const db::Query& romaneios = previa.qryRomaneios;
    const int colunaRota = romaneios.fieldByName("ROTA").index();
    for (int linha = 0; linha < romaneios.recordCount(); ++linha) {
        const Variant& rota = romaneios.value(linha, colunaRota);
        imagens.push_back({previa.mapaDoRomaneio(linha),
                           rota.type() == Variant::Type::String ? rota.get<std::string>() : ""});
    }
    return gravaImagensRomaneios(contexto, imagens);
}

// The outcome of an importer run, or its preview.
int resultadoImportador(ContextoAcao& contexto, double codigo,
                        const route_import::ImportadorRotas& importador) {
    if (importador.modoPrevia()) {
        const int saida = resultadoPrevia(contexto, codigo, importador);
        if (contexto.opcoes.pastaImagens.empty() || codigo == route_import::kResultadoFalha)
            return saida;
        const int imagens = imagensPrevia(contexto, importador.previa());
        return saida == kSucesso ? imagens : saida;
    }
    return resultado(contexto, codigo, importador.qryInconsistencias);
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
    importador.defineModoPrevia(contexto.opcoes.previa);
    const double codigo = importador.processaRetorno(rotas.json, sessao.empresa());
    return resultadoImportador(contexto, codigo, importador);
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
        contexto.erros << "korva-rotas: o layout " << sessao.layout() << " da empresa "
                       << sessao.empresa() << " não tem importação de retorno\n";
        return kFalha;
    case ImportacaoRetorno::Visilog:
        if (!contexto.opcoes.arquivo.empty()) {
            contexto.erros << "korva-rotas: o layout 2 busca as rotas no serviço web Visilog; "
                              "não informe ARQUIVO\n";
            return kUsoInvalido;
        }
        return retornoVisilog(contexto);
    case ImportacaoRetorno::Ravex:
        if (contexto.opcoes.previa) {
            contexto.erros << "korva-rotas: o layout 4 importa as rotas Ravex rota a rota; "
                              "não tem prévia\n";
            return kUsoInvalido;
        }
        if (!contexto.opcoes.arquivo.empty()) {
            contexto.erros
                << "korva-rotas: o layout 4 busca as rotas na Ravex; não informe ARQUIVO\n";
            return kUsoInvalido;
        }
        // The monitoring window's "Processa Retorno": the routes of its one-day window.
        return operacaoRavex(contexto, [](trip_monitoring::MonitoramentoViagens& janela) {
            return janela.executaBotao(trip_monitoring::Botao::ProcessaRetorno) !=
                   trip_monitoring::ResultadoBotao::Falhou;
        });
    }
    if (contexto.opcoes.arquivo.empty()) {
        contexto.erros << "korva-rotas: retorno precisa do ARQUIVO de rotas no layout "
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
        importador.defineModoPrevia(contexto.opcoes.previa);
        const double codigo = route_import::processaRetornoRoadnet(importador, parametros, *arquivo,
                                                                   sessao.empresa());
        return resultadoImportador(contexto, codigo, importador);
    }
    route_import::ImportacaoPathFindRotas importador(sessao.database(), sessao.progresso());
    importador.defineModoPrevia(contexto.opcoes.previa);
    const double codigo =
        route_import::processaRetornoPathFind(importador, parametros, *arquivo, sessao.empresa());
    return resultadoImportador(contexto, codigo, importador);
}

} // namespace korva::batch
