#pragma once
// TF_RoteirizadosDetalhes ("Pedidos Detalhes"): the loads of one return (the routing window's
// current qryRetorno row, through dsrRetorno) with their vehicles, and under the focused load its
// orders in loading order; "Monitoramento" opens the trip monitoring window for the focused load.
// Where the company works with cross docking, the loads' "Cross
// Docking" check box and the three bulk buttons mark or clear it (route_import/
// RoteirizadosDetalhes does the work; started loads are refused). Beside the orders, the picture
// of the focused load (its route and numbered stops; see route_picture). Created once with the
// routing window and shown modally by its details button.
// moc does not need (and cannot parse) the standard library behind the core's types.
#ifndef Q_MOC_RUN
#include "route_import/RoteirizadosDetalhes.h"
#endif
#include "ui/C_Form5.h"

#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace korva::ui {
class DataGrid;
}
class PainelMapaRomaneio;

class TF_RoteirizadosDetalhes : public korva::ui::TF_Single_Form5 {
    Q_OBJECT
public:
    // parametros: the routing window's sales parameters (LAYOUT_EXPORTACAO_DADOS,
    // ROTEIRIZACAO_CROSSDOCKING), read each time the window is shown.
    TF_RoteirizadosDetalhes(korva::db::Database& database, const korva::db::Query& parametros,
                            QWidget* parent = nullptr);
    ~TF_RoteirizadosDetalhes() override;

    // The return list whose current row is shown (set by the routing window before showing).
    const korva::db::Query* dsrRetorno = nullptr;

    QLabel* lblRetorno = nullptr;
    QLabel* edtRetorno = nullptr;            // ID_RETORNO_ROTEIRIZADOR of dsrRetorno
    QPushButton* btnMonitoramento = nullptr; // the trip monitoring window of the focused load
    QWidget* cxGridPedidos = nullptr;
    korva::ui::DataGrid* cxGridPedidosDBTableView = nullptr;  // loads (master)
    korva::ui::DataGrid* cxGridPedidosDBTableView2 = nullptr; // orders of the focused load
    PainelMapaRomaneio* pnlMapa = nullptr;                    // picture of the focused load
    QWidget* pnlBotoesSelecao = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;

private:
    korva::db::Database& database_;
    korva::route_import::RoteirizadosDetalhes detalhes_;
    const korva::db::Query& parametros_;

public:
    korva::db::Query& qryRomaneios;
    korva::db::Query& qryPedidos;

    void FormShow() override;
    void qryPedidosBeforeOpen();
    void qryRomaneiosBeforeOpen();
    // The user ticked or cleared the "Cross Docking" box of a load row (query row).
    void cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(int row);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void btnMonitoramentoClick();
    // Draws the picture of the focused load (none: the panel says so).
    void atualizaMapa();
    // The load of the orders grid's current row; none without a current row.
    std::optional<double> romaneioSelecionado() const;

    void marcarCrossDocking(double sequencialRomaneio);
    void desmarcarCrossDocking(double sequencialRomaneio);
    void definirCrossDockingTodos(int valor);
    void inverterCrossDocking();

private:
    double idRetorno() const;
    // Shows the lists' new contents, keeping the focused load.
    void atualizaGrades();
};
