#pragma once
// TF_IntegracaoMonitoramentoViagens ("Integração Monitoramento de Viagens"): the trip monitoring
// window. The load panel shows the load's number, driver and plate; the " Progresso " pane shows
// the progress log of the operations (exibirLog: bold unless black, repainting after each line);
// the operations panel has "Envia", "Resolve" and "Cancela" and the hidden buttons of the
// embedded uses ("Envia Carga", "Processa Retorno", "Cancelar Rotas", "Envia Pedidos"). The work
// is the core's (trip_monitoring/MonitoramentoViagens); while an operation runs the window's
// buttons are disabled, user input aimed at it is discarded and closing waits (BusyGuard).
//
// Openers: abreMonitoramentoEmbutido (the routing window's embedded uses) and
// abreMonitoramentoRomaneio (one load: the details window's "Monitoramento", the host export).
#ifndef Q_MOC_RUN
#include "trip_monitoring/MonitoramentoViagens.h"
#endif

#include <QDialog>

#include <functional>
#include <string>

class QColor;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class TF_IntegracaoMonitoramentoViagens : public QDialog {
    Q_OBJECT
public:
    explicit TF_IntegracaoMonitoramentoViagens(korva::db::Database& database,
                                               QWidget* parent = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    korva::trip_monitoring::MonitoramentoViagens& core() { return core_; }

private:
    korva::trip_monitoring::MonitoramentoViagens core_;

public:
    // The opener's fields (the core's).
    int& vCodigoEmpresa;
    double& vSequencialRomaneio;
    double& vSequencialPedido;
    std::string& vForm;

    QWidget* pnlRomaneio = nullptr;
    QLabel* lblRomaneio = nullptr;
    QLabel* lblTransportador = nullptr;
    QLabel* lblPlaca = nullptr;
    QLabel* dbtRomaneio = nullptr;        // sequencial_romaneio
    QLabel* dbtCodigoMotorista = nullptr; // id_entidade_motorista ("P": codigo_motorista)
    QLabel* dbtNomeMotorista = nullptr;   // nome
    QLabel* dbtPlaca = nullptr;           // placa_veiculo
    QGroupBox* gbProgresso = nullptr;
    QTextEdit* memoRetorno = nullptr;
    QWidget* pnlOperacoes = nullptr;
    QLabel* lblOperacoes = nullptr;
    QPushButton* btn_Envia = nullptr;
    QPushButton* btnCorrige = nullptr;
    QPushButton* btnCancela = nullptr;
    QPushButton* btnEnviaCarga = nullptr;
    QPushButton* btnProcessaRetorno = nullptr;
    QPushButton* btnCancelaRota = nullptr;
    QPushButton* btnEnviaPedidos = nullptr;

    // The progress pane: one line in the colour, bold unless black, then a repaint.
    void exibirLog(const std::string& texto, const QColor& cor);

    void FormShow();
    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick();
    void btnEnviaPedidosClick();
    void btnEnviaCargaClick();
    void btnProcessaRetornoClick();
    void btnCancelaRotaClick();

    // The result of the last operation run by a button.
    korva::trip_monitoring::ResultadoBotao ultimoResultado() const { return ultimoResultado_; }

signals:
    // A line was written in the progress pane (an opener may follow the operation with it).
    void linhaExibida(const QString& texto);

public:
protected:
    void showEvent(QShowEvent* event) override;

private:
    void executa(korva::trip_monitoring::Botao botao);
    void mostraRomaneio();

    korva::trip_monitoring::ResultadoBotao ultimoResultado_ =
        korva::trip_monitoring::ResultadoBotao::Concluido;
};

namespace korva::trip_monitoring::ui {

// How the openers show the window modally: exec() unless a test installs its own way for as
// long as the returned guard lives (e.g. show(), press a button, close()).
using ModoExibicao = std::function<void(TF_IntegracaoMonitoramentoViagens&)>;
class ExibicaoMonitoramento {
public:
    explicit ExibicaoMonitoramento(ModoExibicao modo);
    ~ExibicaoMonitoramento();
    ExibicaoMonitoramento(const ExibicaoMonitoramento&) = delete;
    ExibicaoMonitoramento& operator=(const ExibicaoMonitoramento&) = delete;

private:
    ModoExibicao anterior_;
};

// The embedded uses of the routing window (layout "Ravex 2.0"): the window for the company with
// both panels hidden, shown; acao presses its hidden buttons (once, or once per selected
// vehicle); then it is shown modally so that the user reads the log, and released.
void abreMonitoramentoEmbutido(db::Database& database, int empresa, QWidget* parent,
                               const std::function<void(TF_IntegracaoMonitoramentoViagens&)>& acao,
                               double sequencialPedido = 0);

// One load: the window for the company's load (context "Faturamento" when opened from
// invoicing), shown modally; the user presses "Envia", "Resolve" or "Cancela".
void abreMonitoramentoRomaneio(db::Database& database, int empresa, double romaneio,
                               const std::string& contexto, QWidget* parent);

} // namespace korva::trip_monitoring::ui
