/*
 * Imports a route file line by line, each line being a load header, a polyline or a delivery. Both
 * public entries go through executa, which resets the state of the run, notes the file version and
 * hands over to the base class's importaArquivo; leLinhas then sorts the lines. The load number,
 * vehicle and plate set by a header stay current until the next one, so the lines below it belong
 * to that load. In version 14.6 the route ids of the deliveries are compared as well, and
 * recusaFinal decides on them once the lines are read.
 */
#include "ImportacaoPathFindRotas.h"

#include "Errors.h"
#include "LeitorLinhas.h"
#include "LimitesCampos.h"
#include "RotinasBanco.h"
#include "dialogs/Dialogs.h"

#include <stdexcept>

namespace korva::route_import {
namespace {

// Hyphens become blanks, outer blanks are ignored.
constexpr std::string_view kCondicaoPlaca =
    "REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = REPLACE(TRIM(:placa),'-', ' ')";

const std::string kAtualizaPolyline =
    "UPDATE KORVA_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = :POLYLINE_ROTEIRIZADOR WHERE "
    "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

const std::string kAtualizarCoordenadas = "select atualizar_coordenadas_cliente from "
                                          "korva_ven.parametros where codigo_empresa = "
                                          ":codigo_empresa";
const std::string kCoordenadasLocalEntrega =
    "UPDATE KORVA_FIN.LOCAL_ENTREGA SET LATITUDE = :LATITUDE, LONGITUDE = :LONGITUDE WHERE "
    "SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA";
const std::string kCoordenadasCliente = "UPDATE KORVA_FIN.CLIENTE SET LATITUDE = :LATITUDE, "
                                        "LONGITUDE = :LONGITUDE WHERE CODIGO_CLIENTE = "
                                        ":CODIGO_CLIENTE";

const std::string kVerificaLancamento = "SELECT * FROM KORVA_FRO.LANCAMENTO_DESPESA WHERE "
                                        "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

constexpr std::size_t kTamanhoCabecalho = 90;

// What line 1 should have been, after the refusal's own text.
std::string esperadoPrimeiraLinha(std::string_view linha) {
    // The size is tested first: a line of 88 characters is reported by its size, and columns 1 to
    // 7 are quoted only when the size is right.
    if (linha.size() != kTamanhoCabecalho)
        return "Linha 1: esperado um cabeçalho HEADER de " + std::to_string(kTamanhoCabecalho) +
               " caracteres; a linha tem " + std::to_string(linha.size()) + ".";
    return "Linha 1: esperado HEADER nas colunas 1 a 7; a linha começa com '" +
           campoTexto(colunas(linha, 1, 7)) + "'.";
}

const std::string kMensagemIdRoute = "Atenção, todos os pedidos devem ter o mesmo idRoute.";

} // namespace

ImportacaoPathFindRotas::ImportacaoPathFindRotas(db::Database& database, ProgressSink& progress)
    : ImportadorRotas(database, progress), Q_VerificaLancamento(database, kVerificaLancamento),
      qryAtualizarCoordenadas_(database, kAtualizarCoordenadas),
      qryCoordenadasLocalEntrega_(database, kCoordenadasLocalEntrega),
      qryCoordenadasCliente_(database, kCoordenadasCliente) {
    // leEntrega depends on these names: it gives values to the three ROTA_MONITORAMENTO columns in
    // version 14.6, and reads SEQUENCIAL_LOCAL_ENTREGA back from qryPedido to choose whose
    // coordinates to update.
    defineColunasPedido(
        {"ROTA_MONITORAMENTO_ID", "ROTA_MONITORAMENTO_CODIGO", "ROTA_MONITORAMENTO_POI"},
        {"SEQUENCIAL_LOCAL_ENTREGA"});
}

ImportacaoPathFindRotas::~ImportacaoPathFindRotas() = default;

std::string_view ImportacaoPathFindRotas::condicaoPlaca() const {
    return kCondicaoPlaca;
}

double ImportacaoPathFindRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    return executa(caminho, codigo_empresa, false);
}

