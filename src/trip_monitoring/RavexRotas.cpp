/*
 * Imports planned routes from Ravex into the ERP as loads, attaching to each load the orders its
 * route carries. The run asks for the routes of a time window, then takes each in turn: it skips
 * one already loaded, resolves its vehicle, inserts a return row and a load, and fetches the items
 * to link their orders. The load number and route id travel between these steps in the window
 * object, so they must be set before the steps that read them. Each route commits by itself, and
 * the integration pointer moves only after the whole list has gone through without a rejected
 * order. Failures inside the import are turned into an abort, with the open transaction rolled
 * back.
 */
#include "RavexRotas.h"

#include "LeituraResposta.h"
#include "MonitoramentoViagens.h"

#include "RotinasBanco.h"
#include "TextRoutines.h"

#include <cstdio>
#include <optional>
#include <string>

namespace korva::trip_monitoring::ravex {

namespace {

using Json = nlohmann::ordered_json;

const char* const kFretePadrao =
    "select frete_padrao from korva_ven.parametros where codigo_empresa = :codigo_empresa";
// A hit means the route was loaded before. The company is part of the test, so the same route id
// under another company does not count.
const char* const kRotaImportada =
    "select sequencial_romaneio from korva_ven.romaneio"
    " where id_integracao_ravex = :id_integracao_ravex and codigo_empresa = :codigo_empresa";
// Both plates are trimmed and have hyphens turned into spaces before comparison: "ABC-1234"
// matches "ABC 1234", but not "ABC1234". The outer joins keep equipment that has no asset or model
// row, and inactive equipment is left out.
const char* const kVeiculo =
    "SELECT E.CODIGO_EQUIPAMENTO FROM KORVA_FRO.EQUIPAMENTO E, KORVA_FIS.BEM B,"
    " KORVA_FRO.MODELO M WHERE E.ID_BEM = B.ID_BEM (+) AND E.CODIGO_MODELO = M.CODIGO_MODELO (+)"
    " AND REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = REPLACE(TRIM(:placa),'-', ' ')"
    " AND E.ATIVO_INATIVO = 'A'";
const char* const kInconsistencia =
    "insert into korva_ven.retorno_roteirizador_inconsis (id_inconsistencia, sequencial_romaneio,"
    " descricao_inconsistencia, codigo_empresa, data_importacao, sequencial_pedido, placa)"
    " values (:id_inconsistencia, :sequencial_romaneio, :descricao_inconsistencia,"
    " :codigo_empresa, :data_importacao, :sequencial_pedido, :placa)";
const char* const kRetorno =
    "insert into korva_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa,"
    " data_importacao, nome_arquivo, situacao) values (:id_retorno_roteirizador,"
    " :codigo_empresa, :data_importacao, :nome_arquivo, :situacao)";
// Values match columns by position, so a column added in the middle needs its value at the same
// place. The twelve zeros after :km_final fill KM_INICIAL through EXPEDICAO_PALM.
const char* const kRomaneio =
    "insert into korva_ven.romaneio (ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR,"
    " SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO,"
    " VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE,"
    " DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO,"
    " IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA,"
    " DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO)"
    " values (:id_integracao_ravex, :id_retorno_roteirizador, :sequencial_romaneio,"
    " :codigo_empresa, 0, 'PR', 0, 1, 0, 'L', 0, :codigo_modalidade_frete, 'E', :data,"
    " :data_saida, :km_final, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :usuario_visto,"
    " :codigo_veiculo, 0)";
const char* const kPedidoEmpresa = "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE"
                                   " P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND"
                                   " P.CODIGO_EMPRESA=:CODIGO_EMPRESA";
// The join gives a row only when the order points to a load that exists; an order with a null
// SEQUENCIAL_ROMANEIO gives none and stays free to attach.
const char* const kPedidoRomaneio =
    "SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P WHERE"
    " R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO"
    " AND P.CODIGO_EMPRESA=:CODIGO_EMPRESA";
const char* const kPedidoCancelado = "SELECT 1 FROM KORVA_VEN.PEDIDO P WHERE"
                                     " P.SEQUENCIAL_PEDIDO=:SEQUENCIAL_PEDIDO AND"
                                     " P.CODIGO_EMPRESA=:CODIGO_EMPRESA AND"
                                     " P.SITUACAO IN ('C','R')";
const char* const kRetornoPedido =
    "insert into korva_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido,"
    " id_retorno_roteirizador, codigo_empresa, placa, ordem_carregamento, sequencial_pedido)"
    " values (:id_retorno_roteirizador_pedido, :id_retorno_roteirizador, :codigo_empresa,"
    " :placa, :ordem_carregamento, :sequencial_pedido)";
// Filters by order number alone; the company was already checked through kPedidoEmpresa before
// this runs.
const char* const kAnexaPedido =
    "update korva_ven.pedido set SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO,"
    " USUARIO_INCLUSAO_ROMANEIO = :USUARIO_INCLUSAO_ROMANEIO,"
    " DATA_INCLUSAO_ROMANEIO = :DATA_INCLUSAO_ROMANEIO WHERE SEQUENCIAL_PEDIDO = "
    ":SEQUENCIAL_PEDIDO";
const char* const kPonteiro = "update korva_mat.integracao_recurso set ponteiro_integracao ="
                              " :ponteiro_integracao where id_integracao_recurso ="
                              " :id_integracao_recurso";

// The pointer "dd/mm/yyyy hh:nn:ss" (its date alone also read); today's start when empty.
DateTime inicioJanela(const std::string& ponteiro) {
    // Parts that sscanf does not reach stay zero, so "05/03/2024" gives midnight of 5 March and
    // "05/03/2024 14:30" gives 14:30:00. Three parts read are enough, provided they form a real
    // date.
    int dia = 0, mes = 0, ano = 0, hora = 0, minuto = 0, segundo = 0;
    if (std::sscanf(ponteiro.c_str(), "%d/%d/%d %d:%d:%d", &dia, &mes, &ano, &hora, &minuto,
                    &segundo) >= 3 &&
        isValidCivilDate(ano, mes, dia))
        return DateTime::fromCivil({ano, mes, dia, hora, minuto, segundo, 0});
    // A pointer with text that cannot be read stops the import; falling back to today would
    // silently skip the days since the last run.
    if (!ponteiro.empty())
        throw Error("Ponteiro de integração do recurso obterRotas inválido: " + ponteiro);
    return DateTime::now().date();
}

// What the ERP's columns hold: SEQUENCIAL_PEDIDO NUMBER(10), ORDEM_CARREGAMENTO NUMBER(5),
// KM_FINAL NUMBER(10,2) (the distance comes in metres).
constexpr long long kMaiorPedido = 9'999'999'999LL;
constexpr long long kMaiorOrdem = 99'999;
// 99,999,999,990 m divided by 1000 is 99,999,999.99 km, the largest value NUMBER(10,2) can hold.
constexpr double kMaiorDistanciaMetros = 99'999'999'990.0;

// Carries one run of the import. It holds only references, so the window, its client and its
// database must outlive it; retornoRotas meets this by using a temporary for a single call.
class RetornoRavex {
public:
    explicit RetornoRavex(MonitoramentoViagens& janela)
        : j_(janela), c_(janela.cliente), db_(janela.database()) {}

