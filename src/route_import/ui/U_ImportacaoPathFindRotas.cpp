/*
 * Runs one import through the importer it owns and keeps the inherited grid in step: the
 * constructor binds the grid to the importer's query, each run refreshes it, and the destructor
 * unbinds it. The public references are aliases into importador_, which is declared before them
 * and so is already built when they are bound.
 */
#include "U_ImportacaoPathFindRotas.h"

TF_ImportacaoPathFindRotas::TF_ImportacaoPathFindRotas(korva::db::Database& database,
                                                       korva::ProgressSink& progress,
                                                       QWidget* parent)
    : TF_ImportacaoRotasInconsistencias(QStringLiteral("Importação Pathfind Inconsistências"),
                                        parent),
      importador_(database, progress), idTipoDespesaPedagio(importador_.idTipoDespesaPedagio),
      qryInconsistencias(importador_.qryInconsistencias) {
    setObjectName(QStringLiteral("F_ImportacaoPathFindRotas"));
    mostraInconsistencias(qryInconsistencias);
    FormCreate();
}

TF_ImportacaoPathFindRotas::~TF_ImportacaoPathFindRotas() {
    // Members die before the base class deletes its child widgets, so without this the grid would
    // outlive the query it points to.
    soltaInconsistencias();
}

double TF_ImportacaoPathFindRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    const double resultado = importador_.processaRetorno(caminho, codigo_empresa);
    atualizaInconsistencias();
    return resultado;
}

// Same steps as processaRetorno, through the importer's other entry point; an exception skips the
// refresh and reaches the caller.
double TF_ImportacaoPathFindRotas::processaRetorno14_6(const std::string& caminho,
                                                       int codigo_empresa) {
    const double resultado = importador_.processaRetorno14_6(caminho, codigo_empresa);
    atualizaInconsistencias();
    return resultado;
}
