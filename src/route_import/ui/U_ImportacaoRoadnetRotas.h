#pragma once
// TF_ImportacaoRoadnetRotas: the window of one Roadnet route file import. It owns the importer
// (route_import/ImportacaoRoadnetRotas) and lists the run's inconsistencies; "Processar Retorno"
// shows it modally when the run returns 0. A file that cannot be read raises to the caller.
#include "U_ImportacaoRotasInconsistencias.h"

// moc does not need (and cannot parse) the standard library behind the core's types.
#ifndef Q_MOC_RUN
#include "ProgressSink.h"
#include "Variant.h"
#include "route_import/ImportacaoRoadnetRotas.h"
#endif

#include <string>

class TF_ImportacaoRoadnetRotas : public TF_ImportacaoRotasInconsistencias {
    Q_OBJECT
public:
    TF_ImportacaoRoadnetRotas(korva::db::Database& database, korva::ProgressSink& progress,
                              QWidget* parent = nullptr);
    ~TF_ImportacaoRoadnetRotas() override;

private:
    korva::route_import::ImportacaoRoadnetRotas importador_;

public:
    // Expense type for the tolls (set as for PathFind; the Roadnet import posts no toll).
    korva::Variant& idTipoDespesaPedagio;
    korva::db::Query& qryInconsistencias;

    // The import of the file for the company; the result code of the importer.
    double processaRetorno(const std::string& caminho, int codigo_empresa);

    korva::route_import::ImportacaoRoadnetRotas& importador() { return importador_; }
};
