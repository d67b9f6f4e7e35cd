/*
 * Registers, effectivates and cancels a load's trip at the Trafegus service, one call at a time.
 * Registration goes through vehicle, driver, assistant, carrier, trip and effectivation in that
 * order; the first four look the object up with busca and create it with envia when it is not
 * found. Between steps control depends on janela.estado.vErro and on the trip code InserirViagem
 * returns, while a hard failure leaves by exception. Inputs come from the window's queries, and
 * the vehicle, employee and trip codes received are written back to the database. Effectivation
 * and cancellation share mudaStatus and start from the trip code of the load.
 */
#include "Trafegus.h"

#include "MonitoramentoViagens.h"
#include "StatusMonitoramento.h"
#include "TrafegusConsultas.h"

#include "TextRoutines.h"
#include "db/Query.h"

#include <functional>
#include <optional>

namespace korva::trip_monitoring::trafegus {

namespace {

// The parameter names in these three texts must match the names bound with setText and setFloat
// further down.
const char* const kGravaVeiculo = "update korva_fro.equipamento set id_integracao_trafegus ="
                                  " :id_integracao_trafegus where codigo_equipamento ="
                                  " :codigo_equipamento";
const char* const kGravaFuncionario = "update korva_rh.funcionario set id_motorista_trafegus ="
                                      " :id_motorista_trafegus where id_entidade = :id_entidade";
// Status 1 and the trip code go in one statement, so a load moved to 1 here also has the code that
// efetivaViagem and cancelaViagem need later.
const char* const kGravaViagem =
    "update korva_ven.romaneio set status_monitoramento = 1, id_viagem_trafegus ="
    " :id_viagem_trafegus where sequencial_romaneio = :sequencial_romaneio";

std::string campo(const db::Query& query, const char* nome) {
    // A closed query or one without rows gives empty text, so callers cannot tell a missing row
    // from an empty column.
    if (!query.active() || query.eof())
        return {};
    return std::string(Trim(query.fieldByName(nome).asString()));
}

// The window's open queries, read from their first row.
std::string romaneio(MonitoramentoViagens& janela, const char* nome) {
    // The query belongs to the window, so first() moves the cursor for its other users as well.
    janela.Q_Romaneio.first();
    return campo(janela.Q_Romaneio, nome);
}
std::string ajudante(MonitoramentoViagens& janela, const char* nome) {
    janela.Q_BuscaAjudanteRomaneio.first();
    return campo(janela.Q_BuscaAjudanteRomaneio, nome);
}
std::string viagem(MonitoramentoViagens& janela, const char* nome) {
    auto& query = janela.Q_InserirViagemTrafegus;
    // Every read closes, rebinds and runs the query again for the load now in the window; two
    // fields cost two executions, as in BuscarTransportador.
    query.close();
    query.setInteger("CODIGO_EMPRESA", janela.vCodigoEmpresa);
    query.setFloat("SEQUENCIAL_ROMANEIO", janela.vSequencialRomaneio);
    query.open();
    return campo(query, nome);
}

// Stores a Trafegus code: the vehicle's by its equipment code, an employee's by its entity.
void gravaVeiculo(db::Database& database, const std::string& codigo,
                  const std::string& equipamento) {
    db::Query update(database, kGravaVeiculo);
    update.setText("id_integracao_trafegus", codigo);
    update.setText("codigo_equipamento", equipamento);
    update.execSql();
}
// Serves drivers and assistants alike: both are rows of the employee table, told apart only by the
// entity passed.
void gravaFuncionario(db::Database& database, const std::string& codigo,
                      const std::string& entidade) {
    db::Query update(database, kGravaFuncionario);
    update.setText("id_motorista_trafegus", codigo);
    update.setText("id_entidade", entidade);
    update.execSql();
}

// The code member an answer may carry (its presence is the success of a Trafegus call): the
// code, nullopt when absent (not found, or refused by the service), and the call's failure when
// it is there but cannot be kept (a hard call: it aborts).
std::optional<std::string> codigoResposta(ClienteMonitoramento& cliente, const FalhaChamada& falha,
                                          const RespostaServico& resposta, const char* membro) {
    const IdResposta codigo = idDaResposta(resposta.corpo, membro);
    if (codigo.valido())
        return codigo.id;
    // The member is there but its value was refused. The failure goes out with 999 in the place of
    // the HTTP status, and the answer is masked before it becomes part of the message.
    if (!codigo.ausente())
        cliente.falha(falha, 999, resposta.envio,
                      textoIdRecusado(membro, codigo, cliente.segredos().mascarar(resposta.corpo)));
    // Not yet an error: busca reads it as not found, while envia and InserirViagem go on to look
    // for a refusal.
    return std::nullopt;
}

// A lookup: GET + value; the answer is logged (kind 2) as soon as it arrives; "codigo" present
// is found. A failing call aborts. Returns whether the object was found.
struct Busca {
    const char* primeiraLinha;
    const char* recurso;
    std::string valor;
    std::string identificador;
    // Key of the integration log line: the load for the vehicle, the entity for driver and
    // assistant, the document number for the carrier.
    std::string chave;
    const char* mensagemFalha;
    const char* encontrado;
    CorLog corEncontrado;
    const char* naoEncontrado;
    CorLog corNaoEncontrado;
    std::function<void(const std::string&)> guarda; // stores the code found
    bool recursoComoErro = false;                   // a resource not configured raises its message
};

// Calls, logs the raw answer and only then judges it, so an object not found or a code that cannot
// be kept still leaves its log line. On true the code has already been handed to the callback;
// false tells the caller to create the object.
bool busca(MonitoramentoViagens& janela, const Busca& b) {
    auto& cliente = janela.cliente;
    cliente.exibirLog(b.primeiraLinha);
    ChamadaServico chamada;
    chamada.recurso = b.recurso;
    chamada.metodo = http::Method::Get;
    chamada.endereco.valor = b.valor;
    chamada.falha = {b.recurso, b.identificador, b.mensagemFalha, "", Dureza::Aborta};
    chamada.recursoComoErro = b.recursoComoErro;
    // Dureza::Aborta makes a failed call throw, so the answer is used without the test that
    // mudaStatus needs.
    const auto resposta = cliente.executa(chamada, janela.vIdApi);
    cliente.gravaLog({b.recurso, TipoLog::Consulta, b.identificador, resposta->corpo,
                      resposta->envio, b.chave, resposta->status, janela.vIdApi});
    const auto codigo = codigoResposta(cliente, chamada.falha, *resposta, "codigo");
    if (!codigo) {
        cliente.exibirLog(b.naoEncontrado, b.corNaoEncontrado);
        return false;
    }
    cliente.exibirLog(b.encontrado, b.corEncontrado);
    // The carrier passes nullptr, which leaves the function empty; calling it untested would throw
    // std::bad_function_call.
    if (b.guarda)
        b.guarda(*codigo);
    return true;
}

// How a creation's refusal is read: the "error" array as JSON text, or the first scalar
// "error" found by the key lookup.
enum class ErroEnvio { Lista, Escalar };

// What differs from one creation to the next. It is filled by position, so a member added or moved
// must be matched in the initializers of the four Buscar functions, where two neighbouring texts
// could be swapped without a compile error.
struct Envio {
    const char* primeiraLinha;
    const char* recurso;
    const char* passo;
    const char* membro; // the object's envelope: {"membro": [objeto]}
    nlohmann::ordered_json objeto;
    const char* codigo; // the member of the code created
    std::string identificador;
    std::string chave;
    // Log key of a refusal. It differs from chave only for the vehicle, where a key of 123 becomes
    // "Romaneio: 123".
    std::string chaveFalha;
    const char* mensagemFalha;
    const char* sucesso;
    ErroEnvio erro;
    // False only for the assistant, whose refusal does not stop the registration.
    bool marcaErro;    // a refusal sets vErro
    // True only for the assistant; its refusal therefore leaves two log lines, one with the HTTP
    // status and one with 999.
    bool logaResposta; // the answer is logged before it is judged
    std::function<void(const std::string&)> guarda;
};

// The text of a refusal's "error"; nullopt when the answer has none.
std::optional<std::string> erroRecusa(const RespostaServico& resposta, ErroEnvio tipo) {
    if (tipo == ErroEnvio::Escalar) {
        // Empty text counts as no error at all, which envia then handles as a failed call.
        std::string texto = resposta.campo("error");
        return texto.empty() ? std::nullopt : std::optional<std::string>(texto);
    }
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so ends as nullopt. An "error" that is not an array ends the same way, while an
    // empty array still counts as a refusal.
    const auto json = nlohmann::ordered_json::parse(resposta.corpo, nullptr, false);
    if (!json.is_object() || !json.contains("error") || !json["error"].is_array())
        return std::nullopt;
    return json["error"].dump();
}

// Sorts the answer into three outcomes. A code means success; no code but an "error" is a refusal,
// shown and logged here; neither one is a failure of the call, which aborts the operation.
void envia(MonitoramentoViagens& janela, const Envio& e) {
    auto& cliente = janela.cliente;
    cliente.exibirLog(e.primeiraLinha);
    ChamadaServico chamada;
    chamada.recurso = e.recurso;
    nlohmann::ordered_json documento;
    // The object travels as the single element of an array under its envelope name: a vehicle goes
    // out as {"veiculo":[{"placa":...,"tipo_veiculo":...}]}.
    documento[e.membro] = nlohmann::ordered_json::array({e.objeto});
    chamada.documento = std::move(documento);
    chamada.falha = {e.passo, e.identificador, e.mensagemFalha, "", Dureza::Aborta};
    const auto resposta = cliente.executa(chamada, janela.vIdApi);
    if (e.logaResposta)
        cliente.gravaLog({e.recurso, TipoLog::Inclusao, e.identificador, resposta->corpo,
                          resposta->envio, e.chave, resposta->status, janela.vIdApi});
    if (const auto codigo = codigoResposta(cliente, chamada.falha, *resposta, e.codigo)) {
        // The code is stored before the log line of a success and before the green message, so if
        // storing throws, success is not announced.
        if (e.guarda)
            e.guarda(*codigo);
        if (!e.logaResposta)
            cliente.gravaLog({e.recurso, TipoLog::Inclusao, e.identificador, resposta->corpo,
                              resposta->envio, e.chave, resposta->status, janela.vIdApi});
        cliente.exibirLog(e.sucesso, CorLog::Verde);
        return;
    }
    const auto erro = erroRecusa(*resposta, e.erro);
    if (!erro) {
        // The service gave neither a code nor an "error", so its status and body are reported as
        // the failure. The return keeps the empty erro from being dereferenced below should falha
        // ever come back.
        cliente.falha(chamada.falha, resposta->status, resposta->envio, resposta->corpo);
        return;
    }
    cliente.exibirLog("Falha! " + *erro, CorLog::Vermelho);
    // registraViagem reads this flag after each step and stops on it.
    if (e.marcaErro)
        janela.estado.vErro = true;
    // 999 takes the place of the HTTP status, so a refusal can be told from a success whatever
    // status came with it.
    cliente.gravaLog({e.recurso, TipoLog::Inclusao, e.identificador, resposta->corpo,
                      resposta->envio, e.chaveFalha, 999, janela.vIdApi});
}

// Looks the vehicle up by plate and creates it only when it is missing. Either way the code
// received lands in the same equipment row, the one of the load's codigo_veiculo.
void BuscarVeiculoTrafegus(MonitoramentoViagens& janela) {
    const std::string placa = romaneio(janela, "placa_veiculo");
    const std::string equipamento = romaneio(janela, "codigo_veiculo");
    // Capturing by reference holds because busca and envia call the function before this one
    // returns; the driver's and assistant's callbacks rely on the same.
    const auto guarda = [&](const std::string& codigo) {
        gravaVeiculo(janela.database(), codigo, equipamento);
    };
    const std::string chave = janela.chaveRomaneio();
    if (busca(janela,
              {"Buscando veículo", "BuscarVeiculo", placa, "BuscarVeiculo Placa: " + placa, chave,
               "Atenção! Falha na Busca de Veículo - ",
               "Veículo encontrado, iniciando atualização do veículo", CorLog::Verde,
               "Veículo não encontrado, iniciando inclusão do veículo", CorLog::Preto, guarda}))
        return;
    nlohmann::ordered_json veiculo;
    veiculo["placa"] = placa;
    veiculo["tipo_veiculo"] = romaneio(janela, "tipo_rodado");
    envia(janela, {"Enviando veículo", "EnviarVeiculo", "BuscarVeiculo", "veiculo", veiculo,
                   "codigo_veiculo", "EnviarVeiculo Placa: " + placa, chave, "Romaneio: " + chave,
                   "Atenção! Falha no Envio de Veículo - ", "Veículo enviado com sucesso!",
                   ErroEnvio::Lista, true, false, guarda});
}

// The driver is searched by CPF, but the code is stored by entity, which is also the log key. The
// closing true of the lookup turns on recursoComoErro, unlike the other three lookups.
void BuscarMotorista(MonitoramentoViagens& janela) {
    const std::string cpf = romaneio(janela, "cpf_cnpj_motorista");
    const std::string entidade = romaneio(janela, "id_entidade_motorista");
    const auto guarda = [&](const std::string& codigo) {
        gravaFuncionario(janela.database(), codigo, entidade);
    };
    const std::string identificador = "BuscarMotorista Romaneio: " + janela.chaveRomaneio();
    if (busca(janela, {"Buscando motorista", "BuscarMotorista", cpf, identificador, entidade,
                       "Atenção! Falha na Busca de Motorista - ",
                       "Motorista encontrado, iniciando atualização do motorista", CorLog::Verde,
                       "Motorista não encontrado, iniciando inclusão do motorista", CorLog::Preto,
                       guarda, true}))
        return;
    nlohmann::ordered_json motorista;
    motorista["cpf_motorista"] = cpf;
    motorista["nome"] = romaneio(janela, "nome");
    envia(janela,
          {"Enviando Motorista", "EnviarMotorista", "EnviarMotorista", "motorista", motorista,
           "codigo_motorista", "EnviarMotorista Romaneio: " + janela.chaveRomaneio(), entidade,
           entidade, "Atenção! Falha no Envio do Motorista - ", "Motorista enviado com sucesso!",
           ErroEnvio::Lista, true, false, guarda});
}

// Runs only when possui_entregador is 1. A refused creation is shown and logged but leaves vErro
// alone, so the carrier and the trip still follow.
void BuscarAjudante(MonitoramentoViagens& janela) {
    const std::string cpf = ajudante(janela, "cpf_cnpj_entregador");
    const std::string entidade = ajudante(janela, "id_entidade_entregador");
    const auto guarda = [&](const std::string& codigo) {
        gravaFuncionario(janela.database(), codigo, entidade);
    };
    if (busca(janela,
              {"Buscando Ajudante", "BuscarAjudante", cpf,
               "BuscarAjudante Romaneio:" + janela.chaveRomaneio(), entidade,
               "Atenção! Falha na Busca do Ajudante - ",
               "Ajudante encontrado, iniciando atualização do ajudante", CorLog::Preto,
               "Ajudante não encontrado, iniciando inclusão do ajudante", CorLog::Verde, guarda}))
        return;
    nlohmann::ordered_json objeto;
    objeto["cpf_ajudante"] = cpf;
    objeto["nome"] = ajudante(janela, "entregador_nome");
    // Success is judged by codigo_embarcador here, not by a member named after the object as in
    // the other creations, and the refusal is read in its scalar form.
    envia(janela, {"Enviando ajudante", "EnviarAjudante", "EnviarAjudante", "ajudante", objeto,
                   "codigo_embarcador", "EnviarAjudante Romaneio: " + janela.chaveRomaneio(),
                   entidade, entidade, "Atenção! Falha no Envio do Ajudante - ",
                   "Ajudante enviado com sucesso!", ErroEnvio::Escalar, false, true, guarda});
}

// The carrier's code is not stored: its presence in the answer is enough, because the trip
// document identifies the carrier by its document number.
void BuscarTransportador(MonitoramentoViagens& janela) {
    const std::string documento = viagem(janela, "DOCUMENTO_TRANSPORTADOR");
    const std::string identificador = "BuscarTransportador Romaneio: " + janela.chaveRomaneio();
    if (busca(janela,
              {"Buscando Transportador", "BuscarTransportador", documento, identificador, documento,
               "Atenção! Falha na Busca do Transportador - ", "Transportador encontrado",
               CorLog::Verde, "Transportador não encontrado, iniciando inclusão do transportador",
               CorLog::Verde, nullptr}))
        return;
    const std::string razao = viagem(janela, "RAZAO_SOCIAL");
    nlohmann::ordered_json objeto;
    objeto["documento_transportador"] = documento;
    objeto["tipo_pessoa"] = "pjur";
    objeto["nome"] = razao;
    objeto["razao_social"] = razao;
    envia(janela, {"Enviando Transportador", "EnviarTransportador", "EnviarTransportador",
                   "transportador", objeto, "codigo_transportador",
                   "EnviarTransportador Romaneio: " + janela.chaveRomaneio(), documento, documento,
                   "Atenção! Falha no Envio do Transportador - ",
                   "Transportador enviado com sucesso!", ErroEnvio::Escalar, true, false, nullptr});
}

// The trip insertion; the trip code, or "" when the service refused it.
std::string InserirViagem(MonitoramentoViagens& janela) {
    auto& cliente = janela.cliente;
    cliente.exibirLog("Enviando Viagem");
    const std::string chave = janela.chaveRomaneio();
    ChamadaServico chamada;
    chamada.recurso = "InserirViagem";
    // The document is read from the database here and its planned times count from now(), so it is
    // built right before the call that sends it.
    chamada.documento =
        documentoViagem(janela.database(), janela.vCodigoEmpresa, janela.vSequencialRomaneio,
                        romaneio(janela, "polyline_roteirizador"), DateTime::now());
    chamada.indentacao = 2;
    chamada.falha = {"enviarViagem", "InserirViagem Romaneio: " + chave,
                     "Atenção! Falha no Envio de Viagem - ", kSufixoVerique, Dureza::Aborta};
    const auto resposta = cliente.executa(chamada, janela.vIdApi);
    // The outcomes are those of envia, judged by cod_viagem; a refusal is shown without the
    // "Falha! " prefix.
    const auto codigo = codigoResposta(cliente, chamada.falha, *resposta, "cod_viagem");
    if (!codigo) {
        const auto erro = erroRecusa(*resposta, ErroEnvio::Lista);
        if (!erro) {
            cliente.falha(chamada.falha, resposta->status, resposta->envio, resposta->corpo);
            return {};
        }
        cliente.exibirLog(*erro, CorLog::Vermelho);
        // Together with the empty code returned below, this keeps registraViagem from going on to
        // effectivate a trip that was refused.
        janela.estado.vErro = true;
        cliente.gravaLog({chamada.recurso, TipoLog::Inclusao, chamada.falha.identificador,
                          resposta->corpo, resposta->envio, chave, 999, janela.vIdApi});
        return {};
    }
    // The trip now exists at the service, so its code is stored ahead of the log and the message;
    // without it on the load, a later effectivation or cancellation would have no id to send.
    db::Query update(janela.database(), kGravaViagem);
    update.setText("id_viagem_trafegus", *codigo);
    update.setFloat("sequencial_romaneio", janela.vSequencialRomaneio);
    update.execSql();
    cliente.gravaLog({chamada.recurso, TipoLog::Inclusao, chamada.falha.identificador,
                      resposta->corpo, resposta->envio, chave, resposta->status, janela.vIdApi});
    cliente.exibirLog("Viagem enviado com sucesso!", CorLog::Verde);
    return *codigo;
}

// A move of the trip's status (1 effectivates, 2 cancels), answered 201 when done.
struct MudancaStatus {
    const char* primeiraLinha;
    const char* recurso;
    // The status sent to the service, on a scale of its own: sending 1 takes the load to 2 and
    // sending 2 takes it to 3, the value kept in statusRomaneio.
    int novoStatus;
    int statusRomaneio;
    const char* sucesso;
    const char* identificador;
    // False for the cancellation, whose refusal is shown in the progress log but adds no
    // integration log line here.
    bool logaRecusa;
    FalhaChamada falha;
};

// The load's status changes only after the service answers 201. With another answer the body is
// shown in red and the load keeps its status, so the step can be repeated.
void mudaStatus(MonitoramentoViagens& janela, const std::string& idViagem, const MudancaStatus& m) {
    auto& cliente = janela.cliente;
    cliente.exibirLog(m.primeiraLinha);
    ChamadaServico chamada;
    chamada.recurso = m.recurso;
    chamada.metodo = http::Method::Put;
    // The trip is named in the address, in place of the :id_viagem marker; the document carries
    // only the move, as in {"status_viagem":{"id_novo_status":1}}.
    chamada.endereco.marcadores = {{":id_viagem", idViagem}};
    chamada.documento =
        nlohmann::ordered_json{{"status_viagem", {{"id_novo_status", m.novoStatus}}}};
    chamada.textoEnvio = "{}";
    chamada.falha = m.falha;
    const auto resposta = cliente.executa(chamada, janela.vIdApi);
    // The cancellation uses Dureza::Retorna, so a failed call comes back empty instead of
    // throwing, and the load is left as it was.
    if (!resposta)
        return;
    // Built before the answer is judged because both the refusal and the success can log it.
    const LinhaLogIntegracao linha{m.recurso,        TipoLog::Inclusao, m.identificador,
                                   resposta->corpo,  resposta->envio,   janela.chaveRomaneio(),
                                   resposta->status, janela.vIdApi};
    if (resposta->status != 201) {
        cliente.exibirLog(resposta->corpo, CorLog::Vermelho);
        if (m.logaRecusa)
            cliente.gravaLog(linha);
        return;
    }
    gravaStatusMonitoramento(janela.database(), janela.vSequencialRomaneio, m.statusRomaneio);
    cliente.exibirLog(m.sucesso, CorLog::Verde);
    cliente.gravaLog(linha);
}

// Runs right after the insertion, or later on its own for a load that stayed at status 1.
void AtualizarViagem(MonitoramentoViagens& janela, const std::string& idViagem) {
    mudaStatus(janela, idViagem,
               {"Efetivando Viagem",
                "AtualizarViagem",
                1,
                2,
                "Viagem Efetivada com sucesso!",
                "Efetivando viagem",
                true,
                {"efetivarviagem", "Efetivando viagem Pendente",
                 "Atenção! Falha na efetivação da viagem - ", kSufixoVerique, Dureza::Aborta}});
}

// The trip code of the load, read again.
std::string idViagemRomaneio(MonitoramentoViagens& janela) {
    // The window's row may date from before InserirViagem wrote the code, so the load is loaded
    // again before the field is read.
    janela.CarregaDadosRomaneio();
    return romaneio(janela, "id_viagem_trafegus");
}

} // namespace

// vErro must be false on entry: nothing here clears it, and a true value ends the sequence after
// the vehicle. Steps already done are not undone when a later one stops; the objects created stay
// at the service, and a new run looks them up before creating anything.
void registraViagem(MonitoramentoViagens& janela) {
    BuscarVeiculoTrafegus(janela);
    if (janela.estado.vErro)
        return;
    BuscarMotorista(janela);
    if (janela.estado.vErro)
        return;
    // Compared as text; without an open query or a row the field reads as empty and the step is
    // skipped.
    if (ajudante(janela, "possui_entregador") == "1") {
        BuscarAjudante(janela);
        if (janela.estado.vErro)
            return;
    }
    BuscarTransportador(janela);
    if (janela.estado.vErro)
        return;
    const std::string idViagem = InserirViagem(janela);
    if (janela.estado.vErro || idViagem.empty())
        return;
    AtualizarViagem(janela, idViagem);
}

// Picks up a trip that was inserted but not effectivated: InserirViagem has already left the load
// at 1 with its code.
void efetivaViagem(MonitoramentoViagens& janela) {
    AtualizarViagem(janela, idViagemRomaneio(janela));
}

void cancelaViagem(MonitoramentoViagens& janela) {
    mudaStatus(janela, idViagemRomaneio(janela),
               {"CancelarViagem",
                "CancelarViagem",
                2,
                3,
                "Viagem Cancelada com sucesso!",
                "Cancelamento viagem",
                false,
                {"CancelarViagem", "Cancelamento viagem Pendente",
                 "Atenção! Falha no cancelamento da viagem - ", kSufixoVerique, Dureza::Retorna}});
}

} // namespace korva::trip_monitoring::trafegus
