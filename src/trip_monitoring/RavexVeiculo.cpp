/*
 * Sends one vehicle to Ravex in three steps that build on each other: the vehicle type, the
 * owner's carrier, then the vehicle itself. Rows come from two queries on the same equipment code,
 * and each id Ravex answers is written back to the local table it belongs to, so a stored id is
 * what marks a record as already sent. The type id must be stored before the vehicle goes out,
 * because the vehicle document reads it back from the database. A failed call ends the sending at
 * that step. A separate walker applies a callback to the selected rows of a vehicle list.
 */
#include "RavexVeiculo.h"

#include "MonitoramentoViagens.h"

#include "FormatSettings.h"
#include "TextRoutines.h"

namespace korva::trip_monitoring::ravex {

namespace {

// The inner joins give no row when the equipment has no type or no owner, which enviaVeiculo turns
// into an exception. The tare is the highest among the vehicles of the same type, not that of this
// vehicle.
const char* const kTipoVeiculo =
    "SELECT pro.cnpj_cpf cnpj_cpf, pro.id_integracao_ravex transportadorid,"
    " tf.id_integracao_ravex tipoVeiculoId, eq.numero_patrimonio frota, eq.numero_placa,"
    " TF.CAPACIDADE_M3 peso, TF.CAPACIDADE_KG cubagem, (select max(eq2.tara_kg) from"
    " KORVA_FRO.V_EQUIPAMENTO EQ2 where eq2.codigo_tipo = tf.codigo_tipo ) tara,"
    " tf.codigo_tipo, pro.descricao nome, pro.codigo_proprietario,"
    " tf.id_integracao_ravex FROM KORVA_FRO.PROPRIETARIO PRO, KORVA_FRO.V_EQUIPAMENTO EQ,"
    " KORVA_FRO.TIPO_FROTA TF WHERE EQ.CODIGO_TIPO = TF.CODIGO_TIPO AND EQ.CODIGO_PROPRIETARIO ="
    " PRO.CODIGO_PROPRIETARIO AND EQ.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO";
// Same joins and same key as kTipoVeiculo, so equipment that passed the check there has a row here
// too. The tare is the vehicle's own. The case yields 2 for wheel codes 02 and 05 and 3 for other
// codes or null, and the result is sent as eixos.
const char* const kVeiculo =
    "SELECT pro.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoVeiculoId,"
    " eq.numero_patrimonio frota, eq.numero_placa placa, TF.CAPACIDADE_M3 peso,"
    " TF.CAPACIDADE_KG cubagem, eq.tara_kg tara,"
    " case when eq.tipo_rodado in (02,05) then 2 else 3 end tipo_rodado,"
    " pro.codigo_proprietario, pro.CNPJ_CPF, eq.codigo_equipamento,"
    " eq.id_integracao_ravex equipamentoId FROM KORVA_FRO.PROPRIETARIO PRO,"
    " KORVA_FRO.V_EQUIPAMENTO EQ, KORVA_FRO.TIPO_FROTA TF WHERE EQ.CODIGO_TIPO = TF.CODIGO_TIPO"
    " AND EQ.CODIGO_PROPRIETARIO = PRO.CODIGO_PROPRIETARIO"
    " AND EQ.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO";
// The three update statements share the parameter names :id and :chave, which lets gravaId run
// whichever it is given.
const char* const kGravaTipo = "update korva_fro.tipo_frota set id_integracao_ravex = :id"
                               " where codigo_tipo = :chave";
const char* const kGravaTransportadora = "update korva_fro.proprietario set id_integracao_ravex"
                                         " = :id where codigo_proprietario = :chave";
const char* const kGravaVeiculo = "update korva_fro.equipamento set id_integracao_ravex = :id"
                                  " where codigo_equipamento = :chave";

std::string texto(const db::Query& query, const char* campo) {
    return std::string(Trim(query.fieldByName(campo).asString()));
}

// The id is bound as text and the key as a number. The SQL passed in must have both :id and
// :chave.
void gravaId(db::Database& database, const char* sql, const std::string& id, double chave) {
    db::Query query(database, sql);
    query.setText("id", id);
    query.setFloat("chave", chave);
    query.execSql();
}

// Builds the failure text from a fragment that carries its own preposition: "no Envio do Tipo
// Veículo" gives "Atenção! Falha no Envio do Tipo Veículo - ". Dureza::Aborta is set for all the
// calls of this sending.
FalhaChamada falhaDura(const char* passo, const char* identificador, const char* oque) {
    return {passo,
            identificador,
            std::string("Atenção! Falha ") + oque + " - ",
            kSufixoVerifique,
            Dureza::Aborta,
            true};
}

// Post is the default because both registrations use it; the carrier lookup passes Get. The
// document or address is filled in by the caller afterwards.
ChamadaServico chamada(const char* recurso, FalhaChamada falha,
                       http::Method metodo = http::Method::Post) {
    ChamadaServico c;
    c.recurso = recurso;
    c.metodo = metodo;
    c.falha = std::move(falha);
    return c;
}

} // namespace

void enviaVeiculo(MonitoramentoViagens& janela) {
    ClienteMonitoramento& c = janela.cliente;
    db::Database& db = janela.database();
    const int idApi = janela.vIdApi;

    db::Query tipo(db, kTipoVeiculo);
    tipo.setFloat("CODIGO_EQUIPAMENTO", janela.vCodigoEquipamento);
    tipo.open();
    // Checked before any call, so nothing reaches Ravex for equipment without a type or an owner.
    if (tipo.eof())
        throw Error("Veículo " + floatToStr(janela.vCodigoEquipamento) +
                    " não encontrado, ou sem tipo de frota ou proprietário.");
    // An empty stored id means this type was not registered yet; with an id the whole block is
    // skipped and the stored one is used.
    if (texto(tipo, "id_integracao_ravex").empty()) {
        c.exibirLog("Enviando Tipo Veículo...");
        nlohmann::ordered_json d;
        d["nome"] = texto(tipo, "nome");
        d["peso"] = texto(tipo, "peso");
        d["cubagem"] = texto(tipo, "cubagem");
        d["tara"] = texto(tipo, "tara");
        d["descricao"] = "";
        d["ehCavalo"] = false;
        auto envio = chamada("enviarTipoVeiculo",
                             falhaDura("enviarTipoVeiculo", "Envio de Tipo Veículo Pendente",
                                       "no Envio do Tipo Veículo"));
        envio.documento = d;
        auto resposta = c.executa(envio, idApi);
        // No answer means the call itself failed; returning here keeps the carrier and vehicle
        // steps from running without a type id.
        if (!resposta)
            return;
        if (!resposta->sucessoRavex()) {
            c.falha(envio.falha, resposta->status, resposta->envio, resposta->corpo);
            return;
        }
        const std::string codigoTipo = texto(tipo, "codigo_tipo");
        // The id is validated before the update: an accepted answer without a usable "data" stores
        // nothing and ends the sending.
        const auto id = c.idObrigatorio(envio.falha, *resposta, "data");
        if (!id)
            return;
        gravaId(db, kGravaTipo, *id, tipo.fieldByName("codigo_tipo").asFloat());
        c.exibirLog("Tipo Veículo enviado com sucesso...", CorLog::Verde);
        c.gravaLog({"enviarTipoVeiculo", TipoLog::Inclusao, "Envio de Tipo Veículo Concluído",
                    resposta->corpo, resposta->envio, codigoTipo, resposta->status, idApi});
    }

    db::Query veiculo(db, kVeiculo);
    veiculo.setFloat("CODIGO_EQUIPAMENTO", janela.vCodigoEquipamento);
    veiculo.open();
    // The flag lives in the window and may still hold the result of an earlier vehicle, so it is
    // reset before the lookup. Otherwise an owner without CNPJ/CPF would seem to have a carrier
    // and the vehicle would go out with an empty carrier id.
    janela.vExisteTransportadora = false;
    std::string transportadora;
    const std::string cnpj = texto(veiculo, "CNPJ_CPF");
    // Without a CNPJ/CPF there is nothing to look up: the flag stays false and the vehicle is sent
    // without a carrier.
    if (!cnpj.empty()) {
        c.exibirLog("Localizando Transportadora...");
        auto consulta =
            chamada("localizarTransportadora",
                    falhaDura("localizarTransportadora", "Consulta de Transportadora Pendente",
                              "na Consulta da Transportadora"),
                    http::Method::Get);
        consulta.endereco.valor = cnpj;
        auto resposta = c.executa(consulta, idApi);
        if (!resposta)
            return;
        // A refusal is not an error here, since it counts as carrier not found. Only a failed call
        // or an unusable id stops the sending.
        if (resposta->sucessoRavex()) {
            // Found without an id: not found. An id that cannot be kept fails the call.
            const IdResposta id = idDaResposta(resposta->corpo, "id");
            if (!id.valido() && !id.ausente()) {
                c.falha(consulta.falha, 999, resposta->envio,
                        textoIdRecusado("id", id, c.segredos().mascarar(resposta->corpo)));
                return;
            }
            // For an absent id the flag is false, so the value kept here is not used; the flag,
            // not the text, decides what the document carries.
            transportadora = id.id;
            janela.vExisteTransportadora = id.valido();
        }
        if (janela.vExisteTransportadora) {
            const std::string proprietario = texto(veiculo, "codigo_proprietario");
            // Stored under the owner's code, so it applies to the owner and not just to this
            // vehicle.
            gravaId(db, kGravaTransportadora, transportadora,
                    veiculo.fieldByName("codigo_proprietario").asFloat());
            c.exibirLog("Atualização Transportadora enviado com sucesso...", CorLog::Verde);
            c.gravaLog({"localizarTransportadora", TipoLog::Inclusao, transportadora,
                        resposta->corpo, resposta->envio, proprietario, resposta->status, idApi});
        }
    }
    if (!janela.vExisteTransportadora)
        c.exibirLog("Transportadora não localizada", CorLog::Destaque);

    const std::string placa = texto(veiculo, "placa");
    // Tested after the type and carrier steps on purpose of order: a vehicle that already has its
    // id still gets its type registered and its owner's carrier id refreshed, but is not sent
    // again.
    if (!texto(veiculo, "equipamentoId").empty()) {
        c.exibirLog("Veículo " + placa + " já integrado ao Ravex...", CorLog::Destaque);
        return;
    }
    c.exibirLog("Enviando Veículo");
    // The vehicle type's id as stored just now.
    tipo.close();
    // Needs the close before it: the open result still holds the empty id read at the start when
    // the type was registered in this same run.
    tipo.open();
    nlohmann::ordered_json d;
    // JSON null, not an empty string, when there is no carrier.
    d["transportadoraId"] =
        janela.vExisteTransportadora ? nlohmann::ordered_json(transportadora) : nullptr;
    d["tipoVeiculoId"] = texto(tipo, "id_integracao_ravex");
    d["frota"] = texto(veiculo, "frota");
    d["placa"] = placa;
    d["peso"] = decimalPonto(texto(veiculo, "peso"));
    d["cubagem"] = texto(veiculo, "cubagem");
    d["tara"] = decimalPonto(texto(veiculo, "tara"));
    d["eixos"] = texto(veiculo, "tipo_rodado");
    d["spot"] = false;
    d["estrangeiro"] = false;
    auto envio = chamada("enviarVeiculo", falhaDura("enviarVeiculo", "Envio de Veículo Pendente",
                                                    "no Envio do Veículo"));
    envio.documento = d;
    auto resposta = c.executa(envio, idApi);
    if (!resposta)
        return;
    if (!resposta->sucessoRavex()) {
        c.falha(envio.falha, resposta->status, resposta->envio, resposta->corpo);
        return;
    }
    const auto id = c.idObrigatorio(envio.falha, *resposta, "data");
    if (!id)
        return;
    // Storing this id is what makes the next run stop at the "já integrado" check instead of
    // registering the vehicle twice.
    gravaId(db, kGravaVeiculo, *id, janela.vCodigoEquipamento);
    c.exibirLog("Veículo enviado com sucesso...", CorLog::Verde);
    c.gravaLog({"enviarVeiculo", TipoLog::Inclusao, *id, resposta->corpo, resposta->envio,
                floatToStr(janela.vCodigoEquipamento), resposta->status, idApi});
}

// The walk moves the cursor of the list itself, so envia must not move or close it. An exception
// from envia ends the walk and leaves the later selected rows unsent.
void enviaVeiculosSelecionados(db::Query& veiculos, const std::function<void(double)>& envia) {
    for (veiculos.first(); !veiculos.eof(); veiculos.next())
        if (veiculos.fieldByName("SELECIONADO").asInteger() == 1)
            envia(veiculos.fieldByName("CODIGO").asFloat());
}

} // namespace korva::trip_monitoring::ravex
