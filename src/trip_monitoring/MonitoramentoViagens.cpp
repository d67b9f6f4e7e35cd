/*
 * Runs one button press of the trip monitoring window, from confirmation to log row. The caller
 * sets the company and the load, FormShow opens the parameters and picks the service layout, and
 * executaBotao passes that layout and its API id to an operation. The operation validates,
 * authenticates and then dispatches by layout, and for some buttons by load status, to a service
 * sequence that works on the queries and fields of the same object. Failures come back by two
 * routes: red lines in the progress log, or an exception that executaBotao turns into a log row.
 */
#include "MonitoramentoViagens.h"

#include "RavexViagemFaturadaConsultas.h"
#include "TrafegusConsultas.h"

#include "FormatSettings.h"
#include "RotinasBanco.h"
#include "TextRoutines.h"
#include "dialogs/Dialogs.h"

#include <cmath>
#include <stdexcept>

namespace korva::trip_monitoring {

namespace {

// The three API ids sit side by side in one row; FormShow keeps the one that matches
// layout_integracao.
const char* const kParametros =
    "select p.layout_integracao, p.id_api_carga_pathfind, p.id_api_carga_trafegus,"
    " p.codigo_pgr_padrao, p.id_api_ravex, p.id_empresa_ravex, p.id_embarcador_ravex"
    " from korva_ven.parametros p where p.codigo_empresa = :codigo_empresa";

// The load header, one row per order of the load (the first row is read). tipo_rodado is the
// Trafegus vehicle type: 00 Carreta 1, 03 Cavalo 2, 01 Truck 3, 04 Utilitário de Carga 5,
// 05 Utilitário de Passeio 6, 02 Toco 7, any other null.
const char* const kRomaneio =
    "select nvl(romaneio.id_viagem_trafegus,0) id_viagem_trafegus,"
    " nvl(pedido.rota_monitoramento_id,0) rota_monitoramento_id,"
    " LPAD(pedido.sequencial_pedido,15,0) sequencial_pedido,"
    " nvl(romaneio.status_monitoramento,0) status_monitoramento, romaneio.sequencial_romaneio,"
    " case when pedido.rota_monitoramento_id is null then 1 else 0 end"
    " rota_monitoramento_pendente,"
    " romaneio.codigo_veiculo, romaneio.codigo_motorista,"
    " replace(romaneio.placa_veiculo,' ','') placa_veiculo,"
    " case equipamento.tipo_rodado when '00' then 1 when '03' then 2 when '01' then 3"
    " when '04' then 5 when '05' then 6 when '02' then 7 end tipo_rodado,"
    " (select entidade.cpf_cnpj from korva_ven.entidade entidade"
    " where entidade.id_entidade = motorista.id_entidade) cpf_cnpj_motorista,"
    " motorista.nome, motorista.id_entidade id_entidade_motorista,"
    " motorista.id_motorista_trafegus, romaneio.polyline_roteirizador"
    " from korva_ven.romaneio romaneio, korva_rh.funcionario motorista,"
    " korva_fro.equipamento equipamento, korva_ven.pedido pedido"
    " where pedido.sequencial_romaneio = romaneio.sequencial_romaneio"
    " and motorista.codigo_funcionario(+) = romaneio.codigo_motorista"
    " and equipamento.codigo_equipamento = romaneio.codigo_veiculo"
    " and romaneio.codigo_empresa = :codigo_empresa"
    " and romaneio.sequencial_romaneio = :sequencial_romaneio";

// nvl makes a load whose status was not yet written count as 0, the same value a reverted Pathfind
// release gets.
const char* const kValidaStatusRomaneio =
    "select nvl(r.status_monitoramento,0) status_monitoramento from korva_ven.romaneio r"
    " where r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio";

// Returns just the orders still lacking a route id, so an empty result means no order of the load
// is missing one.
const char* const kValidaRotaIdRomaneio =
    "select p.rota_monitoramento_id, p.sequencial_pedido"
    " from korva_ven.romaneio r, korva_ven.pedido p"
    " where p.sequencial_romaneio = r.sequencial_romaneio and p.rota_monitoramento_id is null"
    " and r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio";

// The group by folds orders that share a route and a point into one row: three orders at points A,
// A and B under one route give two rows. The Pathfind loading confirmation sends these rows as its
// list of points.
const char* const kValidaRotaMonitoramentoPOI =
    "select p.rota_monitoramento_id, p.rota_monitoramento_poi"
    " from korva_ven.romaneio r, korva_ven.pedido p"
    " where p.sequencial_romaneio = r.sequencial_romaneio"
    " and p.rota_monitoramento_poi is not null"
    " and r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio"
    " group by rota_monitoramento_poi, rota_monitoramento_id";

const char* const kEmpresaRomaneio = "select r.codigo_empresa from korva_ven.romaneio r"
                                     " where r.sequencial_romaneio = :sequencial_romaneio";

// Gives 0 for a closed or empty query, so a company without parameters leaves vIdApi at 0 instead
// of reading a field from a missing row.
int inteiroOuZero(const db::Query& query, const char* campo) {
    if (!query.active() || query.eof())
        return 0;
    return static_cast<int>(query.fieldByName(campo).asInteger());
}

} // namespace

// The text is more than a label: it is stored in actionButton, which the validation works from, so
// a string changed here has to be changed there too.
const char* nomeAcao(Botao botao) {
    switch (botao) {
    case Botao::Envia:
        return "Envia";
    case Botao::Resolve:
        return "Resolve";
    case Botao::Cancela:
        return "Cancela";
    case Botao::EnviaPedidos:
        return "Envia Pedido";
    case Botao::EnviaCarga:
        return "Envia Carga";
    case Botao::ProcessaRetorno:
        return "Processa Retorno";
    case Botao::CancelarRotas:
        return "Cancela Rota";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn about a new button left out.
    return "";
}

// Searches by load number alone, because the company is what the caller is after; the other load
// queries here need both.
std::optional<int> empresaRomaneio(db::Database& database, double romaneio) {
    db::Query query(database, kEmpresaRomaneio);
    query.setFloat("sequencial_romaneio", romaneio);
    query.open();
    if (query.eof())
        return std::nullopt;
    return static_cast<int>(query.fieldByName("codigo_empresa").asInteger());
}

// Members are built in the order the header declares them: log and estado come before cliente,
// which receives them, and database_ comes last, so the queries take the constructor parameter and
// not the member. No query is opened here; FormShow and the methods after it bind the parameters
// first.
MonitoramentoViagens::MonitoramentoViagens(db::Database& database)
    : cliente(database, log, estado), Q_Parametros(database, kParametros),
      Q_Romaneio(database, kRomaneio), Q_ValidaStatusRomaneio(database, kValidaStatusRomaneio),
      Q_ValidaRotaIdRomaneio(database, kValidaRotaIdRomaneio),
      Q_ValidaRotaMonitoramentoPOI(database, kValidaRotaMonitoramentoPOI),
      Q_BuscaAjudanteRomaneio(database, trafegus::kBuscaAjudanteRomaneio),
      Q_InserirViagemTrafegus(database, trafegus::kInserirViagemTrafegus),
      Q_ViagemFaturada(database, ravex::kViagemFaturada), Q_Entregas(database, ravex::kEntregas),
      Q_NotasFiscais(database, ravex::kNotasFiscais),
      Q_ItensNotasFiscais(database, ravex::kItensNotasFiscais), database_(database) {}

// Trimmed because callers compare the code with one-letter literals: a padded "X " would match no
// layout.
std::string MonitoramentoViagens::layout() const {
    if (!Q_Parametros.active() || Q_Parametros.eof())
        return {};
    return std::string(Trim(Q_Parametros.fieldByName("layout_integracao").asString()));
}

// Zero stands for no load chosen; returning empty text keeps a "0" key out of the log rows.
std::string MonitoramentoViagens::chaveRomaneio() const {
    if (vSequencialRomaneio == 0)
        return {};
    return floatToStr(vSequencialRomaneio);
}

// Must run before executaBotao: it fills the parameters that layout() reads and the vIdApi handed
// to the operations. It can run again after a change of company, since the query is closed and
// bound anew.
void MonitoramentoViagens::FormShow() {
    Q_Parametros.close();
    Q_Parametros.setInteger("codigo_empresa", vCodigoEmpresa);
    Q_Parametros.open();
    const std::string codigo = layout();
    // Reset first, so that a code other than P, T or X does not keep the id of a previous show.
    vIdApi = 0;
    if (codigo == "P")
        vIdApi = inteiroOuZero(Q_Parametros, "id_api_carga_pathfind");
    else if (codigo == "T")
        vIdApi = inteiroOuZero(Q_Parametros, "id_api_carga_trafegus");
    else if (codigo == "X")
        vIdApi = inteiroOuZero(Q_Parametros, "id_api_ravex");
    cliente.setLayout(codigo);
    // "P" loads the header whatever vForm holds; "X" loads it when vForm is "Faturamento" and
    // skips it when vForm is empty.
    if (codigo != "X" || vForm == kContextoFaturamento)
        CarregaDadosRomaneio();
}

// Each query is closed before its parameters change, then opened for the current load. An unknown
// load leaves Q_Romaneio open but empty, and so does a load without orders, since the header query
// joins them without an outer join.
void MonitoramentoViagens::CarregaDadosRomaneio() {
    Q_Romaneio.close();
    Q_Romaneio.setInteger("codigo_empresa", vCodigoEmpresa);
    Q_Romaneio.setFloat("sequencial_romaneio", vSequencialRomaneio);
    Q_Romaneio.open();
    for (db::Query* query : {&Q_BuscaAjudanteRomaneio, &Q_InserirViagemTrafegus}) {
        query->close();
        query->setInteger("codigo_empresa", vCodigoEmpresa);
        query->setFloat("sequencial_romaneio", vSequencialRomaneio);
        query->open();
    }
}

// Another process name or layout returns without touching a query. Q_ItensNotasFiscais is left out
// because it also needs an invoice id.
void MonitoramentoViagens::openQuerys(const std::string& processo) {
    if (processo != "MonitoramentoRavex" || layout() != "X")
        return;
    for (db::Query* query : {&Q_ViagemFaturada, &Q_Entregas, &Q_NotasFiscais}) {
        query->close();
        query->setInteger("codigo_empresa", vCodigoEmpresa);
        query->setFloat("sequencial_romaneio", vSequencialRomaneio);
        query->open();
    }
}

// Call it again for each invoice: the query holds the items of one invoice at a time, and
// reopening drops the previous ones.
void MonitoramentoViagens::abreItensNotaFiscal(double idNotaFiscal) {
    Q_ItensNotasFiscais.close();
    Q_ItensNotasFiscais.setInteger("codigo_empresa", vCodigoEmpresa);
    Q_ItensNotasFiscais.setFloat("sequencial_romaneio", vSequencialRomaneio);
    Q_ItensNotasFiscais.setFloat("id_nota_fiscal", idNotaFiscal);
    Q_ItensNotasFiscais.open();
}

// Turns an operation's outcome into a result. The strings the operations return are ignored;
// success is judged from the colour of the lines they logged, and a std::runtime_error counts as
// failure. Other exception types pass through to the caller.
ResultadoBotao MonitoramentoViagens::executaBotao(Botao botao) {
    if (botao == Botao::Cancela && !dialogs().question("Atenção! Confirma o cancelamento?!"))
        return ResultadoBotao::NaoConfirmado;
    // Set before the dispatch, because the validation and the refusal messages read it.
    actionButton = nomeAcao(botao);
    // A failure text left from an earlier press would otherwise end up in this press's log row.
    estado.vRecurso.clear();
    estado.vJsonEnvio.clear();
    estado.vJsonRetorno.clear();
    estado.vIdentificador.clear();

    // The log keeps growing across presses, so the lines from here on are the ones that count.
    // With 12 lines before and 3 added, the loop after the operation checks indexes 12 to 14, and
    // an old red line at index 5 is not held against this press.
    const std::size_t linhasAntes = log.linhas().size();
    const std::string codigo = layout();
    try {
        switch (botao) {
        case Botao::Envia:
            OperacaoEnvia(codigo, vIdApi);
            break;
        case Botao::Resolve:
            OperacaoResolve(codigo, vIdApi);
            break;
        case Botao::Cancela:
            OperacaoCancela(codigo, vIdApi);
            break;
        case Botao::EnviaPedidos:
            OperacaoEnviaPedido(codigo, vIdApi);
            break;
        case Botao::EnviaCarga:
            OperacaoEnviaCarga(codigo, vIdApi);
            break;
        case Botao::ProcessaRetorno:
            OperacaoRoteirizadorRetorno(codigo, vIdApi);
            break;
        case Botao::CancelarRotas:
            OperacaoRoteirizadorCancelaRotas(codigo, vIdApi);
            break;
        }
    } catch (const std::runtime_error& erro) {
        // An application error (a failing call's abort, a database or HTTP error): shown, and
        // logged under the failure record.
        estado.vJsonRetorno = cliente.segredos().mascarar(erro.what());
        // Shown and stored in its masked form. This line is black, so the scan for red lines
        // further down would miss it; hence the direct return of Falhou.
        cliente.exibirLog(estado.vJsonRetorno, CorLog::Preto);
        const std::string recurso = botao == Botao::Envia || botao == Botao::ProcessaRetorno
                                        ? estado.vRecurso
                                        : cliente.ultimoRecurso();
        cliente.gravaLog({recurso, TipoLog::Inclusao, estado.vIdentificador, estado.vJsonRetorno,
                          estado.vJsonEnvio, chaveRomaneio(), estado.vStatusCode, vIdApi});
        return ResultadoBotao::Falhou;
    }
    // A sequence may log a red line and still return normally, as pathfind::reverteLiberacao does,
    // so the absence of an exception does not prove success.
    for (std::size_t i = linhasAntes; i < log.linhas().size(); ++i)
        if (log.linhas()[i].cor == CorLog::Vermelho)
            return ResultadoBotao::Falhou;
    return ResultadoBotao::Concluido;
}

// The load key is set before the call, so that it is in place for log rows written during
// authentication.
bool MonitoramentoViagens::Autenticacao(const std::string& recurso, int idApi) {
    cliente.setChaveLog(chaveRomaneio());
    return cliente.Autenticacao(recurso, idApi);
}

bool MonitoramentoViagens::preparaOperacao(const std::string& layout, int idApi) {
    // Every operation starts clean: a refusal or failure of an earlier one in this window stops
    // nothing but itself (a sticky flag that only "Envia" cleared left "Resolve" refused for
    // good once "Envia" had been refused by the status).
    estado.vErro = false;
    // Validation comes first, so a refused operation makes no authentication call. It also reads
    // the load status that Resolve and Cancela branch on afterwards.
    if (!ValidaParametrizacao(layout, idApi))
        return false;
    return Autenticacao("Authenticate", idApi);
}

// A sequence without a function is reported in red, which makes executaBotao return Falhou.
void MonitoramentoViagens::executaSequencia(Sequencia sequencia) {
    if (const FuncaoSequencia funcao = funcaoSequencia(sequencia)) {
        funcao(*this);
        return;
    }
    cliente.exibirLog("Atenção, operação \"" + actionButton + "\" - " +
                          descricaoSequencia(sequencia) + " - ainda não disponível nesta versão.",
                      CorLog::Vermelho);
}

// Called after preparaOperacao has succeeded, so the validation's messages take precedence over
// this refusal.
bool MonitoramentoViagens::exigeRavex(const std::string& layout) {
    if (layout == "X")
        return true;
    cliente.exibirLog("Atenção, operação \"" + actionButton +
                          "\" disponível apenas para o sistema de monitoramento Ravex, verifique "
                          "nos Parâmetros Comerciais, aba Sistema Monitoramento",
                      CorLog::Vermelho);
    return false;
}

// Another code that passed validation would run nothing here. The returned string is empty on each
// path and carries no result, as in the other operations.
std::string MonitoramentoViagens::OperacaoEnvia(const std::string& layout, int idApi) {
    if (!preparaOperacao(layout, idApi))
        return {};
    if (layout == "P") {
        cliente.exibirLog("Integração Monitoramento de Viagens..");
        executaSequencia(Sequencia::ConfirmaCarregamentoPathfind);
    } else if (layout == "T") {
        executaSequencia(Sequencia::ViagemTrafegus);
    } else if (layout == "X") {
        executaSequencia(Sequencia::ViagemFaturadaRavex);
    }
    return {};
}

// The status decides the step: under P, 1 requests the release and 2 checks on it; under T, 1 runs
// the sequence that makes the trip effective. With P at 0 or 3 no sequence starts, and without a
// red line executaBotao reports Concluido.
std::string MonitoramentoViagens::OperacaoResolve(const std::string& layout, int idApi) {
    if (!preparaOperacao(layout, idApi))
        return {};
    if (layout == "P" && statusMonitoramento_ == 1)
        executaSequencia(Sequencia::LiberaViagemPathfind);
    else if (layout == "P" && statusMonitoramento_ == 2)
        executaSequencia(Sequencia::ConsultaLiberacaoPathfind);
    else if (layout == "T" && statusMonitoramento_ == 1)
        executaSequencia(Sequencia::EfetivaViagemTrafegus);
    else if (layout == "X")
        // Nothing beyond validation and authentication: said, so the button is never silent.
        cliente.exibirLog("Nada a resolver para a viagem no Ravex.", CorLog::Destaque);
    return {};
}

// For T a status outside 1 and 2 starts no sequence; P and X go on without a status test at this
// point.
std::string MonitoramentoViagens::OperacaoCancela(const std::string& layout, int idApi) {
    if (!preparaOperacao(layout, idApi))
        return {};
    if (layout == "P")
        executaSequencia(Sequencia::ReverteLiberacaoPathfind);
    else if (layout == "T" && (statusMonitoramento_ == 1 || statusMonitoramento_ == 2))
        executaSequencia(Sequencia::CancelaViagemTrafegus);
    else if (layout == "X")
        executaSequencia(Sequencia::CancelaViagemFaturadaRavex);
    return {};
}

// The order of the && matters: preparaOperacao resets vErro and authenticates before the layout is
// tested, and a refusal by either skips the sequence.
std::string MonitoramentoViagens::OperacaoEnviaPedido(const std::string& layout, int idApi) {
    if (preparaOperacao(layout, idApi) && exigeRavex(layout))
        executaSequencia(Sequencia::PedidosRavex);
    return {};
}

// Same gate as OperacaoEnviaPedido. The vehicle comes from vCodigoEquipamento, which has to be set
// before the button is pressed.
std::string MonitoramentoViagens::OperacaoEnviaCarga(const std::string& layout, int idApi) {
    if (preparaOperacao(layout, idApi) && exigeRavex(layout))
        executaSequencia(Sequencia::VeiculoRavex);
    return {};
}

std::string MonitoramentoViagens::OperacaoRoteirizadorRetorno(const std::string& layout,
                                                              int idApi) {
    if (preparaOperacao(layout, idApi) && exigeRavex(layout))
        executaSequencia(Sequencia::RetornoRotasRavex);
    return {};
}

std::string MonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(const std::string& layout,
                                                                   int idApi) {
    if (preparaOperacao(layout, idApi) && exigeRavex(layout))
        executaSequencia(Sequencia::CancelaRotasRavex);
    return {};
}

// Uses the same connection as the queries. A number drawn is not given back if the insert that
// wanted it fails, so gaps are normal.
double MonitoramentoViagens::Sequence(const std::string& nome) {
    return ProximoValorSequence(database_, nome);
}

} // namespace korva::trip_monitoring
