// gerar pendentes|enviados: "Gerar" on the page: the tax-registry check of the ticked pending
// orders' clients, then the export run (or the re-export of ticked sent orders).
#include "Acoes.h"
#include "Formatos.h"
#include "registry_lookups/ConsultaClienteSefaz.h"
#include "registry_lookups/U_SEFAZ.h"
#include "routing_export/ExportacaoRemessa.h"
#include "routing_export/Selecao.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace korva::batch {

// Turns the selection from the command line into ticks on an open list, for several actions. Named
// keys are all or nothing: if one is not in the list, no row is ticked, the missing keys are
// printed and the result is false. acaoGerar builds on this: it opens the list, ticks it, runs the
// Sefaz check for pending orders and then exports or re-exports, with an aborted run ending in
// kFalha.
bool selecionarLinhas(ContextoAcao& contexto, db::Query& lista, const char* campoChave,
                      const char* nomeLista) {
    const int coluna = lista.fieldByName(campoChave).index();
    std::vector<int> linhas;
    if (contexto.opcoes.todos) {
        for (int i = 0; i < lista.recordCount(); ++i)
            linhas.push_back(i);
    } else {
        // Holds the keys not found yet. The set merges duplicates and keeps the missing keys in
        // ascending order for the message. For 15, 12, 12 and 99 against a list with 12 and 15,
        // two rows are taken and 99 is left over.
        std::set<double> faltando(contexto.opcoes.selecionados.begin(),
                                  contexto.opcoes.selecionados.end());
        for (int i = 0; i < lista.recordCount(); ++i) {
            const auto chave = lista.value(i, coluna).number();
            if (chave && faltando.count(*chave)) {
                linhas.push_back(i);
                // Once erased, a key no longer matches, so only the first row with that key is
                // ticked.
                faltando.erase(*chave);
            }
        }
        if (!faltando.empty()) {
            contexto.erros << "korva-rotas: fora da lista " << nomeLista << ":";
            for (const double chave : faltando)
                contexto.erros << ' ' << static_cast<long long>(chave);
            contexto.erros << "; nada foi feito\n";
            return false;
        }
    }
    // When all rows are requested, an empty list arrives here with no positions and still returns
    // true; a caller that needs at least one row has to check for it.
    routing_export::applySelection(lista, linhas, routing_export::SelectionAction::Selecionar);
    return true;
}

namespace {

void consultarSefaz(ContextoAcao& contexto, db::Query& pedidos) {
    // When no order needs the check, nothing is printed, not even an empty table.
    if (!registry::ConsultaClienteSefaz::PrecisaConsulta(pedidos))
        return;
    db::Database& database = contexto.sessao.database();
    registry::TF_SEFAZ sefaz(database);
    registry::ConsultaClienteSefaz consulta(database, sefaz);
    Tabela resultado;
    // The order of these titles must match the order of the cells that the callback below puts in
    // each row.
    resultado.colunas = {{"PEDIDO", "Pedido", Exibicao::Numero},
                         {"CLIENTE", "Cliente"},
                         {"SITUACAO", "Situação Sefaz"},
                         {"BLOQUEADO", "Bloqueado"}};
    consulta.consultarDadosSefaz(pedidos, contexto.sessao.progresso(),
                                 [&](const registry::ResultadoConsulta& linha) {
                                     resultado.linhas.push_back({linha.PEDIDO, linha.CLIENTE,
                                                                 linha.SITUACAO, linha.BLOQUEADO});
                                 });
    imprimir(resultado, contexto.opcoes.formato, contexto.saida);
}

} // namespace

int acaoGerar(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    if (sessao.layout() == 4) {
        contexto.erros << "korva-rotas: no layout 4 (Ravex 2.0) o \"Enviar\" entrega os pedidos à "
                          "janela de monitoramento de viagens: use korva-rotas enviar\n";
        return kFalha;
    }
    const auto lista = listaPeloNome(contexto.opcoes.lista);
    // Decides both whether the Sefaz check runs and which export is used; every list other than
    // the pending one takes the re-export path.
    const bool pendentes = lista == routing_export::OrderList::Pendentes;
    sessao.listas().openOrderList(lista, sessao.empresa(), sessao.dataInicial(),
                                  sessao.dataFinal());
    db::Query& pedidos = sessao.listas().orderQuery(lista);
    if (!selecionarLinhas(contexto, pedidos, "SEQUENCIAL_PEDIDO", contexto.opcoes.lista.c_str()))
        return kFalha;

    // Has to come after the ticking, because the check receives the ticked query, and before the
    // export of the same orders.
    if (pendentes)
        consultarSefaz(contexto, pedidos);

    routing_export::ContextoRemessa remessa{sessao.database(), sessao.progresso()};
    routing_export::ConsultasRemessa consultas(sessao.database());
    routing_export::ExportacaoRemessa exportacao(remessa, consultas);
    const auto parametros =
        routing_export::ParametrosRemessa::ler(sessao.listas().Q_Parametros, sessao.empresa());
    // Covers every row of the list, ticked or not: three orders give 0, 1, 2. The user's choice
    // travels only in the ticks that selecionarLinhas set on the query.
    std::vector<int> linhas(static_cast<std::size_t>(pedidos.recordCount()));
    std::iota(linhas.begin(), linhas.end(), 0);
    try {
        if (pendentes)
            exportacao.GerarRemessa(parametros, pedidos, linhas);
        else
            exportacao.RegerarRemessa(parametros, pedidos, linhas);
    } catch (const routing_export::ExecucaoAbortada&) {
        return kFalha; // the refusal has been shown
    }
    return kSucesso;
}

} // namespace korva::batch
