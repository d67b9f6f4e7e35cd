// The routing window's export actions: "Gerar" / "Enviar" and "Gerar Carga" of the initial load.
// The work is done by the core (ExportacaoRemessa, CargaInicial); the window supplies its lists,
// the rows in the grid's display order, its progress panel and its search.
#include "U_IntegracaoPedidosRoteirizacao.h"

#include "dialogs/Dialogs.h"
#include "registry_lookups/ui/U_ConsultaClienteSefazMultiSelecao.h"
#include "routing_export/CargaInicial.h"
#include "routing_export/ExportacaoRemessa.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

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
    cxGridPendentes->setUpdatesEnabled(false);
    // On every path: the pending list repaints again and the panel goes.
    const auto restore = qScopeGuard([this] {
        cxGridPendentes->setUpdatesEnabled(true);
        progress().hidePanel();
    });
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
        if (MarcarPedidosSelecionados(Q_Pedidos) < 1)
            korva::dialogs().message(korva::MessageKind::Warning, kSelecioneUmPedido);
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
        carga.GerarCargaVeiculos(ParametrosRemessa::ler(Q_Parametros, empresaRemessa()),
                                 qryVeiculos);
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
