#pragma once
// TF_ImportacaoPathFindRotas: the window of one PathFind route file import. It owns the importer
// (route_import/ImportacaoPathFindRotas) and lists the run's inconsistencies; "Processar Retorno"
// shows it modally when the run returns 0.
#include "U_ImportacaoRotasInconsistencias.h"

// moc does not need (and cannot parse) the standard library behind the core's types.
#ifndef Q_MOC_RUN
#include "ProgressSink.h"
#include "Variant.h"
#include "route_import/ImportacaoPathFindRotas.h"
#endif

#include <string>

class TF_ImportacaoPathFindRotas : public TF_ImportacaoRotasInconsistencias {
    Q_OBJECT
public:
    TF_ImportacaoPathFindRotas(korva::db::Database& database, korva::ProgressSink& progress,
                               QWidget* parent = nullptr);
    ~TF_ImportacaoPathFindRotas() override;

private:
    korva::route_import::ImportacaoPathFindRotas importador_;

public:
    // Expense type for the tolls.
    korva::Variant& idTipoDespesaPedagio;
    korva::db::Query& qryInconsistencias;

    // The import of the file for the company; the result code of the importer (> 0 the return,
    // 0 inconsistencies, now listed in the grid, -1 failure already told to the user).
    double processaRetorno(const std::string& caminho, int codigo_empresa);
    double processaRetorno14_6(const std::string& caminho, int codigo_empresa);

    korva::route_import::ImportacaoPathFindRotas& importador() { return importador_; }
};
