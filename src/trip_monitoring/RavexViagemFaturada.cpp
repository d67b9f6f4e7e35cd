/*
 * Registers a load in Ravex from the top down (trip, deliveries, invoices, invoice items) and
 * cancels it again. Each level's address needs the ids Ravex gave to the levels above, so ids are
 * stored as soon as they are accepted and the queries are opened again before the next level. Rows
 * that already have an id are skipped, which lets a repeated send continue where the last one
 * stopped. Queries, current keys and the error flag vErro are shared through the window.
 * Cancelling clears the stored ids in one transaction after Ravex accepts.
 */
#include "RavexViagemFaturada.h"

#include "MonitoramentoViagens.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "db/Transacao.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

namespace korva::trip_monitoring::ravex {

namespace {

using json = nlohmann::ordered_json;

// The parameter names of these four updates are repeated in the Registro each registration passes,
// because grava binds the id and the key by name. Renaming one here means renaming it there too.
const char* const kGravaViagem =
    "update korva_ven.romaneio set id_viagem_monitoramento = :id_viagem_monitoramento"
    " where sequencial_romaneio = :sequencial_romaneio";
const char* const kGravaEntrega =
    "update korva_ven.pedido set id_entrega_monitoramento = :id_entrega_monitoramento"
    " where sequencial_pedido = :sequencial_pedido";
const char* const kGravaNota =
    "update korva_nfe.nota_fiscal set id_integracao_monitoramento = :id_integracao_monitoramento"
    " where id_nota_fiscal = :id_nota_fiscal";
const char* const kGravaItem =
    "update korva_nfe.item_nota set id_integracao_monitoramento = :id_integracao_monitoramento"
    " where id_item_nota = :id_item_nota";

// A null id puts the record back to unsent: the sending tests these same columns to decide what to
// skip.
const char* const kLimpaViagem = "update korva_ven.romaneio set id_viagem_monitoramento = null"
                                 " where sequencial_romaneio = :sequencial_romaneio";
const char* const kLimpaEntrega = "update korva_ven.pedido set id_entrega_monitoramento = null"
                                  " where sequencial_pedido = :sequencial_pedido";
const char* const kLimpaNota = "update korva_nfe.nota_fiscal set id_integracao_monitoramento ="
                               " null where id_nota_fiscal = :id_nota_fiscal";
const char* const kLimpaItem = "update korva_nfe.item_nota set id_integracao_monitoramento ="
                               " null where id_item_nota = :id_item_nota";

constexpr int kMotivoCancelamento = 20020;

// A closed or exhausted query gives empty text instead of reading a field without a row, so an
// empty result here can mean no row as well as no value.
std::string texto(const db::Query& query, const char* campo) {
    if (!query.active() || query.eof())
        return {};
    return std::string(Trim(query.fieldByName(campo).asString()));
}
std::string ponto(const db::Query& query, const char* campo) {
    return decimalPonto(texto(query, campo));
}
// Has no guard for a closed or finished query, unlike texto, so it is called inside loops that
// stand on a row.
double numero(const db::Query& query, const char* campo) {
    return query.fieldByName(campo).asFloat();
}
// A Ravex id that is absent: null, or the 0 the trip query gives before the trip is sent.
bool semId(const std::string& id) {
    // The text is compared, so "0" counts as absent, as does the empty text of a missing row,
    // while "10" is an id.
    return id.empty() || id == "0";
}

// The name is a borrowed pointer; the callers pass literals or the pointers held in a Registro,
// which outlive the call.
struct Parametro {
    const char* nome;
    Variant valor;
};
// Builds a new query for each statement, so no parameter value carries over from one record to the
// next.
void executaSql(db::Database& database, const char* sql,
                std::initializer_list<Parametro> parametros) {
    db::Query query(database, sql);
    for (const auto& parametro : parametros)
        query.setParam(parametro.nome, parametro.valor);
    query.execSql();
}

// One object serves one operation. It holds references to the window, its client and its database,
// so the window must outlive it, and the methods pass the current order, invoice and item to each
// other through the window's fields rather than as arguments.
class ViagemFaturada {
public:
    explicit ViagemFaturada(MonitoramentoViagens& janela)
        : j_(janela), c_(janela.cliente), db_(janela.database()), idApi_(janela.vIdApi) {}

