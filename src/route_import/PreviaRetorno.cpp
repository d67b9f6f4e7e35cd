/*
 * Holds the preview of a return: its loads, their orders and the data for their maps. While the
 * return is processed, anotaRomaneio records each load with its route and plate, and
 * esqueceRomaneio takes one back. le then queries those loads, completes the rows in memory from
 * the recorded notes and reads the orders and maps. The remaining methods answer from the open
 * queries, so they depend on le, and limpa must come before another return because the notes
 * accumulate.
 */
#include "PreviaRetorno.h"

#include "CapacidadeCarga.h"
#include "RotinasBanco.h"

#include <algorithm>
#include <cmath>

namespace korva::route_import {
namespace {

// Built on first use: the weight formulas are constants of other files.
const std::string& sqlRomaneios() {
    static const std::string sql =
        "SELECT RO.SEQUENCIAL_ROMANEIO, NULL ROTA, E.NUMERO_PLACA, M.DESCRICAO MODELO,"
        " (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO ="
        " RO.SEQUENCIAL_ROMANEIO) QUANTIDADE_PEDIDOS, " +
        pesoDoRomaneio("RO.SEQUENCIAL_ROMANEIO") + " PESO, " +
        volumeDoRomaneio("RO.SEQUENCIAL_ROMANEIO") +
        " VOLUME,"
        " (SELECT NVL(SUM(P.VALOR), 0) FROM KORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO ="
        " RO.SEQUENCIAL_ROMANEIO) VALOR, RO.KM_FINAL DISTANCIA, RO.VALOR_PEDAGIO PEDAGIO,"
        " TF.CAPACIDADE_KG, TF.CAPACIDADE_M3, NULL CAPACIDADE_EXCEDIDA"
        " FROM KORVA_VEN.ROMANEIO RO, KORVA_FRO.EQUIPAMENTO E, KORVA_FRO.MODELO M,"
        " KORVA_FRO.TIPO_FROTA TF"
        " WHERE RO.SEQUENCIAL_ROMANEIO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)"
        " AND RO.CODIGO_VEICULO = E.CODIGO_EQUIPAMENTO (+) AND E.CODIGO_MODELO = M.CODIGO_MODELO "
        "(+)"
        " AND E.CODIGO_TIPO = TF.CODIGO_TIPO (+)"
        " ORDER BY RO.SEQUENCIAL_ROMANEIO";
    // ROTA is selected as NULL only to give the rows a column that le can fill locally with the
    // recorded route.
    return sql;
}

const std::string& sqlPedidos() {
    static const std::string sql =
        "SELECT P.SEQUENCIAL_ROMANEIO, RP.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO, "
        "C.RAZAO_SOCIAL, " +
        pesoDoPedido("P.SEQUENCIAL_PEDIDO") +
        " PESO, P.VALOR"
        " FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C"
        " WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"
        " AND P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO AND C.CODIGO_CLIENTE (+) = "
        "P.CODIGO_CLIENTE"
        " ORDER BY P.SEQUENCIAL_ROMANEIO, RP.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO";
    // le depends on the sort by load first: its renumbering takes consecutive rows of one load as
    // a group.
    return sql;
}

} // namespace

PreviaRetorno::PreviaRetorno(db::Database& database)
    : qryRomaneios(database, sqlRomaneios()), qryPedidos(database, sqlPedidos()), mapas(database),
      database_(database) {}

void PreviaRetorno::limpa() {
    rotas_.clear();
    // The refusal belongs to one run, so it is reset with the notes and the queries.
    recusada = false;
    qryRomaneios.close();
    qryPedidos.close();
    mapas.limpa();
}

void PreviaRetorno::anotaRomaneio(double romaneio, std::string rota, std::string placa) {
    rotas_.push_back({romaneio, std::move(rota), std::move(placa)});
}

void PreviaRetorno::esqueceRomaneio(double romaneio) {
    // Removes every note of that load, should it have been recorded more than once.
    std::erase_if(rotas_, [romaneio](const Rota& rota) { return rota.romaneio == romaneio; });
}

void PreviaRetorno::le(double idRetorno, bool numeraOrdem) {
    // The load query takes its numbers from KORVA.CLAUSULA_IN under key 2, so the list is replaced
    // before the query opens. The same key is written in the SQL and must change together with it.
    ExcluiClausulaIn(database_, 2);
    for (const auto& rota : rotas_)
        InsereClausulaIn(database_, 2, Variant(rota.romaneio));
    // Closed first so that open runs the statement again over the new list.
    qryRomaneios.close();
    qryRomaneios.open();
    const int colunaRomaneio = qryRomaneios.fieldByName("SEQUENCIAL_ROMANEIO").index();
    const int colunaRota = qryRomaneios.fieldByName("ROTA").index();
    const int colunaPlaca = qryRomaneios.fieldByName("NUMERO_PLACA").index();
    for (int linha = 0; linha < qryRomaneios.recordCount(); ++linha) {
        const double romaneio = qryRomaneios.value(linha, colunaRomaneio).number().value_or(0);
        // If a load was noted twice, the first note gives its route and plate.
        const auto rota = std::find_if(rotas_.begin(), rotas_.end(), [romaneio](const Rota& r) {
            return r.romaneio == romaneio;
        });
        if (rota == rotas_.end())
            continue;
        qryRomaneios.setLocalValue(linha, colunaRota, Variant(rota->nome));
        // The registered vehicle's plate wins; the one noted from the return is shown only when
        // the load has no plate of its own.
        if (qryRomaneios.value(linha, colunaPlaca).isNull() && !rota->placa.empty())
            qryRomaneios.setLocalValue(linha, colunaPlaca, Variant(rota->placa));
    }
    marcaCapacidadeExcedida(qryRomaneios);
    qryRomaneios.first();

    qryPedidos.close();
    qryPedidos.setFloat("ID_RETORNO_ROTEIRIZADOR", idRetorno);
    qryPedidos.open();
    // On request the stored loading order is replaced, in the rows only, by a count from 1 within
    // each load: rows of loads 7, 7 and 9 are shown as 1, 2 and 1.
    if (numeraOrdem) {
        const int colunaPedidoRomaneio = qryPedidos.fieldByName("SEQUENCIAL_ROMANEIO").index();
        const int colunaOrdem = qryPedidos.fieldByName("ORDEM_CARREGAMENTO").index();
        std::optional<double> anterior;
        int ordem = 0;
        for (int linha = 0; linha < qryPedidos.recordCount(); ++linha) {
            const auto romaneio = qryPedidos.value(linha, colunaPedidoRomaneio).number();
            // Both sides are optionals, so consecutive rows without a load also count as one
            // group. ordem starts at 0, which gives 1 even if the very first row has no load and
            // equals the empty anterior.
            ordem = romaneio == anterior ? ordem + 1 : 1;
            anterior = romaneio;
            qryPedidos.setLocalValue(linha, colunaOrdem, Variant(ordem));
        }
    }
    qryPedidos.first();
    // The maps are read in the same call, so they show the loads in the same state as the two
    // lists.
    mapas.le(idRetorno);
}

MapaRomaneio PreviaRetorno::mapaDoRomaneio(int linha) const {
    const double romaneio =
        qryRomaneios.value(linha, qryRomaneios.fieldByName("SEQUENCIAL_ROMANEIO").index())
            .number()
            .value_or(0);
    const Variant& rota = qryRomaneios.value(linha, qryRomaneios.fieldByName("ROTA").index());
    const Variant& placa =
        qryRomaneios.value(linha, qryRomaneios.fieldByName("NUMERO_PLACA").index());
    // The route is null in a row that matched no note; the title then falls back to the load's
    // number.
    const std::string nome = rota.type() == Variant::Type::String ? rota.get<std::string>() : "";
    // llround drops the decimals that std::to_string would print for a double: "Romaneio 1234",
    // not "Romaneio 1234.000000".
    std::string titulo =
        nome.empty() ? "Romaneio " + std::to_string(std::llround(romaneio)) : "Rota " + nome;
    // Gives a title such as "Rota 12 – ABC1234"; without a plate the dash is left out too.
    if (placa.type() == Variant::Type::String && !placa.get<std::string>().empty())
        titulo += " – " + placa.get<std::string>();
    // The stops follow the order list as previewed, not the loading order in which mapas read
    // them.
    return mapas.mapa(romaneio, pedidosDaLista(qryPedidos, romaneio), std::move(titulo));
}

// Returns row positions in qryPedidos, not order numbers, unlike the method of the same name in
// LeituraMapasRetorno.
std::vector<int> PreviaRetorno::pedidosDoRomaneio(double romaneio) const {
    std::vector<int> linhas;
    if (!qryPedidos.active())
        return linhas;
    const int coluna = qryPedidos.fieldByName("SEQUENCIAL_ROMANEIO").index();
    for (int linha = 0; linha < qryPedidos.recordCount(); ++linha)
        if (qryPedidos.value(linha, coluna).number() == romaneio)
            linhas.push_back(linha);
    return linhas;
}

bool PreviaRetorno::excedeCapacidade() const {
    if (!qryRomaneios.active())
        return false;
    const int coluna = qryRomaneios.fieldByName(kCapacidadeExcedida).index();
    // One marked load is enough. The test is for null alone, so whatever value the mark holds
    // counts.
    for (int linha = 0; linha < qryRomaneios.recordCount(); ++linha)
        if (!qryRomaneios.value(linha, coluna).isNull())
            return true;
    return false;
}

} // namespace korva::route_import