double ImportacaoPathFindRotas::processaRetorno14_6(const std::string& caminho,
                                                    int codigo_empresa) {
    return executa(caminho, codigo_empresa, true);
}

double ImportacaoPathFindRotas::executa(const std::string& caminho, int codigo_empresa,
                                        bool versao14_6) {
    // What one run carries from line to line is reset here, so the same object can import several
    // files. The coordinates parameter is forgotten too, as the next run may be for another
    // company.
    versao14_6_ = versao14_6;
    vPlaca.clear();
    vRotaId.clear();
    vUltimaRotaId.clear();
    rotasLidas_ = 0;
    atualizaCoordenadas_.reset();
    try {
        // A database error while these two key lists are cleared becomes the result of
        // falhaImportacao instead of an exception in the caller.
        ExcluiClausulaIn(database_, 1);
        ExcluiClausulaIn(database_, 2);
    } catch (const std::exception& erro) {
        return falhaImportacao(erro);
    }
    return importaArquivo(caminho, codigo_empresa);
}

void ImportacaoPathFindRotas::leLinhas(const std::vector<std::string_view>& linhas) {
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string_view linha = linhas[i];
        linhaAtual_ = i + 1;
        if (i == 0) {
            if (const auto recusa = recusaPrimeiraLinhaPathFind(linha))
                throw RecusaArquivo(*recusa + "\n" + esperadoPrimeiraLinha(linha));
            vRotaId.clear();
        }
        const bool cabecalho = ehCabecalhoPathFind(linha);
        const bool polyline = ehPolylinePathFind(linha);
        try {
            if (cabecalho)
                leCabecalho(linha);
            if (polyline) {
                // Writes to the load of the last header read. A second polyline line under the
                // same header replaces the first.
                db::Query query(database_, kAtualizaPolyline);
                query.setText("POLYLINE_ROTEIRIZADOR", lerPolylinePathFind(linha));
                query.setFloat("SEQUENCIAL_ROMANEIO", vSequencialRomaneio);
                query.execSql();
            }
            if (!cabecalho && !polyline)
                leEntrega(linha);
        } catch (const ErroCampo& erro) {
            // Adds the line number to a field error. Exceptions of other kinds pass through
            // unchanged.
            throw Error(mensagemCampo(linhaAtual_, erro));
        }
        progress_.setPosition(static_cast<int>(i + 1));
        progress_.processEvents();
    }
}

void ImportacaoPathFindRotas::leCabecalho(std::string_view linha) {
    // Comes before the vehicle lookup and the insert, which both work with the load number in
    // vSequencialRomaneio.
    novoRomaneio();
    const CabecalhoPathFind cabecalho = lerCabecalhoPathFind(linha);
    vPlaca = cabecalho.placa;
    // The file names no route: the preview numbers them in the file's order.
    vRota = std::to_string(++rotasLidas_);
    vPlacaRota = vPlaca;
    criaRomaneio(cabecalho.distancia, cabecalho.pedagio,
                 codigoVeiculo(vPlaca, vCodigoEmpresa, vSequencialRomaneio));

    const double tipoDespesa = idTipoDespesaPedagio.number().value_or(0);
    // Without an expense type, or with a toll of 0, nothing is posted; the load itself has been
    // created either way.
    if (tipoDespesa > 0 && cabecalho.pedagio > 0) {
        const int veiculo = codigoVeiculo(vPlaca, vCodigoEmpresa, vSequencialRomaneio);
        // The server's date without its time serves as both start and end of the trip. The
        // kilometres run from 0 to the header's distance, so a route of 350 km is posted as 0 to
        // 350.
        const DateTime hoje = DataHoraServidor(database_).date();
        lancaDespesaPedagio(vPlaca, vInconsistencias, vSequencialRomaneio, veiculo, vCodigoEmpresa,
                            0, cabecalho.distancia, cabecalho.quantidadeEntregas, cabecalho.pedagio,
                            hoje, hoje);
    }
}