    void envia();
    void cancela();

private:
    // Opens the trip query; false (with a red line) for a load it excludes.
    bool abreViagem(const char* consequencia);
    std::string romaneio() const { return floatToStr(j_.vSequencialRomaneio); }
    // Reads the row as it was when the trip query was last opened; an id stored since then shows
    // up after the query is opened again.
    std::string idViagem() const { return texto(j_.Q_ViagemFaturada, "id_monitoramento"); }

    // What an accepted registration stores (its id into gravacao's campoId where campoChave =
    // chave), says and logs.
    struct Registro {
        const char* gravacao;
        const char* campoId;
        const char* campoChave;
        // The numeric key bound to campoChave in the update, as opposed to chaveLog, which goes to
        // the log as text.
        double chave;
        const char* sucesso;
        const char* identificadorLog;
        // Empty for the trip; for deliveries, invoices and items it is the text of chave.
        std::string chaveLog;
    };
    // Stores, says and logs an accepted registration; its id, or nullopt after the call's
    // failure when the answer carries no id that can be kept (nothing stored then).
    std::optional<std::string> grava(const RespostaServico& resposta, const ChamadaServico& chamada,
                                     const Registro& registro);
    // A registration: a refusal is written in red (and marks vErro when asked) and passes.
    // False when the call failed.
    bool registra(const ChamadaServico& chamada, const Registro& registro, bool recusaMarcaErro);
    // A lookup (informative): not found is said and passes; found is said and logged. False
    // when the call failed.
    bool localiza(const ChamadaServico& chamada, const char* encontrado, const char* naoEncontrado,
                  const char* identificadorLog);

    // True from these four means the operation may go on, not that something was found or
    // accepted: a lookup that finds nothing and a refused registration also return true. After a
    // refusal the caller must look at vErro.
    bool localizarViagemFaturadaIdentificador();
    bool enviarViagemFaturada();
    bool localizarEntrega();
    bool enviarEntrega();
    // Walks all the invoices of the load; the similarly named enviarNotasFiscais sends just the
    // one the invoice query stands on.
    void enviaNotasFiscais();
    void enviarNotasFiscais();
    // The items of the open item query that have no Ravex id, under the given trip, delivery
    // and invoice ids.
    void enviaItensPendentes(const std::string& viagem, const std::string& entrega,
                             const std::string& nota);
    // Sends one item, the current row of the item query, in spite of the plural in its name.
    void enviarItensNotasFiscais(const std::string& viagem, const std::string& entrega,
                                 const std::string& nota);
    void limpaIds();

    // The four document builders read the current row of their query and do not move it, so the
    // caller has to position it first.
    json documentoViagem() const;
    json documentoEntrega() const;
    json documentoNota() const;
    json documentoItem() const;

