#pragma once
// The routing integration window: the company and period, the order lists of "Pedidos"
// (pending, inconsistent, sent, routed) with their selection, colours and small actions
// (spreadsheet export, print, viewing a return file), the master-data lists of "Carga Inicial",
// and the progress panel. The company's route-planner layout decides which pages and buttons
// exist (LayoutRules). The queries live in RoutingLists and are exposed under their own names,
// since the export, import and monitoring steps read them (the selection is in their caches).
// Every event handler is connected through korva::ui::guarded; every message goes through
// korva::dialogs().
#include "ProgressSink.h"
#include "U_Datamodule_Library.h"
#include "routing_export/LayoutRules.h"
#include "routing_export/RoutingLists.h"
#include "routing_export/Selecao.h"
#include "ui/C_Form5.h"

#include <QColor>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace korva::ui {
class DataGrid;
}

class TF_IntegracaoPedidosRoteirizacao : public korva::ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(korva::TDataModule_Library& dataModule,
                                              QWidget* parent = nullptr);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    // Tool bar
    QToolButton* B_Localizar = nullptr;
    QToolButton* B_Gerar = nullptr;
    QToolButton* B_ProcessarRetorno = nullptr;

    // Pages
    QTabWidget* pgPrincipal = nullptr;
    QWidget* tabPedidos = nullptr;
    QWidget* tbCargaInicial = nullptr;
    QComboBox* cmbEmpresa = nullptr;
    QDateEdit* edtDataInicial = nullptr;
    QDateEdit* edtDataFinal = nullptr;
    QTabWidget* pgPedidos = nullptr;
    QWidget* tabPedidoPendente = nullptr;
    QWidget* tabPedidosInconsistente = nullptr;
    QWidget* tabPedidoEnviado = nullptr;
    QWidget* tabPedidoRoteirizado = nullptr;
    QTabWidget* pgCargaInicial = nullptr;
    QWidget* tbProdutos = nullptr;
    QWidget* tbVeiculos = nullptr;
    QWidget* tbCargaClientes = nullptr;
    QDateEdit* cxDtInicialCargaDados = nullptr;
    QDateEdit* cxDtFinalCargaDados = nullptr;

    // Grids
    korva::ui::DataGrid* cxGridPendentes = nullptr;
    korva::ui::DataGrid* cxGridInconsistentes = nullptr;
    korva::ui::DataGrid* cxGridEnviados = nullptr;
    korva::ui::DataGrid* cxGridRota = nullptr;
    korva::ui::DataGrid* cxGridProdutos = nullptr;
    korva::ui::DataGrid* cxGridVeiculos = nullptr;
    korva::ui::DataGrid* cxGridClientes = nullptr;

    // Buttons of the pages
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    QPushButton* btnExportaExcel = nullptr;
    QPushButton* b_SelecionarTodosEnviados = nullptr;
    QPushButton* b_DesmarcarTodosEnviados = nullptr;
    QPushButton* b_InverterSelecaoEnviados = nullptr;
    QPushButton* SpeedButton1 = nullptr; // spreadsheet export of "Enviados"
    QPushButton* SpeedButton3 = nullptr; // print of "Inconsistentes"
    QPushButton* btnDetalhesRota = nullptr;
    QPushButton* btnExcluirRota = nullptr;
    QPushButton* btnVisualizarArq = nullptr;
    QPushButton* btnCargaProdutos = nullptr;
    QPushButton* btnCargaVeiculos = nullptr;
    QPushButton* btnCargaClientes = nullptr;
    QPushButton* btnSelecionarTodosProdutos = nullptr;
    QPushButton* btnDesmarcarTodosProdutos = nullptr;
    QPushButton* btnInverterSelecaoProdutos = nullptr;
    QPushButton* btnSelecionarTodosVeiculos = nullptr;
    QPushButton* btnDesmarcarTodosVeiculos = nullptr;
    QPushButton* btnInverterSelecaoVeiculos = nullptr;

    // Progress panel
    QWidget* pnlProgressBar = nullptr;
    QLabel* cxLblProgressBar = nullptr;
    QProgressBar* cxProgressBar = nullptr;

private:
    korva::TDataModule_Library& dataModule_;
    korva::routing_export::RoutingLists lists_;

