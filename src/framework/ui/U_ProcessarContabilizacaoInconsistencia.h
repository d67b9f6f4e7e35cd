#pragma once
// The inconsistencies of a failed on-line accounting, as the server recorded them in
// KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO: a list with a footer count and the report
// "Relação Inconsistências Contabilização" (A4, printed through the dialogs service's print
// preview). The error dialog creates it, reopens the list and shows it only when the list is
// not empty.
#include "C_Form5.h"
#include "db/Query.h"

#include <QString>

#include <string>

class QLabel;
class QPrinter;
class QToolButton;

namespace korva::ui {
class DataGrid;
}

class TF_ProcessarContabilizacaoInconsistencia : public korva::ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(korva::db::Database& database,
                                                      QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    inline static const char* const kTituloRelatorio = "Relação Inconsistências Contabilização";

    korva::db::Query Q_Inconsistencia;
    korva::ui::DataGrid* cxGrid = nullptr;
    QLabel* lblTotal = nullptr; // footer count "Total: n" over the company column
    QToolButton* B_Imprime = nullptr;

    // Header texts of the report, filled at creation.
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;
    // The report's header labels, set before it prints.
    QString lblEmpresaRelatorio;
    QString lblPeriodoRelatorio;

    void FormCreate() override;
    // Reopens the list (and the grid and its footer).
    void AbreInconsistencias();
    void RelatorioBeforePrint();
    void B_ImprimeClick();
    // Draws the report on the printer (A4 portrait, one detail line per inconsistency, a new page
    // when one is full); returns the number of pages drawn.
    int ImprimeRelatorio(QPrinter& printer);

private:
    void atualizaTotal();
    korva::db::Database& database_;
};
