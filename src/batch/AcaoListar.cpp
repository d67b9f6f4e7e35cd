// list pendentes|inconsistentes|enviados|roteirizados: the window's lists with its columns.
#include "Acoes.h"
#include "Formatos.h"

namespace korva::batch {
namespace {

using routing_export::OrderList;

// Prints one of the window's lists: the word from the command line becomes an OrderList, and that
// value selects the query to open, the query to read and the columns to show. The constants are
// columns that several lists share with the same title and format, so a change to one reaches each
// list that uses it. Columns belonging to one list, or titled differently between lists, are
// written inside colunasDa.
const Coluna kPedido{"SEQUENCIAL_PEDIDO", "Pedido", Exibicao::Numero};
const Coluna kRomaneio{"SEQUENCIAL_ROMANEIO", "Romaneio", Exibicao::Numero};
const Coluna kNomeFantasia{"NOME_FANTAZIA", "Nome Fantasia"};
const Coluna kBairro{"BAIRRO", "Bairro"};
const Coluna kCidade{"CIDADE", "Cidade"};
const Coluna kVendedor{"REPRESENTANTE", "Vendedor"};
const Coluna kSetor{"DESCRICAO_SETOR_ENTREGA", "Setor Entrega"};
const Coluna kEmissao{"DATA_EMISSAO", "Emissão", Exibicao::Data};
const Coluna kEntrega{"DATA_ENTREGA", "Entrega", Exibicao::Data};
const Coluna kPeso{"TOTAL_PESO", "Peso", Exibicao::Peso};
const Coluna kVolumes{"TOTAL_QTDE", "Volumes", Exibicao::Volumes};

std::vector<Coluna> colunasDa(OrderList lista) {
    switch (lista) {
    case OrderList::Pendentes:
        return {kPedido,
                kRomaneio,
                {"RAZAO_SOCIAL", "Razão Social"},
                kNomeFantasia,
                kBairro,
                kCidade,
                kVendedor,
                kSetor,
                kEmissao,
                kEntrega,
                kPeso,
                kVolumes,
                {"NOME", "Região Venda"}};
    // The pending columns with the reason added in third place, 14 instead of 13; a column added
    // to one of the two lists is not added to the other by itself.
    case OrderList::Inconsistentes:
        return {kPedido,
                kRomaneio,
                {"SITUACAO_SINTEGRA", "Motivo"},
                {"RAZAO_SOCIAL", "Razão Social"},
                kNomeFantasia,
                kBairro,
                kCidade,
                kVendedor,
                kSetor,
                kEmissao,
                kEntrega,
                kPeso,
                kVolumes,
                {"NOME", "Região Venda"}};
    case OrderList::Enviados:
        // RAZAO_SOCIAL is titled "Cliente" here, and the file name takes the last place, where the
        // two lists above have the sales region.
        return {kPedido,       {"RAZAO_SOCIAL", "Cliente"},
                kNomeFantasia, kBairro,
                kCidade,       kVendedor,
                kSetor,        kEmissao,
                kEntrega,      kPeso,
                kVolumes,      {"NOME_ARQUIVO", "Arquivo"}};
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path. Those rows are returns, not orders, so none of the shared columns apply.
    case OrderList::Roteirizados:
        break;
    }
    return {{"ID_RETORNO_ROTEIRIZADOR", "Código", Exibicao::Numero},
            {"DATA_IMPORTACAO", "Data Importação", Exibicao::DataHora},
            {"SITUACAODESC", "Situação"},
            {"NOME_ARQUIVO", "Arquivo"},
            {"INCONSISTENCIAS", "Inconsistências"}};
}

} // namespace

// Any word that is not one of the three tested falls through to Roteirizados without an error, so
// the word has to be checked before it gets here. acaoGerar relies on the same mapping.
OrderList listaPeloNome(const std::string& nome) {
    if (nome == "pendentes")
        return OrderList::Pendentes;
    if (nome == "inconsistentes")
        return OrderList::Inconsistentes;
    if (nome == "enviados")
        return OrderList::Enviados;
    return OrderList::Roteirizados;
}

int acaoListar(ContextoAcao& contexto) {
    SessaoRotas& sessao = contexto.sessao;
    const OrderList lista = listaPeloNome(contexto.opcoes.lista);
    // Returns are opened by a call of their own, but orderQuery hands out the query in both cases.
    // The same list value must go to the opening and to the reading, or a query that was not
    // opened here would be printed.
    if (lista == OrderList::Roteirizados)
        sessao.listas().openRetorno(sessao.empresa(), sessao.dataInicial(), sessao.dataFinal());
    else
        sessao.listas().openOrderList(lista, sessao.empresa(), sessao.dataInicial(),
                                      sessao.dataFinal());
    imprimir(tabelaDe(sessao.listas().orderQuery(lista), colunasDa(lista)), contexto.opcoes.formato,
             contexto.saida);
    // An empty list is a success too: no row count is checked.
    return kSucesso;
}

} // namespace korva::batch
