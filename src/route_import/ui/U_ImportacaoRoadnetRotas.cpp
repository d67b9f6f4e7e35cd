/*
 * Passes a route file to the owned importer, then refreshes the inherited grid, which stays bound
 * to the importer's query from constructor to destructor.
 */
#include "U_ImportacaoRoadnetRotas.h"

TF_ImportacaoRoadnetRotas::TF_ImportacaoRoadnetRotas(korva::db::Database& database,
                                                     korva::ProgressSink& progress, QWidget* parent)
    : TF_ImportacaoRotasInconsistencias(QStringLiteral("Importação Roadnet Inconsistências"),
                                        parent),
      importador_(database, progress), idTipoDespesaPedagio(importador_.idTipoDespesaPedagio),
      qryInconsistencias(importador_.qryInconsistencias) {
    setObjectName(QStringLiteral("F_ImportacaoRoadnetRotas"));
    mostraInconsistencias(qryInconsistencias);
    FormCreate();
}

TF_ImportacaoRoadnetRotas::~TF_ImportacaoRoadnetRotas() {
    // The grid belongs to the base part, destroyed after importador_, so it has to drop the query
    // here.
    soltaInconsistencias();
}

double TF_ImportacaoRoadnetRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    // The result is held while the grid is refreshed, so the rows are current before the caller
    // decides whether to show the window.
    const double resultado = importador_.processaRetorno(caminho, codigo_empresa);
    atualizaInconsistencias();
    return resultado;
}