    void obterRotas(int idApi);

private:
    // One route as one unit: its return row, its load and its accepted orders in one
    // transaction, committed when the route ends (rejected orders leave it complete) and rolled
    // back by the error path on any failure. False when an order was rejected.
    bool importaRota(const Json& rota, std::size_t posicao, const std::string& modalidade,
                     int idApi);
    bool obterItensRota(const std::string& placa, double idRetorno, int idApi);
    double buscaCodigoVeiculo(const std::string& placa);
    // Runs one check on an order and tells whether it fails. The SQL must use the parameters
    // SEQUENCIAL_PEDIDO and CODIGO_EMPRESA, the two bound for it.
    bool rejeita(const char* sql, bool existe, double pedido, const char* mensagem);
    [[noreturn]] void erroRotas(const std::string& detalhe);
    // These three helpers look at the transaction state first, so repeating a call does no harm.
    // The error paths rely on it: a failure in the items rolls back at once, and erroRotas may
    // then ask for a rollback again.
    void inicia() {
        if (!db_.inTransaction())
            db_.startTransaction();
    }
    void confirma() {
        if (db_.inTransaction())
            db_.commit();
    }
    void desfaz() {
        if (db_.inTransaction())
            db_.rollback();
    }

    MonitoramentoViagens& j_;
    ClienteMonitoramento& c_;
    db::Database& db_;
};

// Leaves the failure state in the window, shows the message, rolls back and throws. It never
// returns, so callers go on to use the response or the list without a further test. It does not
// set the status code or the returned text; a caller that has them stores them first.
void RetornoRavex::erroRotas(const std::string& detalhe) {
    j_.estado.vRecurso = "obterRotas";
    j_.estado.vJsonEnvio = "{}";
    j_.estado.vIdentificador = "Atualização de Rotas Pendente";
    c_.exibirLog("Atenção! Falha na Atualização de Rotas, verifique no console de integração",
                 CorLog::Vermelho);
    desfaz();
    throw AbortaOperacao(detalhe.empty() ? std::string("Falha na Atualização de Rotas.") : detalhe);
}

void RetornoRavex::obterRotas(int idApi) {
    c_.exibirLog("Localizando Rotas");
    const auto recurso = c_.resolveRecurso("obterRotas", idApi, "obterRotas");
    // Thrown before the try block, so a missing resource setting reaches the caller directly,
    // without passing through erroRotas.
    if (!recurso)
        throw AbortaOperacao("Recurso obterRotas não parametrizado.");
    try {
        const DateTime inicio = inicioJanela(recurso->dataInicial);
        const DateTime fim(inicio.days() + 1);
        ChamadaServico chamada;
        chamada.recurso = "obterRotas";
        chamada.metodo = http::Method::Get;
        chamada.textoEnvio = std::string("{}");
        chamada.falha = FalhaChamada{"obterRotas",
                                     "Atualização de Rotas Pendente",
                                     "Atenção! Falha na Atualização de Rotas - ",
                                     kSufixoVerifique,
                                     Dureza::Retorna,
                                     false};
        chamada.endereco.consulta = {{"pDataInicial", textoDataJson(inicio)},
                                     {"pDataFinal", textoDataJson(fim)}};
        const auto resposta = c_.executa(chamada, idApi);
        if (!resposta)
            erroRotas(j_.estado.vJsonRetorno);
        // A response that arrived but reports failure. Its status and masked body are stored here
        // because erroRotas leaves those two fields alone.
        if (!resposta->sucessoRavex()) {
            j_.estado.vStatusCode = resposta->status;
            j_.estado.vJsonRetorno = c_.segredos().mascarar(resposta->corpo);
            erroRotas(j_.estado.vJsonRetorno);
        }
        const Json documento = Json::parse(resposta->corpo);
        const Json* rotas = listaJson(documento, "data");
        if (!rotas) {
            // Not "no route": a list that did not come leaves the window to be asked again.
            j_.estado.vStatusCode = 999;
            j_.estado.vJsonRetorno = "A resposta de obterRotas não traz a lista de rotas (\"data\" "
                                     "não é uma lista): " +
                                     c_.segredos().mascarar(resposta->corpo);
            erroRotas(j_.estado.vJsonRetorno);
        }
        // An empty list is a normal outcome: the code below still writes the final log row and
        // moves the pointer.
        if (rotas->empty()) {
            c_.exibirLog("Nenhuma Roteirização Disponível...", CorLog::Destaque);
        } else {
            c_.exibirLog("Rotas Localizadas");
            db::Query frete(db_, kFretePadrao);
            frete.setInteger("codigo_empresa", j_.vCodigoEmpresa);
            // The freight parameter is opened again for each route, so each load takes the value
            // read at its own start.
            for (std::size_t i = 0; i < rotas->size(); ++i) {
                frete.close();
                frete.open();
                std::string modalidade =
                    frete.eof() ? "" : std::string(Trim(frete.field(0).asString()));
                // No parameter row and a blank value both end up as modality "0".
                if (modalidade.empty())
                    modalidade = "0";
                // A route with a rejected order ends the run here: it is already committed, later
                // routes are not touched and the pointer stays. With routes A, B and C and a
                // rejection in B, A and B are stored; if the next run gets the same list, it skips
                // those two and goes on to C.
                if (!importaRota((*rotas)[i], i + 1, modalidade, idApi))
                    return;
            }
        }
        // The final row and the pointer together: the pointer moves only with a complete import.
        inicia();
        c_.gravaLog({"obterRotas", TipoLog::Inclusao, "Rotas finalizada e Concluído",
                     resposta->corpo, "{}", resposta->campo("id"), resposta->status, idApi});
        db::Query ponteiro(db_, kPonteiro);
        ponteiro.setText("ponteiro_integracao", textoPonteiro(DateTime::now()));
        ponteiro.setFloat("id_integracao_recurso", recurso->idRecurso);
        ponteiro.execSql();
        confirma();
    } catch (const AbortaOperacao& erro) {
        // erroRotas sets this identifier before throwing, so its own aborts pass through unchanged
        // instead of being reported twice. An abort under another identifier goes through
        // erroRotas, which keeps its text and rolls back. What is thrown inside a handler is not
        // caught by the handler beside it.
        if (j_.estado.vIdentificador == "Atualização de Rotas Pendente")
            throw;
        erroRotas(erro.what());
    } catch (const std::exception& erro) {
        // The exception text may repeat part of a request or response, so it is masked before it
        // becomes the abort message.
        erroRotas(c_.segredos().mascarar(erro.what()));
    }
}

// Id, earlier load and distance are checked before the transaction starts, so a route refused
// there has written nothing. The position counts from 1 and serves only to name a route whose id
// cannot be read.
bool RetornoRavex::importaRota(const Json& rota, std::size_t posicao, const std::string& modalidade,
                               int idApi) {
    const IdResposta id = leId(campoJson(rota, "id"));
    if (!id.valido()) {
        j_.estado.vStatusCode = 999;
        throw Error("A rota " + std::to_string(posicao) +
                    " da resposta de obterRotas não tem id válido: \"id\" " + id.motivo + ".");
    }
    const std::string& idRota = id.id;
    // A route is committed only whole, so a load of this route id is a route completed.
    db::Query importada(db_, kRotaImportada);
    importada.setText("id_integracao_ravex", idRota);
    importada.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    importada.open();
    if (!importada.eof()) {
        // A window read again: the route's load exists already.
        c_.exibirLog("Rota " + idRota + " já importada no romaneio " +
                         importada.fieldByName("sequencial_romaneio").asString() + ", ignorada.",
                     CorLog::Destaque);
        // Counts as complete, so a route loaded earlier does not stop the rest of the list or hold
        // back the pointer.
        return true;
    }
    c_.exibirLog("Iniciando Roteirização");
    const Json* metros = campoJson(rota, "distanciaAjustadaemMetros");
    // A missing field, or a value that numeroJson does not accept between 0 and the limit, ends in
    // the same error, so no load is stored with an invented distance.
    const auto distancia = metros ? numeroJson(*metros, 0, kMaiorDistanciaMetros) : std::nullopt;
    if (!distancia) {
        j_.estado.vStatusCode = 999;
        throw Error("A rota " + idRota +
                    " da resposta de obterRotas não tem uma distância válida "
                    "(\"distanciaAjustadaemMetros\", em metros).");
    }

    inicia();
    // Kept in the window because the vehicle lookup and the items step read it there. It must be
    // drawn before the lookup, whose inconsistency row carries this number.
    j_.vSequencialRomaneio = j_.Sequence("KORVA_VEN.SQ_ROMANEIO");
    // A route without "veiculo" goes on with an empty plate, and the vehicle lookup decides what
    // happens to it.
    const std::string placa = rota.contains("veiculo")
                                  ? getCamposJsonString(rota["veiculo"].dump(), "Placa")
                                  : std::string();
    // Must stay ahead of the inserts below: when the vehicle is not found, the lookup commits
    // whatever is pending and then throws.
    const double veiculo = buscaCodigoVeiculo(placa);
    // obterItensRota puts this id in the address of its call and in its error messages.
    j_.vIdRota = idRota;
    const DateTime agora = DataHoraServidor(db_);
    // One id ties the records together: the return row is created with it, and the load and each
    // accepted order's return row refer to it.
    const double idRetorno = j_.Sequence("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR");
    db::Query retorno(db_, kRetorno);
    retorno.setFloat("id_retorno_roteirizador", idRetorno);
    retorno.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    retorno.setDateTime("data_importacao", agora);
    retorno.setText("nome_arquivo", "Retorno Integração RAVEX");
    retorno.setText("situacao", "F");
    retorno.execSql();
    db::Query romaneio(db_, kRomaneio);
    romaneio.setText("id_integracao_ravex", idRota);
    romaneio.setFloat("id_retorno_roteirizador", idRetorno);
    romaneio.setFloat("sequencial_romaneio", j_.vSequencialRomaneio);
    romaneio.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    romaneio.setText("codigo_modalidade_frete", modalidade);
    romaneio.setDateTime("data", agora);
    romaneio.setDateTime("data_saida", agora);
    // Metres become kilometres: 12340 is stored as 12.34.
    romaneio.setFloat("km_final", *distancia / 1000.0);
    romaneio.setText("usuario_visto", UsuarioBanco(db_));
    romaneio.setFloat("codigo_veiculo", veiculo);
    romaneio.execSql();
    // Runs inside the transaction opened above. A false result still reaches the commit, keeping
    // the load with its accepted orders; only an exception discards the route.
    const bool completa = obterItensRota(placa, idRetorno, idApi);
    confirma();
    if (completa)
        c_.exibirLog("Roteirização id: " + idRota + " concluída...", CorLog::Verde);
    return completa;
}

// Returns the equipment code of the first matching row. With no match it records an inconsistency
// and aborts the import, so no load is created without a vehicle.
double RetornoRavex::buscaCodigoVeiculo(const std::string& placa) {
    db::Query veiculo(db_, kVeiculo);
    veiculo.setText("placa", placa);
    veiculo.open();
    if (!veiculo.eof())
        return veiculo.fieldByName("codigo_equipamento").asFloat();
    db::Query inconsistencia(db_, kInconsistencia);
    inconsistencia.setFloat("id_inconsistencia",
                            j_.Sequence("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"));
    inconsistencia.setFloat("sequencial_romaneio", j_.vSequencialRomaneio);
    inconsistencia.setText("descricao_inconsistencia", "Veículo não cadastrado.");
    inconsistencia.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    inconsistencia.setDateTime("data_importacao", DataHoraServidor(db_));
    // The problem concerns the vehicle and no particular order, hence zero.
    inconsistencia.setInteger("sequencial_pedido", 0);
    inconsistencia.setText("placa", placa);
    // The commit must come before the throw, since the error path rolls back and would take this
    // row with it.
    inconsistencia.execSql();
    // Only the inconsistency is pending here: the route's own rows come after its vehicle.
    confirma();
    c_.exibirLog("Atenção! Veículo não cadastrado, verifique no console de integração",
                 CorLog::Vermelho);
    throw AbortaOperacao("Veículo não cadastrado: placa " + placa + ".");
}

// The order is rejected when "no row found" equals existe. With existe true, an empty result
// rejects, as for an order outside the company; with existe false, a row found rejects, as for a
// cancelled order. The message is shown only on rejection.
bool RetornoRavex::rejeita(const char* sql, bool existe, double pedido, const char* mensagem) {
    db::Query consulta(db_, sql);
    consulta.setFloat("SEQUENCIAL_PEDIDO", pedido);
    consulta.setInteger("CODIGO_EMPRESA", j_.vCodigoEmpresa);
    consulta.open();
    // existe: the order must have a row; otherwise a row rejects it.
    if (consulta.eof() != existe)
        return false;
    c_.exibirLog(mensagem, CorLog::Vermelho);
    return true;
}

// Links the route's orders to the load and returns false when at least one was rejected. It needs
// vIdRota and vSequencialRomaneio set and the transaction open, and leaves the commit to
// importaRota. An empty item list returns true, which gives a load without orders.
bool RetornoRavex::obterItensRota(const std::string& placa, double idRetorno, int idApi) {
    c_.exibirLog("Localizando Ítens Rotas...");
    ChamadaServico chamada;
    chamada.recurso = "obterItensRota";
    chamada.metodo = http::Method::Get;
    chamada.textoEnvio = std::string("{}");
    chamada.falha = FalhaChamada{"obterRotas",
                                 "Atualização de Ítens Rotas Pendente",
                                 "Atenção! Falha na Atualização de Ítens Rotas - ",
                                 kSufixoVerifique,
                                 Dureza::Retorna,
                                 false};
    chamada.endereco.marcadores = {{":id_rota", j_.vIdRota}};
    const auto resposta = c_.executa(chamada, idApi);
    if (!resposta)
        throw AbortaOperacao(j_.estado.vJsonRetorno);
    // The failure of the items' call: the route is rolled back and the import aborted.
    auto falhaItens = [&](int status, const std::string& texto) {
        // The rollback comes first, so it cannot undo anything that the failure report below
        // records.
        desfaz();
        c_.falha(chamada.falha, status, resposta->envio, texto);
        throw AbortaOperacao(c_.segredos().mascarar(texto));
    };
    if (!resposta->sucessoRavex())
        falhaItens(resposta->status, resposta->corpo);
    const Json documento = Json::parse(resposta->corpo);
    const Json* itens = listaJson(documento, "data");
    if (!itens)
        falhaItens(999,
                   "A resposta de obterItensRota não traz a lista de itens da rota " + j_.vIdRota +
                       " (\"data\" não é uma lista): " + c_.segredos().mascarar(resposta->corpo));
    const std::string chave = resposta->campo("id");
    const std::string usuario = UsuarioBanco(db_);
    bool resultado = true;
    // Lives outside the loop, so an item without a loading order repeats the last one read: 3,
    // absent, 5 is stored as 3, 3, 5. Before any is read it is 0.
    long long ordem = 0;
    for (std::size_t i = 0; i < itens->size(); ++i) {
        const Json& item = (*itens)[i];
        // Malformed data is treated more harshly than a rejected order: it undoes the whole route,
        // including orders already linked, and aborts the import. As falhaItens throws, the lines
        // after each check can use the value without testing it again.
        auto entradaInvalida = [&](const std::string& oque) {
            falhaItens(999, "O item " + std::to_string(i + 1) + " da rota " + j_.vIdRota + " " +
                                oque + ".");
        };
        if (!item.is_object() || !item.contains("pedido") || !item["pedido"].is_object())
            entradaInvalida("não traz o objeto \"pedido\"");
        const Json& pedidoJson = item["pedido"];
        const auto numero = pedidoJson.contains("numero")
                                ? inteiroJson(pedidoJson["numero"], 1, kMaiorPedido)
                                : std::nullopt;
        if (!numero)
            entradaInvalida("não traz um número de pedido válido (\"numero\")");
        if (pedidoJson.contains("ordemCarregamento") &&
            !pedidoJson["ordemCarregamento"].is_null()) {
            const auto lida = inteiroJson(pedidoJson["ordemCarregamento"], 0, kMaiorOrdem);
            if (!lida)
                entradaInvalida("traz uma ordem de carregamento inválida (\"ordemCarregamento\" "
                                "deve ser um inteiro de 0 a " +
                                std::to_string(kMaiorOrdem) + ")");
            // Taken before the rejection checks, so even a rejected order passes its loading order
            // on to a following item that has none.
            ordem = *lida;
        }
        // A double holds integers exactly up to 2^53, far above the ten digits allowed here, so
        // the order number loses nothing.
        const double pedido = static_cast<double>(*numero);
        // The checks stop at the first that rejects, so one message is shown per order. An order
        // listed twice in the same route is caught by the second check, because its first
        // occurrence has already linked it to this load.
        const bool rejeitado =
            rejeita(kPedidoEmpresa, true, pedido, "Pedido não é da empresa corrente") ||
            rejeita(kPedidoRomaneio, false, pedido, "Pedido já está vinculado a um romaneio") ||
            rejeita(kPedidoCancelado, false, pedido, "Pedido cancelado");
        if (rejeitado) {
            resultado = false;
            c_.gravaLog({"obterItensRota", TipoLog::Inclusao, "Atualização de Ítens Rotas Pendente",
                         resposta->corpo, "{}", chave, resposta->status, idApi});
            // Only this order is left out; the remaining items are still processed, and the false
            // result stops the run after the route is committed.
            continue;
        }
        db::Query retornoPedido(db_, kRetornoPedido);
        retornoPedido.setFloat("id_retorno_roteirizador_pedido",
                               j_.Sequence("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"));
        retornoPedido.setFloat("id_retorno_roteirizador", idRetorno);
        retornoPedido.setInteger("codigo_empresa", j_.vCodigoEmpresa);
        retornoPedido.setText("placa", placa);
        retornoPedido.setFloat("ordem_carregamento", static_cast<double>(ordem));
        retornoPedido.setFloat("sequencial_pedido", pedido);
        retornoPedido.execSql();
        // Setting the load number on the order is what links it, and what makes kPedidoRomaneio
        // reject the order from then on.
        db::Query anexa(db_, kAnexaPedido);
        anexa.setFloat("SEQUENCIAL_ROMANEIO", j_.vSequencialRomaneio);
        anexa.setText("USUARIO_INCLUSAO_ROMANEIO", usuario);
        anexa.setDateTime("DATA_INCLUSAO_ROMANEIO", DataHoraServidor(db_));
        anexa.setFloat("SEQUENCIAL_PEDIDO", pedido);
        anexa.execSql();
        c_.gravaLog({"obterItensRota", TipoLog::Inclusao, "Atualização de Ítens Rotas Concluído",
                     resposta->corpo, "{}", chave, resposta->status, idApi});
    }
    return resultado;
}

} // namespace

// Entry point of the import; the API id comes from the window, and failures reach the caller as
// exceptions.
void retornoRotas(MonitoramentoViagens& janela) {
    RetornoRavex(janela).obterRotas(janela.vIdApi);
}

} // namespace korva::trip_monitoring::ravex
