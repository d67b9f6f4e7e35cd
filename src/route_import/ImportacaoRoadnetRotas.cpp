/*
 * Imports a file of one delivery per line, creating loads as the route number changes and
 * attaching the orders to them. processaRetorno clears the key lists, tries the file and hands
 * over to the base class's importaArquivo, which reaches leLinhas with the lines. The current load
 * and its vehicle carry over from line to line, so the lines of a route must stand together to end
 * up in one load.
 */
#include "ImportacaoRoadnetRotas.h"

#include "ArquivoRetorno.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "LeitorLinhas.h"
#include "LeitorRoadnet.h"
#include "LimitesCampos.h"
#include "RotinasBanco.h"

namespace korva::route_import {
namespace {

// Hyphens and every blank removed on both sides.
constexpr std::string_view kCondicaoPlaca =
    "REPLACE(REPLACE(TRIM(E.NUMERO_PLACA),'-', ''),' ','') = "
    "REPLACE(REPLACE(TRIM(:placa),'-', ''),' ','')";

} // namespace

ImportacaoRoadnetRotas::ImportacaoRoadnetRotas(db::Database& database, ProgressSink& progress)
    : ImportadorRotas(database, progress) {
    defineColunasPedido({"ROTA_MONITORAMENTO_ID", "ROTA_MONITORAMENTO_CODIGO",
                         "ROTA_MONITORAMENTO_POI", "ORDEM_CARREGAMENTO", "ORDEM_ENTREGA"},
                        {});
}

std::string_view ImportacaoRoadnetRotas::condicaoPlaca() const {
    return kCondicaoPlaca;
}

double ImportacaoRoadnetRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    ExcluiClausulaIn(database_, 1);
    ExcluiClausulaIn(database_, 2);
    // Read once before the import: a file that cannot be read raises its error to the caller.
    leArquivoRetorno(caminho);
    return importaArquivo(caminho, codigo_empresa);
}

void ImportacaoRoadnetRotas::leLinhas(const std::vector<std::string_view>& linhas) {
    // Starts at 0, so a leading line with route 0 is no change and creates no load.
    double rotaAnterior = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        LinhaRoadnet linha;
        try {
            linha = lerLinhaRoadnet(linhas[i]);
        } catch (const ErroCampo& erro) {
            throw Error(mensagemCampo(i + 1, erro));
        }
        // The values are checked against their limits before the line creates a load or attaches
        // an order, so a bad value is reported with its line number.
        conferePlaca(linha.placa, i + 1);
        confereDistancia(linha.distancia, i + 1);
        confereOrdem(linha.sequencia, i + 1);
        conferePedido(linha.pedido, i + 1);
        // Compared with the line before only: routes 5, 5, 8, 5 create three loads. The load takes
        // its distance and plate from its first line.
        if (linha.rota != rotaAnterior) {
            novoRomaneio();
            vRota = floatToStr(linha.rota);
            vPlacaRota = linha.placa;
            criaRomaneio(linha.distancia, 0,
                         codigoVeiculo(linha.placa, vCodigoEmpresa, vSequencialRomaneio));
        }
        // Set before the checks that skip a line; otherwise a refused first delivery would make
        // the next line open the same route again.
        rotaAnterior = linha.rota;
        progress_.setPosition(static_cast<int>(i + 1));
        progress_.processEvents();

        if (pedidoRecusado(linha.placa, vCodigoEmpresa, linha.pedido, vSequencialRomaneio)) {
            ++vInconsistencias;
            continue;
        }
        // Lines before the first route number other than 0 have no load to read a vehicle from.
        if (vSequencialRomaneio == 0)
            throw Error("Linha " + std::to_string(i + 1) +
                        ": nenhum romaneio foi criado para a rota 0.");
        // The order had no objection of its own but its load has no vehicle, so it is counted and
        // left unattached.
        if (vCodigoVeiculo <= 0) {
            ++vInconsistencias;
            continue;
        }
        vinculaPedido(linha.placa, linha.sequencia, linha.pedido,
                      {{"ORDEM_CARREGAMENTO", Variant(linha.sequencia)},
                       {"ORDEM_ENTREGA", Variant(linha.sequencia)}});
    }
}

} // namespace korva::route_import