void ImportacaoPathFindRotas::leEntrega(std::string_view linha) {
    const EntregaPathFind entrega =
        versao14_6_ ? lerEntregaPathFind14_6(linha) : lerEntregaPathFind(linha);
    if (versao14_6_) {
        // The first delivery fixes the id for the whole file, since headers do not clear it. The
        // last id is noted before any check, so refused orders count too: ids 7, 7, 9 end as 7 and
        // 9, which recusaFinal refuses.
        if (vRotaId.empty())
            vRotaId = entrega.rotaId;
        vUltimaRotaId = entrega.rotaId;
    }
    // The other fields' widths are within their columns'.
    conferePedido(entrega.pedido, linhaAtual_);
    // A refused order is counted and skipped without an exception, so the lines after it are still
    // checked in the same run.
    if (pedidoRecusado(vPlaca, vCodigoEmpresa, entrega.pedido, vSequencialRomaneio)) {
        ++vInconsistencias;
        return;
    }
    // An order of a load without vehicle, or (14.6) of another route, counts without a row.
    if (vCodigoVeiculo < 1 || (versao14_6_ && entrega.rotaId != vRotaId)) {
        ++vInconsistencias;
        return;
    }

    // Stays empty for the older file version, whose orders get no monitoring values.
    std::vector<std::pair<std::string, Variant>> colunas;
    if (versao14_6_)
        colunas = {{"ROTA_MONITORAMENTO_ID", Variant(vRotaId)},
                   {"ROTA_MONITORAMENTO_CODIGO", Variant(entrega.rotaCodigo)},
                   {"ROTA_MONITORAMENTO_POI", Variant(entrega.pontoInteresse)}};
    vinculaPedido(entrega.placa, entrega.ordemCarregamento, entrega.pedido, colunas);
    // Taken from the order's row in qryPedido, so no other order may be loaded into that query
    // between attaching and this read.
    const Variant localEntrega = qryPedido.fieldByName("SEQUENCIAL_LOCAL_ENTREGA").value();
    atualizaCoordenadas(entrega, localEntrega);
}

void ImportacaoPathFindRotas::atualizaCoordenadas(const EntregaPathFind& entrega,
                                                  const Variant& localEntrega) {
    // A stored false counts as read too, so the parameter is queried once per run. A company
    // without a parameter row, or with a value other than 1, gets no coordinates updated.
    if (!atualizaCoordenadas_) {
        db::Query& parametro = qryAtualizarCoordenadas_;
        parametro.setFloat("codigo_empresa", vCodigoEmpresa);
        parametro.open();
        atualizaCoordenadas_ = parametro.recordCount() > 0 && parametro.field(0).asFloat() == 1;
        parametro.close();
    }
    if (!*atualizaCoordenadas_)
        return;

    // An order with a delivery address changes that address alone: with address 512 its row is
    // updated and the client's stays as it is. Null or 0 falls through to the client.
    const double local = localEntrega.number().value_or(0);
    if (local > 0) {
        db::Query& update = qryCoordenadasLocalEntrega_;
        update.setText("LATITUDE", entrega.latitude);
        update.setText("LONGITUDE", entrega.longitude);
        update.setFloat("SEQUENCIAL_LOCAL_ENTREGA", local);
        update.execSql();
        return;
    }
    // The client's own coordinates; an unknown client code changes no row.
    db::Query& update = qryCoordenadasCliente_;
    update.setText("LATITUDE", entrega.latitude);
    update.setText("LONGITUDE", entrega.longitude);
    update.setFloat("CODIGO_CLIENTE", entrega.codigoCliente);
    update.execSql();
}

// Only version 14.6 can be refused here; a returned text is the reason, nullopt accepts the file.
std::optional<std::string> ImportacaoPathFindRotas::recusaFinal() const {
    if (versao14_6_ && vUltimaRotaId != vRotaId)
        return kMensagemIdRoute;
    return std::nullopt;
}

} // namespace korva::route_import
