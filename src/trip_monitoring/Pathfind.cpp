/*
 * Drives a load through its release in Pathfind: confirm the loading, request the release, check
 * on it, or revert it. Each step sends one call, compares the answer with the one result it
 * accepts, then writes the new load status, shows a line and adds a log row. The window chooses
 * the next step from that stored status, so it is written after the service has agreed. The
 * release calls carry no document, just the route id in the address, and share helpers that record
 * the address in place of a request body.
 */
#include "Pathfind.h"

#include "MonitoramentoViagens.h"
#include "StatusMonitoramento.h"

#include "TextRoutines.h"

#include <optional>

namespace korva::trip_monitoring::pathfind {

namespace {

// Marks a recorded request that had no body, so the address in the failure record is not taken for
// a document.
constexpr const char* kApenasUrl = "Apenas url: ";

// The top-level "status" member of an retorno; nullopt without one.
std::optional<std::string> statusResposta(const std::string& corpo) {
    // The last two arguments turn parse exceptions off: a body that is not JSON, such as an HTML
    // error page, gives a value that is not an object, and so nullopt.
    const auto json = nlohmann::json::parse(corpo, nullptr, false);
    if (!json.is_object() || !json.contains("status"))
        return std::nullopt;
    const auto& status = json["status"];
    // A string comes back without its quotes, so it can be compared with "DONE"; other types come
    // back as JSON text, for example 5 as "5" and null as "null".
    return status.is_string() ? status.get<std::string>() : status.dump();
}

// The route id of the release calls: the first row of the load header (0 when empty).
std::string rotaLiberacao(MonitoramentoViagens& janela) {
    auto& romaneio = janela.Q_Romaneio;
    if (!romaneio.active() || romaneio.eof())
        return "0";
    // The header has one row per order and another reader may have moved the cursor. The query
    // turns a missing route into 0, so an empty header and an unset route both give "0".
    romaneio.first();
    return std::string(Trim(romaneio.fieldByName("rota_monitoramento_id").asString()));
}

// A call on the release route (":idRoute" in its address), without a document.
ChamadaServico chamadaRota(MonitoramentoViagens& janela, const std::string& recurso,
                           http::Method metodo, FalhaChamada falha) {
    ChamadaServico chamada;
    chamada.recurso = recurso;
    chamada.metodo = metodo;
    chamada.endereco.marcadores = {{":idRoute", rotaLiberacao(janela)}};
    chamada.falha = std::move(falha);
    return chamada;
}

// A call without a document whose failures record the request as "Apenas url: " + address.
std::optional<RespostaServico> executaPorUrl(ClienteMonitoramento& cliente, ChamadaServico chamada,
                                             int idApi) {
    // The hardness is set aside and the client told to return, so that the prefix can be added
    // before an abort leaves this function. chamada is a copy: the caller's own keeps its hardness
    // for a later call to falha.
    const Dureza dureza = chamada.falha.dureza;
    chamada.falha.dureza = Dureza::Retorna;
    auto resposta = cliente.executa(chamada, idApi);
    if (resposta)
        return resposta;
    auto& estado = cliente.estado();
    // Left empty when no request was recorded, so that the prefix does not stand alone.
    if (!estado.vJsonEnvio.empty())
        estado.vJsonEnvio = kApenasUrl + estado.vJsonEnvio;
    // The abort the caller asked for, raised now with the recorded answer as its message. Without
    // an answer the message names the resource as not configured.
    if (dureza == Dureza::Aborta)
        throw AbortaOperacao(estado.vJsonRetorno.empty()
                                 ? "Recurso " + chamada.recurso + " não parametrizado."
                                 : estado.vJsonRetorno);
    return std::nullopt;
}

// A call whose retorno must carry a top-level "status": the retorno and that status, or nullopt
// after the failure (an retorno without it is one).
std::optional<std::pair<RespostaServico, std::string>>
executaComStatus(ClienteMonitoramento& cliente, const ChamadaServico& chamada, int idApi) {
    auto resposta = executaPorUrl(cliente, chamada, idApi);
    if (!resposta)
        return std::nullopt;
    auto status = statusResposta(resposta->corpo);
    if (!status) {
        // An answer that arrived but lacks the status is reported here. A failure of the call
        // itself was dealt with in executaPorUrl and returned above.
        cliente.falha(chamada.falha, resposta->status, kApenasUrl + resposta->endereco,
                      resposta->corpo);
        return std::nullopt;
    }
    return std::make_pair(std::move(*resposta), std::move(*status));
}

// Needs Q_ValidaRotaMonitoramentoPOI open with the load's points: it rewinds that query but does
// not open it.
bool ConfirmarCarregamento(MonitoramentoViagens& janela) {
    auto& cliente = janela.cliente;
    cliente.exibirLog("Enviando Carregamento dos Pedidos");
    auto& pois = janela.Q_ValidaRotaMonitoramentoPOI;
    nlohmann::ordered_json carga;
    nlohmann::ordered_json pontos = nlohmann::ordered_json::array();
    pois.first();
    // One route id stands for the load, taken from the first row. Rows (7, A) and (7, B) become
    // [{"idRoute":"7","pois":["A","B"]}].
    carga["idRoute"] = std::string(Trim(pois.fieldByName("rota_monitoramento_id").asString()));
    for (; !pois.eof(); pois.next())
        pontos.push_back(std::string(Trim(pois.fieldByName("rota_monitoramento_poi").asString())));
    carga["pois"] = std::move(pontos);

    ChamadaServico chamada;
    chamada.recurso = "confirmarCarregamento";
    // array() is spelled out so that the body is a list holding one load and not the bare object.
    chamada.documento = nlohmann::ordered_json::array({carga});
    chamada.falha = {"confirmarCarregamento", "Confirmação de Careregamento Pendente",
                     "Atenção! Falha na Confirmação do Carregamento de Pedidos - ", kSufixoVerique,
                     Dureza::Aborta};
    const auto resposta = cliente.executa(chamada, janela.vIdApi);
    if (!resposta)
        return false;
    // 200 alone counts: another code that executa let through, such as 201, is handled as a
    // failure and the status stays as it was.
    if (resposta->status != 200)
        return cliente.falha(chamada.falha, resposta->status, resposta->envio, resposta->corpo);
    // Status 1 is stored before the release is requested, so if that request fails, Resolve goes
    // on from here without confirming the loading again.
    gravaStatusMonitoramento(janela.database(), janela.vSequencialRomaneio, 1);
    cliente.gravaLog({chamada.recurso, TipoLog::Inclusao, "Confirmação de Careregamento Concluído",
                      resposta->corpo, resposta->envio, janela.chaveRomaneio(), resposta->status,
                      janela.vIdApi});
    cliente.exibirLog("Carregamento de Pedidos confirmado", CorLog::Verde);
    return true;
}

// recurso selects the configured call and names the success row, and differs between the two
// callers; the failure record uses a fixed step name.
bool LiberarViagem(MonitoramentoViagens& janela, const std::string& recurso) {
    auto& cliente = janela.cliente;
    cliente.exibirLog("Enviando Liberação de Viagem");
    auto chamada = chamadaRota(janela, recurso, http::Method::Post,
                               {"confirmarCarregamento", "Liberação de Viagem Pendente",
                                "Atenção! Falha na Liberação da Viagem - ", "", Dureza::Aborta});
    const auto resposta = executaPorUrl(cliente, chamada, janela.vIdApi);
    if (!resposta)
        return false;
    // 202 is HTTP's Accepted: the request was taken but the release is not finished, which is why
    // the status goes to 2 and not to 3.
    if (resposta->status != 202)
        return cliente.falha(chamada.falha, resposta->status, kApenasUrl + resposta->endereco,
                             resposta->corpo);
    gravaStatusMonitoramento(janela.database(), janela.vSequencialRomaneio, 2);
    cliente.exibirLog("Liberação de Viagem enviada, utilize o botão Resolve para verificar se a "
                      "Viagem foi Liberada pelo sistema de monitoramento",
                      CorLog::Destaque);
    cliente.gravaLog({recurso, TipoLog::Inclusao, "Liberação de Viagem Concluído", resposta->corpo,
                      resposta->endereco, janela.chaveRomaneio(), resposta->status, janela.vIdApi});
    return true;
}

} // namespace

// A false confirmation stops before the release. The result of the release is ignored, since its
// failure has been reported by then.
void confirmaCarregamento(MonitoramentoViagens& janela) {
    if (ConfirmarCarregamento(janela))
        LiberarViagem(janela, "consultarliberacaoViagem");
}

// Repeats the release request alone, for a load whose loading is confirmed but whose release was
// not accepted.
void liberaViagem(MonitoramentoViagens& janela) {
    LiberarViagem(janela, "liberarViagem");
}

void consultaLiberacao(MonitoramentoViagens& janela) {
    auto& cliente = janela.cliente;
    cliente.exibirLog("Consultando Liberação de Viagem");
    auto chamada = chamadaRota(janela, "consultaliberacaoViagem", http::Method::Get,
                               {"confirmarCarregamento", "Processo de Liberação de Viagem Pendente",
                                "Atenção! Falha na Liberação da Viagem - ", "", Dureza::Aborta});
    const auto resposta = executaComStatus(cliente, chamada, janela.vIdApi);
    if (!resposta)
        return;
    const auto& [retorno, status] = *resposta;
    // Still pending is not a failure: the line is not red, the status stays at 2, and Resolve can
    // be pressed again.
    if (status != "DONE") {
        cliente.exibirLog("Processo de Liberação Viagem pendente no Pathfind", CorLog::Destaque);
        return;
    }
    gravaStatusMonitoramento(janela.database(), janela.vSequencialRomaneio, 3);
    cliente.exibirLog("Processo de Liberação de Viagem Concluído", CorLog::Verde);
    cliente.gravaLog({chamada.recurso, TipoLog::Inclusao,
                      "Processo de Liberação de Viagem Concluído", retorno.corpo, retorno.endereco,
                      janela.chaveRomaneio(), retorno.status, janela.vIdApi});
}

// Unlike the other steps this one uses Dureza::Retorna, so a failed call comes back from
// executaPorUrl as an empty result instead of an exception.
void reverteLiberacao(MonitoramentoViagens& janela) {
    auto& cliente = janela.cliente;
    cliente.exibirLog("Cancelando Liberação de Viagem");
    auto chamada = chamadaRota(
        janela, "reverterliberacaoViagem", http::Method::Post,
        {"confirmarCarregamento", "Processo de Cancelamento da Liberação de Viagem Pendente",
         "Atenção! Falha no Cancelamento da Liberação da Viagem - ", "", Dureza::Retorna});
    const auto resposta = executaComStatus(cliente, chamada, janela.vIdApi);
    if (!resposta)
        return;
    const auto& [retorno, status] = *resposta;
    // The call went through but the release was not reverted. The red line makes executaBotao
    // return Falhou, and the status is left alone.
    if (status != "REVERTED") {
        cliente.exibirLog("statuscode: " + std::to_string(retorno.status) +
                              " error: " + retorno.corpo,
                          CorLog::Vermelho);
        return;
    }
    // Puts the load back where it was before the loading was confirmed.
    gravaStatusMonitoramento(janela.database(), janela.vSequencialRomaneio, 0);
    cliente.exibirLog("Liberação de Viagem Cancelada", CorLog::Verde);
    cliente.gravaLog({chamada.recurso, TipoLog::Inclusao,
                      "Processo de Cancelamento da Liberação de Viagem Concluído", retorno.corpo,
                      retorno.endereco, janela.chaveRomaneio(), retorno.status, janela.vIdApi});
}

} // namespace korva::trip_monitoring::pathfind
