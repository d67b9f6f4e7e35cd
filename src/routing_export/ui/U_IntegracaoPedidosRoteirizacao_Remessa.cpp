// The routing window's export actions: "Gerar" / "Enviar" and "Gerar Carga" of the initial load.
// The work is done by the core (ExportacaoRemessa, CargaInicial); the window supplies its lists,
// the rows in the grid's display order, its progress panel and its search.
#include "U_IntegracaoPedidosRoteirizacao.h"

#include "dialogs/Dialogs.h"
#include "registry_lookups/ui/U_ConsultaClienteSefazMultiSelecao.h"
#include "routing_export/CargaInicial.h"
#include "routing_export/ExportacaoRemessa.h"
#include "trip_monitoring/RavexVeiculo.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

using korva::routing_export::CargaInicial;
using korva::routing_export::ConsultasRemessa;
using korva::routing_export::ContextoRemessa;
using korva::routing_export::ExecucaoAbortada;
using korva::routing_export::ExportacaoRemessa;
using korva::routing_export::ParametrosRemessa;

namespace {

// Under layout 4 "Gerar" reads "Enviar" and hands the ticked orders to the monitoring service.
constexpr const char* kSelecioneUmPedido =
    "É necessário selecionar ao menos um pedido. Por favor verifique.";

// The run's statements and context for one action of the window.
struct AcaoRemessa {
    AcaoRemessa(korva::db::Database& database, korva::ProgressSink& progress)
        : contexto{database, progress}, consultas(database) {}
    ContextoRemessa contexto;
    ConsultasRemessa consultas;
};

korva::DateTime dia(const QDateEdit* editor) {
    const QDate date = editor->date();
    return korva::DateTime::fromDate(date.year(), date.month(), date.day());
}

// The line the Ravex order send writes as it starts each order.
const QString kIntegrandoPedido = QStringLiteral("Integrando Pedido ");

// Layout 4: the monitoring window, embedded, sends the orders of key 1 ("Envia Pedidos"); the
// progress panel counts the orders as the send starts each one.
void EnviarPedidosMonitoramento(korva::db::Database& database, int empresa, QWidget* parent,
                                korva::ProgressSink& progress, int pedidos) {
    progress.setLabel("Enviando pedidos ao monitoramento...");
    progress.setMaximum(pedidos);
    progress.setPosition(0);
    korva::trip_monitoring::ui::abreMonitoramentoEmbutido(
        database, empresa, parent, [&](TF_IntegracaoMonitoramentoViagens& janela) {
            int iniciados = 0;
            QObject::connect(&janela, &TF_IntegracaoMonitoramentoViagens::linhaExibida, &janela,
                             [&](const QString& texto) {
                                 if (!texto.startsWith(kIntegrandoPedido))
                                     return;
                                 progress.setPosition(std::min(iniciados++, pedidos));
                                 progress.setLabel(texto.toStdString());
                             });
            janela.btnEnviaPedidosClick();
            progress.setPosition(pedidos);
        });
}

} // namespace

int TF_IntegracaoPedidosRoteirizacao::empresaRemessa() const {
    if (Q_Empresa.active() && !Q_Empresa.eof())
        return static_cast<int>(Q_Empresa.fieldByName("CODIGO_EMPRESA").asInteger());
    return static_cast<int>(codigoEmpresa().number().value_or(0));
}

// Runs an export run. The list of the active tab is searched again once the orders are
// recorded (also when recording failed), not after every order: reopening the list per order
// would make a large export quadratic, and the records are built before the first one.
template <class Run> bool TF_IntegracaoPedidosRoteirizacao::exportar(Run run) {
    AcaoRemessa acao(dataModule_.Database1, progress());
    ExportacaoRemessa exportacao(acao.contexto, acao.consultas);
    bool recorded = false;
    exportacao.localizarNovamente = [&recorded] { recorded = true; };
    bool done = false;
    try {
        done = run(exportacao);
    } catch (...) {
        if (recorded) {
            try {
                B_LocalizarClick();
            } catch (...) {
            }
        }
        throw;
    }
    if (recorded)
        B_LocalizarClick();
    return done;
}

bool TF_IntegracaoPedidosRoteirizacao::GerarRemessa() {
    return exportar([this](ExportacaoRemessa& run) {
        return run.GerarRemessa(ParametrosRemessa::ler(Q_Parametros, empresaRemessa()), Q_Pedidos,
                                cxGridPendentes->displayRows());
    });
}