public:
    // The window's queries (see RoutingLists).
    korva::db::Query& Q_Empresa;
    korva::db::Query& Q_Parametros;
    korva::db::Query& Q_Pedidos;
    korva::db::Query& Q_PedidosInconsistente;
    korva::db::Query& Q_PedidosEnviados;
    korva::db::Query& qryRetorno;
    korva::db::Query& qryProdutos;
    korva::db::Query& qryVeiculos;
    korva::db::Query& Q_CargaIinicialCliente;

    korva::TDataModule_Library& dataModule() { return dataModule_; }

    // The company chosen in the combo box (its key value), Null when none is chosen.
    korva::Variant codigoEmpresa() const;
    // The layout of the open parameter row (0 when there is none).
    int layout() const;

    // Shows the progress panel for a long action and hides it again on every path.
    class ProgressScope {
    public:
        ProgressScope(TF_IntegracaoPedidosRoteirizacao& form, const QString& label, int maximum);
        ~ProgressScope();
        ProgressScope(const ProgressScope&) = delete;
        ProgressScope& operator=(const ProgressScope&) = delete;
        void setPosition(int position);
        void setLabel(const QString& label);

    private:
        TF_IntegracaoPedidosRoteirizacao& form_;
    };

    // The progress panel as the progress sink of the core's long actions (writers, importers).
    korva::ProgressSink& progress();

    // Event handlers
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void cmbEmpresaCloseUp();
    void B_LocalizarClick();
    void B_GerarClick();
    void B_ProcessarRetornoClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void b_SelecionarTodosEnviadosClick();
    void b_DesmarcarTodosEnviadosClick();
    void b_InverterSelecaoEnviadosClick();
    void btnExportaExcelClick();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void btnVisualizarArqClick();
    void btnDetalhesRotaClick();
    void btnExcluirRotaClick();
    void btnCargaProdutosClick();
    void btnCargaVeiculosClick();
    void btnCargaClientesClick();
    void btnSelecionarTodosProdutosClick();
    void btnDesmarcarTodosProdutosClick();
    void btnInverterSelecaoProdutosClick();
    void btnSelecionarTodosVeiculosClick();
    void btnDesmarcarTodosVeiculosClick();
    void btnInverterSelecaoVeiculosClick();
    std::optional<QColor> cxGridPendentesDBTVCustomDrawCell(int row, const std::string& field);
    std::optional<QColor> cxGridEnviadosDBTVCustomDrawCell(int row, const std::string& field);
    void cxGridRotaDBTableView1CustomDrawCell(int row);
    void Q_PedidosAfterOpen();
    void Q_PedidosEnviadosAfterOpen();
    void Q_PedidosInconsistenteAfterOpen();
    void Q_ParametrosAfterOpen();
    void qryRetornoBeforeOpen();
    void pgPrincipalChange();
    void pgCargaInicialChange();
    void tabPedidosShow();

    // Collects the ticked orders of the query under key 1 of KORVA.CLAUSULA_IN.
    std::int32_t MarcarPedidosSelecionados(korva::db::Query& query);

    // ---- Export run, "Gerar" and the initial load (U_IntegracaoPedidosRoteirizacao_Remessa.cpp)
    // The export run of the ticked orders of "Pendentes" / "Enviados", in the grid's display
    // order (routing_export::ExportacaoRemessa); false when the user declined.
    bool GerarRemessa();
    bool RegerarRemessa();
    // The company of the current Q_Empresa row, the one chosen in the combo box.
    int empresaRemessa() const;
    // Runs one of the two with the window's context; the list is searched again afterwards.
    template <class Run> bool exportar(Run run);
    // ---- end of export run

    // ---- Return processing and routed loads (U_IntegracaoPedidosRoteirizacao_Retorno.cpp)
    // The routed-orders details window: created with the form (owned by it), released with it.
    class TF_RoteirizadosDetalhes* F_RoteirizadosDetalhes = nullptr;
    void criaRoteirizadosDetalhes();
    void liberaRoteirizadosDetalhes();
    // The file import of "Processar Retorno" (PathFind, Roadnet) for the chosen company.
    void processaRetornoArquivo(int codigoEmpresa);
    // Layout 2: the routes of the window's period from the Visilog web service, imported by
    // the Visilog window (shown when the run found inconsistencies).
    void processaRetornoVisilog(int codigoEmpresa);
    // Closes and reopens qryRetorno and focuses the return with this id when it is listed.
    void reabreRetornos(std::optional<double> idRetorno = std::nullopt);
    // ---- end of return processing

private:
    class PanelProgress;
    std::unique_ptr<PanelProgress> panelProgress_;

    void buildLayout();
    QWidget* buildPedidosPage();
    QWidget* buildCargaInicialPage();
    void declareColumns();
    void connectHandlers();
    void fillCompanies();
    void applyLayoutShowStep();
    void selectOrders(korva::ui::DataGrid& grid, korva::routing_export::SelectionAction action);
    void selectMasterData(korva::ui::DataGrid& grid, korva::routing_export::SelectionAction action);
    korva::routing_export::OrderList activeOrderList() const;
};
