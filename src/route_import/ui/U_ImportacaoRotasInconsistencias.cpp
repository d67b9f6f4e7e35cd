/*
 * Builds the grid and export button shared by the import windows, and gives derived classes three
 * steps to call in order: mostraInconsistencias once the query exists, atualizaInconsistencias
 * after a run, and soltaInconsistencias before the query is destroyed. The grid holds only a
 * pointer to the query; ownership stays with the derived class.
 */
#include "U_ImportacaoRotasInconsistencias.h"

#include "db/Query.h"
#include "spreadsheet/ExportaGridExcel.h"
#include "ui/BusyGuard.h"
#include "ui/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using korva::ui::busyHandler;
using korva::ui::DataGrid;

TF_ImportacaoRotasInconsistencias::TF_ImportacaoRotasInconsistencias(const QString& caption,
                                                                     QWidget* parent)
    : TF_Single_Form5(parent) {
    setWindowTitle(caption);
    resize(800, 500);
    auto* layout = new QVBoxLayout(ClientArea);
    cxGridPendentes = new DataGrid(ClientArea);
    cxGridPendentes->setObjectName(QStringLiteral("cxGridPendentes"));
    layout->addWidget(cxGridPendentes, 1);
    auto* buttons = new QHBoxLayout;
    btnExportarExcel = new QPushButton(QStringLiteral("Exportar"), ClientArea);
    btnExportarExcel->setObjectName(QStringLiteral("btnExportarExcel"));
    buttons->addWidget(btnExportarExcel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnExportarExcel, &QPushButton::clicked, this,
            busyHandler(*this, [this](bool) { btnExportarExcelClick(); }));
}

TF_ImportacaoRotasInconsistencias::~TF_ImportacaoRotasInconsistencias() = default;

void TF_ImportacaoRotasInconsistencias::mostraInconsistencias(korva::db::Query& query) {
    // The address is kept beyond this call, so the query must live until soltaInconsistencias or
    // another setQuery replaces it.
    cxGridPendentes->setQuery(&query);
    cxGridPendentes->addColumn("SEQUENCIAL_PEDIDO", QStringLiteral("Pedido"));
    cxGridPendentes->addColumn("PLACA", QStringLiteral("Placa"));
    cxGridPendentes->addColumn("DESCRICAO_INCONSISTENCIA", QStringLiteral("Mensagem"));
}

void TF_ImportacaoRotasInconsistencias::atualizaInconsistencias() {
    // The binding was made before the run, so the grid has to be told that the query's rows have
    // changed.
    cxGridPendentes->refresh();
}

void TF_ImportacaoRotasInconsistencias::soltaInconsistencias() {
    cxGridPendentes->setQuery(nullptr);
}

void TF_ImportacaoRotasInconsistencias::btnExportarExcelClick() {
    // The data comes from the grid rather than straight from the query.
    korva::ExportaGridExcel(cxGridPendentes->exportData());
}