bool TF_IntegracaoPedidosRoteirizacao::RegerarRemessa() {
    return exportar([this](ExportacaoRemessa& run) {
        return run.RegerarRemessa(ParametrosRemessa::ler(Q_Parametros, empresaRemessa()),
                                  Q_PedidosEnviados, cxGridEnviados->displayRows());
    });
}

void TF_IntegracaoPedidosRoteirizacao::B_GerarClick() {
    cxProgressBar->setValue(0);
    cxLblProgressBar->clear();
    pnlProgressBar->setVisible(true);
    korva::ui::processPendingEvents();
    // The pending list stays shown (dimmed by the busy window) while the registry check and the
    // questions run, so the clerk sees what is being confirmed. On every path the panel goes.
    const auto restore = qScopeGuard([this] { progress().hidePanel(); });
    try {
        if (B_Gerar->text() != QString::fromUtf8(korva::routing_export::kCaptionEnviar)) {
            QWidget* page = pgPedidos->currentWidget();
            if (page == tabPedidoPendente) {
                {
                    // Clients of the ticked orders at the tax registry first; irregular clients'
                    // orders are blocked and leave the pending list's selection.
                    TF_ConsultaClienteSefazMultiSelecao consulta(dataModule_, Q_Pedidos, this);
                    consulta.gerenciaConsultaClienteSefaz();
                }
                GerarRemessa();
                B_LocalizarClick();
            } else if (page == tabPedidoEnviado) {
                RegerarRemessa();
            }
            return;
        }
        // Layout 4: the ticked pending orders go under key 1 for the monitoring service, whose
        // window takes them from there.
        const int pedidos = MarcarPedidosSelecionados(Q_Pedidos);
        if (pedidos < 1) {
            korva::dialogs().message(korva::MessageKind::Warning, kSelecioneUmPedido);
            return;
        }
        EnviarPedidosMonitoramento(dataModule_.Database1, empresaRemessa(), this, progress(),
                                   pedidos);
        B_LocalizarClick();
    } catch (const ExecucaoAbortada&) {
        // The step told the user why.
    }
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() {
    AcaoRemessa acao(dataModule_.Database1, progress());
    CargaInicial carga(acao.contexto, acao.consultas);
    const auto hide = qScopeGuard([this] { progress().hidePanel(); });
    try {
        carga.GerarCargaProdutos(ParametrosRemessa::ler(Q_Parametros, empresaRemessa()),
                                 qryProdutos);
    } catch (const ExecucaoAbortada&) {
    }
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() {
    AcaoRemessa acao(dataModule_.Database1, progress());
    CargaInicial carga(acao.contexto, acao.consultas);
    const auto hide = qScopeGuard([this] { progress().hidePanel(); });
    try {
        // Under layout 4 the ticked vehicles stay under key 2 for the monitoring service,
        // whose window takes them from there.
        if (carga.GerarCargaVeiculos(ParametrosRemessa::ler(Q_Parametros, empresaRemessa()),
                                     qryVeiculos) ==
            korva::routing_export::CargaVeiculos::ParaMonitoramento) {
            progress().hidePanel();
            // "Envia Carga" once per selected vehicle, then the list shows their Ravex ids.
            korva::trip_monitoring::ui::abreMonitoramentoEmbutido(
                dataModule_.Database1, empresaRemessa(), this,
                [this](TF_IntegracaoMonitoramentoViagens& janela) {
                    korva::trip_monitoring::ravex::enviaVeiculosSelecionados(
                        qryVeiculos, [&janela](double codigo) {
                            janela.core().vCodigoEquipamento = codigo;
                            janela.btnEnviaCargaClick();
                        });
                });
            qryVeiculos.close();
            qryVeiculos.open();
            cxGridVeiculos->refresh();
        }
    } catch (const ExecucaoAbortada&) {
    }
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaClientesClick() {
    AcaoRemessa acao(dataModule_.Database1, progress());
    CargaInicial carga(acao.contexto, acao.consultas);
    const int empresa = empresaRemessa();
    // The list shows what the writer read (it reopens the list itself) until the period now
    // chosen is applied.
    const auto refresh = qScopeGuard([this] { cxGridClientes->refresh(); });
    carga.GerarCargaClientes(ParametrosRemessa::ler(Q_Parametros, empresa), Q_CargaIinicialCliente,
                             [this, empresa] {
                                 lists_.openCargaInicialClientes(
                                     empresa, dia(cxDtInicialCargaDados), dia(cxDtFinalCargaDados));
                             });
}