    MonitoramentoViagens& j_;
    ClienteMonitoramento& c_;
    db::Database& db_;
    int idApi_;
};

// Closes the query first so that it runs again with the current company and load. The text in
// consequencia ends the red line and tells the user what will not happen.
bool ViagemFaturada::abreViagem(const char* consequencia) {
    auto& viagem = j_.Q_ViagemFaturada;
    viagem.close();
    viagem.setInteger("codigo_empresa", j_.vCodigoEmpresa);
    viagem.setFloat("sequencial_romaneio", j_.vSequencialRomaneio);
    viagem.open();
    if (!viagem.eof())
        return true;
    // Without the trip row every call would go out with empty values.
    auto& estado = j_.estado;
    // No call was made, so the error state a failed call would leave is filled in by hand, with
    // 999 as its status and no sent document.
    estado.vStatusCode = 999;
    estado.vRecurso = "Validação Romaneio Ravex";
    estado.vIdentificador = romaneio();
    estado.vJsonEnvio.clear();
    estado.vErro = true;
    c_.exibirLog("Atenção! Romaneio " + romaneio() +
                     " não encontrado na empresa, cancelado, com transbordo de carga ou com nota "
                     "fiscal devolvida: " +
                     consequencia,
                 CorLog::Vermelho);
    return false;
}

// Runs the levels in order and stops at the first one that cannot serve as parent for the next.
// The steps return false for a failed call; refusals come back as true with vErro set, hence the
// separate tests of vErro between levels.
void ViagemFaturada::envia() {
    if (!abreViagem("a viagem faturada não é enviada ao Ravex."))
        return;
    // The lookup only informs the user. Whether the trip is sent depends on the id stored locally,
    // tested next, not on what Ravex answered here.
    if (!localizarViagemFaturadaIdentificador())
        return;
    if (semId(idViagem())) {
        if (!enviarViagemFaturada())
            return;
    } else {
        c_.exibirLog("Viagem já está integrado com Ravex", CorLog::Destaque);
    }
    // A refused trip arrives here with vErro set and no id. Going on would address the deliveries
    // to a trip that does not exist.
    if (j_.estado.vErro)
        return;
    // Opened after the trip's id was stored, because the delivery addresses take that id from the
    // trip query through idViagem.
    j_.openQuerys("MonitoramentoRavex");

    auto& entregas = j_.Q_Entregas;
    for (entregas.first(); !entregas.eof(); entregas.next()) {
        // Kept in the window because enviarEntrega uses it as the key under which the delivery's
        // id is stored.
        j_.vSequencialPedido = numero(entregas, "sequencial_pedido");
        const std::string pedido = floatToStr(j_.vSequencialPedido);
        c_.exibirLog("Localizando Entrega: " + pedido);
        // A failed lookup ends the whole operation, not just this delivery; a delivery that is
        // merely not found goes on to be sent.
        if (!localizarEntrega())
            return;
        c_.exibirLog("Enviando Entrega");
        // A stored id means an earlier run registered this delivery, so a repeated send passes
        // over it.
        if (!texto(entregas, "id_entrega_monitoramento").empty() || j_.estado.vErro) {
            c_.exibirLog(j_.vSequencialPedido == 0
                             ? std::string("Entrega já está integrado com Ravex")
                             : "Entrega do pedido: " + pedido + " já está integrado com Ravex",
                         CorLog::Destaque);
            continue;
        }
        c_.exibirLog("Entrega do pedido: " + pedido);
        if (!enviarEntrega())
            return;
    }
    // Invoices are addressed under their delivery, so none is sent while a delivery was refused.
    if (j_.estado.vErro)
        return;
    // Opened once more so that the invoice rows carry the ids the deliveries have just received.
    j_.openQuerys("MonitoramentoRavex");
    c_.exibirLog("Enviando Notas Fiscais");
    enviaNotasFiscais();
}

// Handles two cases per invoice: without an id the invoice is sent and its items follow; with an
// id only the items still missing one are sent.
void ViagemFaturada::enviaNotasFiscais() {
    auto& notas = j_.Q_NotasFiscais;
    // Sending an invoice re-opens the invoice query, so the invoices are taken first and each is
    // found again by its id: every invoice of the load is met exactly once.
    std::vector<double> ids;
    for (notas.first(); !notas.eof(); notas.next()) {
        const double id = numero(notas, "id_nota_fiscal");
        // A query that repeats an invoice on several rows still gives one entry: rows 101, 102,
        // 101 become the list 101, 102, in the order first met.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    for (const double id : ids) {
        // The query may have been opened again since the list was taken; an invoice no longer in
        // it is passed over.
        if (!notas.locate("id_nota_fiscal", Variant(id)))
            continue;
        // Set before the sending, which uses it both as the key for the invoice's id and to open
        // its items.
        j_.vSequencialNota = id;
        const std::string documento =
            "Nota Fiscal Documento: " + texto(notas, "numero") + " Série: " + texto(notas, "serie");
        const std::string idNota = texto(notas, "id_monitoramento_nota");
        if (idNota.empty()) {
            c_.exibirLog(documento);
            enviarNotasFiscais();
            continue;
        }
        c_.exibirLog(documento + " já está integrado com Ravex", CorLog::Destaque);
        const std::string viagem = texto(notas, "id_viagem_monitoramento");
        // This column fills the delivery id placeholder of the address, here and in
        // enviarNotasFiscais, despite its name.
        const std::string entrega = texto(notas, "numeroPedido");
        // The item query holds one invoice at a time, so it is opened for this one before the
        // walk.
        j_.abreItensNotaFiscal(id);
        c_.exibirLog("Verificando Itens Pendentes de Nota Fiscal Integrada");
        enviaItensPendentes(viagem, entrega, idNota);
    }
    c_.exibirLog("Notas Fiscal Concluída", CorLog::Verde);
}

// The three parent ids come as text arguments, taken by the caller beforehand, so the walk does
// not depend on where the invoice query stands. A refused item is shown and the walk goes on to
// the next.
void ViagemFaturada::enviaItensPendentes(const std::string& viagem, const std::string& entrega,
                                         const std::string& nota) {
    auto& itens = j_.Q_ItensNotasFiscais;
    for (itens.first(); !itens.eof(); itens.next()) {
        j_.vSequencialItemNota = numero(itens, "id_item_nota");
        const std::string item = floatToStr(j_.vSequencialItemNota);
        // Makes the walk resumable: of three items where the first already has an id, only the
        // second and third are sent.
        if (!texto(itens, "id_integracao_monitoramento").empty()) {
            c_.exibirLog("Item Nota Fiscal: " + item + " já está integrado com Ravex",
                         CorLog::Destaque);
            continue;
        }
        c_.exibirLog("Item Nota Fiscal: " + item);
        enviarItensNotasFiscais(viagem, entrega, nota);
    }
}

// The answer's id is not read or stored, even when the record is found. The success log is written
// under the load's number, whatever was looked up.
bool ViagemFaturada::localiza(const ChamadaServico& chamada, const char* encontrado,
                              const char* naoEncontrado, const char* identificadorLog) {
    const auto resposta = c_.executa(chamada, idApi_);
    if (!resposta)
        return false;
    if (!resposta->sucessoRavex()) {
        c_.exibirLog(naoEncontrado, CorLog::Destaque);
        return true;
    }
    c_.exibirLog(encontrado, CorLog::Verde);
    c_.gravaLog({chamada.recurso, TipoLog::Inclusao, identificadorLog, resposta->corpo,
                 resposta->envio, romaneio(), resposta->status, idApi_});
    return true;
}

// The order matters: the id is checked, then stored, and only then is success shown and logged. If
// the update throws, neither the green line nor the log entry claims a registration that was not
// stored.
std::optional<std::string> ViagemFaturada::grava(const RespostaServico& resposta,
                                                 const ChamadaServico& chamada,
                                                 const Registro& registro) {
    const auto id = c_.idObrigatorio(chamada.falha, resposta, "data");
    if (!id)
        return std::nullopt;
    // Both parameter names come from the Registro. For a delivery this binds
    // id_entrega_monitoramento to the new id and sequencial_pedido to the order's number.
    executaSql(db_, registro.gravacao,
               {{registro.campoId, Variant(*id)}, {registro.campoChave, Variant(registro.chave)}});
    c_.exibirLog(registro.sucesso, CorLog::Verde);
    c_.gravaLog({chamada.recurso, TipoLog::Inclusao, registro.identificadorLog, resposta.corpo,
                 resposta.envio, registro.chaveLog, resposta.status, idApi_});
    return id;
}

// Three outcomes: no answer gives false; a refusal gives true, with vErro set if asked; an
// acceptance gives true once its id is stored.
bool ViagemFaturada::registra(const ChamadaServico& chamada, const Registro& registro,
                              bool recusaMarcaErro) {
    const auto resposta = c_.executa(chamada, idApi_);
    if (!resposta)
        return false;
    if (!resposta->sucessoRavex()) {
        // The service's own answer is the message, as it holds the reason for the refusal.
        c_.exibirLog(resposta->corpo, CorLog::Vermelho);
        if (recusaMarcaErro)
            j_.estado.vErro = true;
        return true;
    }
    // An accepted answer without a usable id counts as a failed call, because the next level could
    // not be addressed without it.
    return grava(*resposta, chamada, registro).has_value();
}

bool ViagemFaturada::localizarViagemFaturadaIdentificador() {
    c_.exibirLog("Localizando Viagem Faturada");
    ChamadaServico chamada;
    chamada.recurso = "localizarViagemFaturadaIdentificador";
    chamada.metodo = http::Method::Get;
    // Looks the trip up by its identificador, the same value documentoViagem sends, and not by the
    // Ravex id, which may not exist yet.
    chamada.endereco.valor = texto(j_.Q_ViagemFaturada, "identificador");
    chamada.falha = {chamada.recurso,
                     "Localiza Viagem Faturada Pendente",
                     "Atenção! Falha no Localiza Viagem Faturada - ",
                     kSufixoVerifique,
                     Dureza::Retorna,
                     true};
    return localiza(chamada, "Viagem Faturada encontrada", "Viagem Faturada não encontrada",
                    "Localiza Viagem Faturada");
}

// Needs no ids in the address, being the top level. The trip query must stand on its row, which
// abreViagem ensures.
bool ViagemFaturada::enviarViagemFaturada() {
    c_.exibirLog("Enviando Viagem Faturada");
    ChamadaServico chamada;
    chamada.recurso = "enviarViagemFaturada";
    chamada.documento = documentoViagem();
    chamada.falha = {chamada.recurso,
                     "Envio de Viagem Faturada Pendente",
                     "Atenção! Falha no Envio de Viagem Faturada - ",
                     kSufixoVerique,
                     Dureza::Retorna,
                     true};
    // The Registro is filled by position, so these values must follow the order of its fields. The
    // final true makes a refusal set vErro, which stops envia before the deliveries.
    return registra(chamada,
                    {kGravaViagem, "id_viagem_monitoramento", "sequencial_romaneio",
                     j_.vSequencialRomaneio, "Viagem Faturada enviada com sucesso",
                     "Confirmação de Envio de Viagem Faturada Concluído", ""},
                    true);
}

bool ViagemFaturada::localizarEntrega() {
    ChamadaServico chamada;
    chamada.recurso = "localizarEntrega";
    chamada.metodo = http::Method::Get;
    // The second placeholder is filled with the reference point of the delivery, not with the
    // order's number.
    chamada.endereco.marcadores = {
        {":id_viagem_monitoramento", idViagem()},
        {":id_integracao_ravex_pedido", texto(j_.Q_Entregas, "pontoreferenciaid")}};
    // No message of its own: an error shows its text and ends the operation.
    chamada.falha = {chamada.recurso, "Localiza Entrega Pendente", "", "", Dureza::Retorna, true};
    return localiza(chamada, "Entrega encontrada", "Entrega não encontrada", "Localiza Entrega");
}

// Expects the delivery query on the delivery to send and vSequencialPedido already set to the same
// row, since one gives the document and the other the key for storing the id.
bool ViagemFaturada::enviarEntrega() {
    ChamadaServico chamada;
    chamada.recurso = "enviarEntregas";
    chamada.endereco.marcadores = {{":id_viagem_monitoramento", idViagem()}};
    chamada.documento = documentoEntrega();
    chamada.falha = {chamada.recurso,
                     "Envio de Entrega Pendente",
                     "Atenção! Falha no Envio de Entrega - ",
                     kSufixoVerique,
                     Dureza::Retorna,
                     true};
    return registra(chamada,
                    {kGravaEntrega, "id_entrega_monitoramento", "sequencial_pedido",
                     j_.vSequencialPedido, "Entrega enviada com sucesso",
                     "Confirmação de Envio de Entrega Concluído", floatToStr(j_.vSequencialPedido)},
                    true);
}

// Sends the current invoice and then its items. It opens the invoice query again on the way, so
// the caller cannot rely on its position afterwards.
void ViagemFaturada::enviarNotasFiscais() {
    const auto& notas = j_.Q_NotasFiscais;
    // Both ids are copied as text now, because the queries are opened again before the items are
    // sent and the current row could then be another invoice.
    const std::string viagem = texto(notas, "id_viagem_monitoramento");
    const std::string entrega = texto(notas, "numeroPedido");
    ChamadaServico chamada;
    chamada.recurso = "enviarNotasFiscais";
    chamada.endereco.marcadores = {{":id_viagem_monitoramento", viagem},
                                   {":id_entrega_monitoramento", entrega}};
    chamada.documento = documentoNota();
    // A refusal aborts the operation; its line is the answer itself.
    chamada.falha = {
        chamada.recurso, "Envio de Nota Fiscal Pendente", "", "", Dureza::Aborta, true};
    // Uses executaRavex instead of executa, so no refusal test follows here, unlike in registra,
    // where a refusal passes.
    const auto resposta = c_.executaRavex(chamada, idApi_);
    if (!resposta)
        return;
    const auto id =
        grava(*resposta, chamada,
              {kGravaNota, "id_integracao_monitoramento", "id_nota_fiscal", j_.vSequencialNota,
               "Nota Fiscal enviada com sucesso", "Confirmação de Envio de Nota Fiscal Concluído",
               floatToStr(j_.vSequencialNota)});
    if (!id)
        return;

    // The invoice's items go under the id just obtained, its trip and its own delivery.
    j_.openQuerys("MonitoramentoRavex");
    // Opened by the key kept in the window and not by the invoice query's current row, which may
    // have changed with the opening just above.
    j_.abreItensNotaFiscal(j_.vSequencialNota);
    c_.exibirLog("Enviando Itens da Nota Fiscal");
    enviaItensPendentes(viagem, entrega, *id);
}

// Expects the item query on the item to send and vSequencialItemNota set from that same row.
void ViagemFaturada::enviarItensNotasFiscais(const std::string& viagem, const std::string& entrega,
                                             const std::string& nota) {
    ChamadaServico chamada;
    chamada.recurso = "enviarItensNotasFiscais";
    chamada.endereco.marcadores = {{":id_viagem_monitoramento", viagem},
                                   {":id_entrega_monitoramento", entrega},
                                   {":id_integracao_monitoramento_nota", nota}};
    chamada.documento = documentoItem();
    chamada.falha = {chamada.recurso,
                     "Envio de Itens da Nota Fiscal Pendente",
                     "Atenção! Falha no Envio de Itens da Nota Fiscal - ",
                     kSufixoVerique,
                     Dureza::Aborta,
                     true};
    // The result is dropped and the last argument is false: a refused item neither sets vErro nor
    // stops the remaining ones. It keeps its empty id, so the next send tries it again.
    registra(chamada,
             {kGravaItem, "id_integracao_monitoramento", "id_item_nota", j_.vSequencialItemNota,
              "Itens da Nota Fiscal enviado com sucesso...", "Envio Itens da Nota Fiscal Concluído",
              floatToStr(j_.vSequencialItemNota)},
             false);
}

// Asks Ravex first and clears the local ids second. In the other order a refused cancellation
// would leave a live trip whose id is no longer known here.
void ViagemFaturada::cancela() {
    c_.exibirLog("Cancelando Viagem Faturada");
    if (!abreViagem("a viagem faturada não pode ser cancelada no Ravex."))
        return;
    const std::string viagem = idViagem();
    // A trip without an id was not registered, so there is no address to cancel and the service is
    // not called.
    if (semId(viagem)) {
        c_.exibirLog("Atenção! A viagem faturada do romaneio " + romaneio() +
                         " não está integrada com Ravex: não há o que cancelar.",
                     CorLog::Vermelho);
        return;
    }
    ChamadaServico chamada;
    chamada.recurso = "cancelarViagemFaturada";
    chamada.metodo = http::Method::Put;
    chamada.endereco.marcadores = {{":id_viagem_monitoramento", viagem}};
    // The nested braces make nlohmann build an object from the name and value pair: {"motivoId":
    // 20020}.
    chamada.documento = json{{"motivoId", kMotivoCancelamento}};
    chamada.falha = {"enviarViagemFaturada",
                     "Envio de Viagem Faturada Pendente",
                     "Atenção! Falha no Cancelamento da Viagem Faturada - ",
                     kSufixoVerique,
                     Dureza::Retorna,
                     false};
    const auto resposta = c_.executa(chamada, idApi_);
    if (!resposta)
        return;
    // The ids stay stored after a refusal, so the cancellation can be tried again.
    if (!resposta->sucessoRavex()) {
        c_.exibirLog(resposta->corpo, CorLog::Vermelho);
        return;
    }
    limpaIds();
    c_.exibirLog("Viagem Faturada cancelada com sucesso", CorLog::Verde);
    c_.gravaLog({chamada.recurso, TipoLog::Inclusao, "Cancelamento Viagem Faturada Concluído",
                 resposta->corpo, resposta->envio, "", resposta->status, idApi_});
}

// Clears from the top down: the trip, its deliveries, then each invoice with its items. An
// exception before the commit leaves the block with the transaction uncommitted.
void ViagemFaturada::limpaIds() {
    // The four ids go together: a failure half-way leaves every one of them as it was.
    db::Transacao transacao(db_);
    executaSql(db_, kLimpaViagem, {{"sequencial_romaneio", Variant(j_.vSequencialRomaneio)}});
    // The cancellation has opened just the trip query so far; the delivery and invoice queries
    // walked below need this call.
    j_.openQuerys("MonitoramentoRavex");
    auto& entregas = j_.Q_Entregas;
    for (entregas.first(); !entregas.eof(); entregas.next())
        executaSql(db_, kLimpaEntrega,
                   {{"sequencial_pedido", Variant(numero(entregas, "sequencial_pedido"))}});
    auto& notas = j_.Q_NotasFiscais;
    for (notas.first(); !notas.eof(); notas.next()) {
        // Read once before the items are opened, then used both to clear the invoice and to select
        // its items. An invoice repeated in the query is cleared twice with the same result.
        const double nota = numero(notas, "id_nota_fiscal");
        executaSql(db_, kLimpaNota, {{"id_nota_fiscal", Variant(nota)}});
        j_.abreItensNotaFiscal(nota);
        auto& itens = j_.Q_ItensNotasFiscais;
        for (itens.first(); !itens.eof(); itens.next())
            executaSql(db_, kLimpaItem, {{"id_item_nota", Variant(numero(itens, "id_item_nota"))}});
    }
    transacao.commit();
}

// Fixed members and row values are mixed: the empty texts and the two booleans do not depend on
// the load, the rest comes from the trip query or the server's clock.
json ViagemFaturada::documentoViagem() const {
    const auto& q = j_.Q_ViagemFaturada;
    // Read once, so that the estimated start and end come from the same instant.
    const DateTime agora = DataHoraServidor(db_);
    json d;
    d["identificador"] = texto(q, "identificador");
    d["estimativaInicio"] = textoDataJson(agora);
    // DateTime counts in days, so adding 1 gives the same time on the next day: a start at day
    // 45000.25 ends at 45001.25.
    d["estimativaFim"] = textoDataJson(DateTime(agora.days() + 1));
    d["temperaturaMinima"] = texto(q, "temperaturaminima");
    d["temperaturaMaxima"] = texto(q, "temperaturamaxima");
    d["produto"] = "";
    d["observacoes"] = "";
    d["tipo"] = texto(q, "tipo");
    d["pesoBrutoTotal"] = ponto(q, "pesobrutototal");
    d["pesoLiquidoTotal"] = ponto(q, "pesoliquidototal");
    d["valor"] = ponto(q, "valor");
    d["numeroOrdemCarregamento"] = "";
    d["kmEstimado"] = texto(q, "kmestimado");
    d["quantidadeCaixas"] = texto(q, "quantidadecaixas");
    d["possuiOrdemEspecial"] = false;
    d["divisaoEmpresarial"] = texto(q, "divisaoempresarial");
    d["computarIndicador"] = true;
    d["origemId"] = texto(q, "origemid");
    d["destinoId"] = texto(q, "destinoid");
    d["tabelaFreteId"] = texto(q, "tabelafreteid");
    d["motoristaId"] = texto(q, "motoristaid");
    d["embarcadorId"] = texto(q, "id_embarcador_ravex");
    d["unidadeId"] = texto(q, "unidadeid");
    d["cooperativaId"] = texto(q, "cooperativaid");
    d["transportadoraId"] = texto(q, "transportadoraid");
    d["veiculoId"] = texto(q, "veiculoid");
    d["viagemPlanejadaId"] = texto(q, "viagemplanejadaid");
    d["projetoId"] = texto(q, "projetoid");
    return d;
}

// The invoice count "1", the volume 0 and the null dates are constants; they are not taken from
// the delivery row.
json ViagemFaturada::documentoEntrega() const {
    const auto& q = j_.Q_Entregas;
    json d;
    d["sequencia"] = texto(q, "sequencia");
    d["quantidadeEstimadaNotasFiscais"] = "1";
    d["latitude"] = texto(q, "latitude");
    d["longitude"] = texto(q, "longitude");
    d["dataEstimadaInicioEntrega"] = nullptr;
    d["dataEstimadaFimEntrega"] = nullptr;
    d["pesoBruto"] = ponto(q, "peso_bruto");
    d["pesoLiquido"] = ponto(q, "peso_liquido");
    d["cubagem"] = 0;
    d["tipoCliente"] = texto(q, "tipocliente");
    d["cidade"] = texto(q, "cidade");
    d["bairro"] = texto(q, "bairro");
    d["pontoReferenciaId"] = texto(q, "pontoreferenciaid");
    d["agendamentoDataHora"] = nullptr;
    return d;
}

// Built from the current invoice row, so it must be called before the queries are opened again.
json ViagemFaturada::documentoNota() const {
    const auto& q = j_.Q_NotasFiscais;
    json d;
    d["sequencia"] = texto(q, "Sequencia");
    d["numero"] = texto(q, "numero");
    d["serie"] = texto(q, "serie");
    d["tipoOperacao"] = texto(q, "tipoOcorrencia");
    d["estimativaInicio"] = nullptr;
    d["estimativaFim"] = nullptr;
    d["pesoBruto"] = ponto(q, "pesoBruto");
    d["pesoLiquido"] = ponto(q, "pesoLiquido");
    d["cubagem"] = 0;
    d["valor"] = ponto(q, "valor");
    d["quantidadeCaixas"] = ponto(q, "quantidadeCaixas");
    d["observacoes"] = nullptr;
    d["numeroOrdem"] = nullptr;
    d["ordemEspecial"] = false;
    // The transport document's members go only with a transport document.
    if (!texto(q, "numeroCte").empty()) {
        // Without a transport document the three members are left out altogether, not sent as
        // null, and the issue date is not read from the row.
        d["numeroCte"] = texto(q, "numeroCte");
        d["dataEmissaoCte"] = textoDataJson(q.fieldByName("dataEmissaoCte").asDateTime());
        d["valorCte"] = ponto(q, "valorCte");
    }
    // The column is spelled remetendeId and the JSON member remetenteId; each has to match its own
    // side, the query and the service.
    d["remetenteId"] = texto(q, "remetendeId");
    d["quantidadeEstimadaItens"] = ponto(q, "quantidadeEstimadaItens");
    d["gerenteId"] = 0;
    d["supervisorId"] = 0;
    d["vendedorId"] = 0;
    d["numeroPedido"] = texto(q, "numeroPedido");
    return d;
}

// Carries no parent ids: the trip, delivery and invoice an item belongs to are given in the
// address alone.
json ViagemFaturada::documentoItem() const {
    const auto& q = j_.Q_ItensNotasFiscais;
    json d;
    d["sequencia"] = texto(q, "sequencia");
    d["referenciaItem"] = texto(q, "referenciaitem");
    d["descricaoItem"] = texto(q, "descricaoitem");
    d["unidade"] = texto(q, "unidade");
    d["valorUnitario"] = ponto(q, "valorunitario");
    d["quantidade"] = ponto(q, "quantidade");
    d["pesoBruto"] = ponto(q, "pesobruto");
    d["pesoLiquido"] = ponto(q, "pesoliquido");
    d["prioridade"] = texto(q, "prioridade");
    d["validoAte"] = nullptr;
    d["dataFabricacao"] = nullptr;
    d["produtoId"] = texto(q, "produtoId");
    return d;
}

} // namespace

// The temporary object lives for this one call; what has to survive it is kept in the window and
// the database.
void enviaViagemFaturada(MonitoramentoViagens& janela) {
    ViagemFaturada(janela).envia();
}

void cancelaViagemFaturada(MonitoramentoViagens& janela) {
    ViagemFaturada(janela).cancela();
}

} // namespace korva::trip_monitoring::ravex
