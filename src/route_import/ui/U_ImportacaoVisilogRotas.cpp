/*
 * Imports the routes text for the company fixed at construction and lists the outcome in the
 * inherited grid, bound to the importer's query for the window's whole life.
 */
#include "U_ImportacaoVisilogRotas.h"

TF_ImportacaoVisilogRotas::TF_ImportacaoVisilogRotas(korva::db::Database& database,
                                                     korva::ProgressSink& progress,
                                                     int codigoEmpresa, QWidget* parent)
    : TF_ImportacaoRotasInconsistencias(QStringLiteral("Importação de Rotas Visilog"), parent),
      importador_(database, progress), codigoEmpresa_(codigoEmpresa),
      qryInconsistencias(importador_.qryInconsistencias) {
    setObjectName(QStringLiteral("F_ImportacaoVisilogRotas"));
    mostraInconsistencias(qryInconsistencias);
    FormCreate();
}

TF_ImportacaoVisilogRotas::~TF_ImportacaoVisilogRotas() {
    // importador_ is destroyed before the base class deletes the grid, so the grid must release
    // the query first.
    soltaInconsistencias();
}

double TF_ImportacaoVisilogRotas::processaRetorno(const std::string& arquivoJSon) {
    // The argument is the JSON text itself or whatever the importer accepts under that name; it is
    // passed on unchanged, with the stored company.
    const double resultado = importador_.processaRetorno(arquivoJSon, codigoEmpresa_);
    atualizaInconsistencias();
    return resultado;
}
