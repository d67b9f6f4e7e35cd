#pragma once
// The core of the trip monitoring window (TF_IntegracaoMonitoramentoViagens) without widgets: its
// state, its queries, the button handler, the validation that guards every operation, the
// authentication and the dispatch of each operation to its service sequence. The window shows
// the progress log and keeps its buttons out while an operation runs; korva-rotas runs the same
// operations and prints the log.
//
// Use: set vCodigoEmpresa (and, for one load, vSequencialRomaneio and optionally vForm =
// "Faturamento"), call FormShow(), then executaBotao() per button press.
#include "ClienteMonitoramento.h"
#include "LogProgresso.h"
#include "SequenciasMonitoramento.h"

#include "db/Database.h"
#include "db/Query.h"

#include <optional>
#include <string>

namespace korva::trip_monitoring {

enum class Botao {
    Envia,
    Resolve,
    Cancela,
    EnviaPedidos,
    EnviaCarga,
    ProcessaRetorno,
    CancelarRotas
};

// actionButton of a button: "Envia", "Resolve", "Cancela", "Envia Pedido", "Envia Carga",
// "Processa Retorno", "Cancela Rota".
const char* nomeAcao(Botao botao);

enum class ResultadoBotao {
    NaoConfirmado, // "Cancela" answered No: nothing ran, nothing changed
    Concluido,     // the operation ended without a failure line
    Falhou         // a failure (red) line was written, or an error escaped the operation
};

inline constexpr const char* kCaptionMonitoramento = "Integração Monitoramento de Viagens";
inline constexpr const char* kContextoFaturamento = "Faturamento";

// The company of a load; nullopt when the load does not exist.
std::optional<int> empresaRomaneio(db::Database& database, double romaneio);

class MonitoramentoViagens {
public:
    explicit MonitoramentoViagens(db::Database& database);
    MonitoramentoViagens(const MonitoramentoViagens&) = delete;
    MonitoramentoViagens& operator=(const MonitoramentoViagens&) = delete;

    // Fields set by the opener or by the operations (names of the window).
    int vCodigoEmpresa = 0;
    int vIdApi = 0;
    double vSequencialRomaneio = 0;
    double vSequencialPedido = 0;
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    double vCodigoEquipamento = 0; // "Envia Carga": the vehicle (CODIGO of the vehicle list)
    std::string vIdRota;
    std::string actionButton;
    std::string vForm;
    bool vExisteTransportadora = false;

    // The progress log, the failure record (vStatusCode, vRecurso, vJsonEnvio, vJsonRetorno,
    // vIdentificador, vErro, accessToken) and the service client.
    LogProgresso log;
    EstadoChamada estado;
    ClienteMonitoramento cliente;

    db::Database& database() { return database_; }

    db::Query Q_Parametros;
    db::Query Q_Romaneio;
    db::Query Q_ValidaStatusRomaneio;
    db::Query Q_ValidaRotaIdRomaneio;
    db::Query Q_ValidaRotaMonitoramentoPOI;
    // Trafegus: the load's carrier, driver and assistants, and the trip row.
    db::Query Q_BuscaAjudanteRomaneio;
    db::Query Q_InserirViagemTrafegus;
    // Ravex invoiced trip: the trip, its deliveries, its invoices and one invoice's items.
    db::Query Q_ViagemFaturada;
    db::Query Q_Entregas;
    db::Query Q_NotasFiscais;
    db::Query Q_ItensNotasFiscais;

    // LAYOUT_INTEGRACAO of the company ("" before FormShow or without parameters).
    std::string layout() const;
    // The load's monitoring status as the last validation read it.
    int statusMonitoramento() const { return statusMonitoramento_; }
    // The load number as text ("" without a load): the key of the log rows.
    std::string chaveRomaneio() const;

    // Show: the company's monitoring parameters, vIdApi, and the load header unless the
    // layout is "X" outside invoicing.
    void FormShow();
    void CarregaDadosRomaneio();
    // (Re)opens the queries of a process for the company and the load: "MonitoramentoRavex"
    // opens Q_ViagemFaturada, Q_Entregas and Q_NotasFiscais under layout "X".
    void openQuerys(const std::string& processo);
    // Opens Q_ItensNotasFiscais for one invoice of the load.
    void abreItensNotaFiscal(double idNotaFiscal);

    // The button handler: the confirmation of "Cancela", actionButton, the cleared failure
    // texts, the operation, and the log row of an error that escapes it.
    ResultadoBotao executaBotao(Botao botao);

    // Validation of the parameters and the load's status for actionButton (rules in order);
    // false after the red message(s).
    bool ValidaParametrizacao(const std::string& layout, int idApi);
    bool Autenticacao(const std::string& recurso, int idApi);

    std::string OperacaoEnvia(const std::string& layout, int idApi);
    std::string OperacaoResolve(const std::string& layout, int idApi);
    std::string OperacaoCancela(const std::string& layout, int idApi);
    std::string OperacaoEnviaPedido(const std::string& layout, int idApi);
    std::string OperacaoEnviaCarga(const std::string& layout, int idApi);
    std::string OperacaoRoteirizadorRetorno(const std::string& layout, int idApi);
    std::string OperacaoRoteirizadorCancelaRotas(const std::string& layout, int idApi);

    // The next value of a sequence; Error "Sequence <name> não existe!" when it fails.
    double Sequence(const std::string& nome);

private:
    // Validation and authentication, the start of every operation.
    bool preparaOperacao(const std::string& layout, int idApi);
    // Runs the sequence, or writes that it is not available yet.
    void executaSequencia(Sequencia sequencia);
    // The Ravex-only operations refuse any other layout.
    bool exigeRavex(const std::string& layout);

    db::Database& database_;
    int statusMonitoramento_ = 0;
};

} // namespace korva::trip_monitoring
