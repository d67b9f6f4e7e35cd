#pragma once
// TF_ImportacaoVisilogRotas ("Importação de Rotas Visilog"): the window of one import of the
// Visilog web service's routes. It owns the importer (route_import/ImportacaoVisilogRotas) and
// lists the inconsistency rows that the run stored, ordered by order number; "Processar Retorno"
// shows it modally when the run returns 0.
#include "U_ImportacaoRotasInconsistencias.h"

// moc does not need (and cannot parse) the standard library behind the core's types.
#ifndef Q_MOC_RUN
#include "ProgressSink.h"
#include "route_import/ImportacaoVisilogRotas.h"
#endif

#include <string>

class TF_ImportacaoVisilogRotas : public TF_ImportacaoRotasInconsistencias {
    Q_OBJECT
public:
    // codigoEmpresa: the company chosen in the routing window (CODIGO_EMPRESA of its Q_Empresa).
    TF_ImportacaoVisilogRotas(korva::db::Database& database, korva::ProgressSink& progress,
                              int codigoEmpresa, QWidget* parent = nullptr);
    ~TF_ImportacaoVisilogRotas() override;

private:
    korva::route_import::ImportacaoVisilogRotas importador_;
    int codigoEmpresa_;

public:
    korva::db::Query& qryInconsistencias;

    // The import of the service's answer for the company; the result code of the importer.
    double processaRetorno(const std::string& arquivoJSon);

    korva::route_import::ImportacaoVisilogRotas& importador() { return importador_; }
};
