#pragma once
// What the file importers' windows share: the grid cxGridPendentes over the run's inconsistency
// query (read-only columns "Pedido", "Placa", "Mensagem") and the button "Exportar", which
// writes the grid to a spreadsheet. A window is created for one run and shown modally when the
// run found inconsistencies (result 0).
#include "ui/C_Form5.h"

class QPushButton;

namespace korva::db {
class Query;
}
namespace korva::ui {
class DataGrid;
}

class TF_ImportacaoRotasInconsistencias : public korva::ui::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ImportacaoRotasInconsistencias(const QString& caption, QWidget* parent);
    ~TF_ImportacaoRotasInconsistencias() override;

    korva::ui::DataGrid* cxGridPendentes = nullptr;
    QPushButton* btnExportarExcel = nullptr;

    void btnExportarExcelClick();

protected:
    // Binds the grid to the importer's query (called by the derived constructor, which owns it).
    void mostraInconsistencias(korva::db::Query& qryInconsistencias);
    // Shows the rows of the query after a run.
    void atualizaInconsistencias();
    // Lets the grid go before the derived window's importer (and its query) goes.
    void soltaInconsistencias();
};
