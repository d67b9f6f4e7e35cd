// ValidaParametrizacao: the monitoring parameters of the company and the load's status against
// the button pressed, rule by rule in their order. Every refusal writes its red message, sets
// the failure record (status 999) and vErro; later rules still run unless a rule says otherwise.
#include "MonitoramentoViagens.h"

#include <optional>

namespace korva::trip_monitoring {

namespace {

// The refusals for a missing API id in rules 1, 3 and 7 share these three texts: the first goes to
// vRecurso, the second to vIdentificador and the third to the log. Rule 4 reuses only the first.
constexpr const char* kParametrizacao = "Parametrização";
constexpr const char* kApiNaoEncontrada = "API não encontrada";
constexpr const char* kMensagemApi =
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento";
constexpr const char* kRomaneioPathfind = "Validação Romaneio Pathfind";
constexpr const char* kRomaneioTrafegus = "Validação Romaneio Trafegus";

// A closed query or an empty result counts as null, the same as a null column. The order of the
// tests matters: the field is read only once a current row is known to exist.
bool nulo(const db::Query& parametros, const char* campo) {
    return !parametros.active() || parametros.eof() || parametros.fieldByName(campo).isNull();
}

} // namespace

// Returns false when at least one rule called recusa. vErro is only ever raised here, not cleared,
// so a value left from before the call survives a valid run. The API id argument is ignored.
bool MonitoramentoViagens::ValidaParametrizacao(const std::string& layout, int /*idApi*/) {
    Q_ValidaStatusRomaneio.close();
    Q_ValidaStatusRomaneio.setInteger("codigo_empresa", vCodigoEmpresa);
    Q_ValidaStatusRomaneio.setFloat("sequencial_romaneio", vSequencialRomaneio);
    Q_ValidaStatusRomaneio.open();
    // A load with no row in the query counts as status 0, which is what rule 8 refuses for
    // Resolve.
    const int status =
        Q_ValidaStatusRomaneio.eof()
            ? 0
            : static_cast<int>(
                  Q_ValidaStatusRomaneio.fieldByName("status_monitoramento").asInteger());
    statusMonitoramento_ = status;

    bool valido = true;
    // Each refusal overwrites the failure record, so after two refusals the log holds both
    // messages but vIdentificador holds the second. Passing nullopt leaves vRecurso as it was
    // before the call.
    auto recusa = [&](std::optional<std::string> recurso, const std::string& identificador,
                      const std::string& mensagem) {
        estado.vStatusCode = 999;
        if (recurso)
            estado.vRecurso = *recurso;
        estado.vIdentificador = identificador;
        estado.vJsonEnvio.clear();
        cliente.exibirLog(mensagem, CorLog::Vermelho);
        estado.vErro = true;
        valido = false;
    };
    // An empty load key is recorded as "0", so the identifier of a status refusal is not blank.
    const std::string romaneio = chaveRomaneio().empty() ? "0" : chaveRomaneio();
    const bool envia = actionButton == "Envia";
    const bool resolve = actionButton == "Resolve";
    const bool cancela = actionButton == "Cancela";
    // At most one is true. With a layout that is none of the three, only rule 8 can refuse, and it
    // does so without setting vRecurso.
    const bool P = layout == "P", T = layout == "T", X = layout == "X";

    // 1, 2
    if (P) {
        // The else lets a missing API id hide the status rule. For Pathfind, Cancela gets past
        // this pair only at status 3; at status 2 it is refused here, Envia is refused by rule 12,
        // and Resolve passes both.
        if (nulo(Q_Parametros, "id_api_carga_pathfind"))
            recusa(kParametrizacao, kApiNaoEncontrada, kMensagemApi);
        else if (status != 3 && cancela)
            recusa("Validação Romaneio ", "Viagem não liberada", "Atenção viagem não liberada!");
    }
    // 3, 4
    if (T) {
        // Only the first missing parameter is reported: without an API id the PGR code is not
        // looked at.
        if (nulo(Q_Parametros, "id_api_carga_trafegus"))
            recusa(kParametrizacao, kApiNaoEncontrada, kMensagemApi);
        else if (nulo(Q_Parametros, "codigo_pgr_padrao"))
            recusa(kParametrizacao, "Código PGR Padrão não encontrada",
                   "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
                   "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema "
                   "Monitoramento");
    }
    // 5, 6
    if (T && status == 1 && envia)
        recusa(kRomaneioTrafegus, romaneio, "Atenção Viagem Agendada, utilize a opção resolve!");
    // Together with rule 10 this closes status 3 to all three buttons for Trafegus, whereas for
    // Pathfind the same status still lets Cancela through.
    if (T && status == 3 && cancela)
        recusa(kRomaneioTrafegus, romaneio, "Atenção, Viagem Cancelada");
    // 7
    if (X && nulo(Q_Parametros, "id_api_ravex"))
        recusa(kParametrizacao, kApiNaoEncontrada, kMensagemApi);
    // 8
    if (!X && status == 0 && resolve)
        recusa(P   ? std::optional<std::string>(kRomaneioPathfind)
               : T ? std::optional<std::string>(kRomaneioTrafegus)
                   : std::nullopt,
               romaneio, "Atenção, viagem não enviada, utilize o botão Envia");
    // 9, 10
    if (P && status == 3 && (envia || resolve))
        recusa(kRomaneioPathfind, romaneio, "Viagem Liberada");
    if (T && status == 3 && (envia || resolve))
        recusa(kRomaneioTrafegus, romaneio, "Atenção Viagem Cancelada");
    // 11, 12
    if (P && status == 2 && envia)
        recusa(kRomaneioPathfind, romaneio, "Viagem em Liberação, utilize a opção Resolve");
    // At status 2 this refuses Envia and the next rule refuses Resolve, so Cancela is the one
    // button of the three that the Trafegus status rules still let through.
    if (T && status == 2 && envia)
        recusa(kRomaneioTrafegus, romaneio, "Atenção Viagem Enviada!");
    // An effectivated trip has nothing left to resolve: said, never a silent success.
    if (T && status == 2 && resolve)
        recusa(kRomaneioTrafegus, romaneio,
               "Atenção Viagem Enviada! A viagem já está efetivada, nada a resolver.");
    // 13: an order of the load without route id ends the validation at once.
    if (P) {
        // This runs for every button, even after an earlier refusal, whose record it then
        // replaces. A returned row is an offending order, so an empty result passes; with several
        // rows only the first order is named.
        Q_ValidaRotaIdRomaneio.close();
        Q_ValidaRotaIdRomaneio.setInteger("codigo_empresa", vCodigoEmpresa);
        Q_ValidaRotaIdRomaneio.setFloat("sequencial_romaneio", vSequencialRomaneio);
        Q_ValidaRotaIdRomaneio.open();
        if (!Q_ValidaRotaIdRomaneio.eof()) {
            recusa("Validação Romaneio", "Pedido sem id de monitoramento",
                   "Atenção, pedido " +
                       Q_ValidaRotaIdRomaneio.fieldByName("sequencial_pedido").asString() +
                       " não possui id de monitoramento informado ");
            // valido is already false at this point, set by recusa just above.
            return valido;
        }
    }
    // 14: only when nothing was refused; the query stays open for the Pathfind sequence.
    if (P && valido) {
        // The test is the reverse of rule 13: here an empty result refuses and a row passes.
        Q_ValidaRotaMonitoramentoPOI.close();
        Q_ValidaRotaMonitoramentoPOI.setInteger("codigo_empresa", vCodigoEmpresa);
        Q_ValidaRotaMonitoramentoPOI.setFloat("sequencial_romaneio", vSequencialRomaneio);
        Q_ValidaRotaMonitoramentoPOI.open();
        if (Q_ValidaRotaMonitoramentoPOI.eof())
            recusa("Validação Romaneio", "Pedido sem poi de monitoramento",
                   std::string("Atenção, pedido ") + " não possui poi de monitoramento informado ");
    }
    return valido;
}

} // namespace korva::trip_monitoring
