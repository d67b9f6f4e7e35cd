#pragma once
// TF_PreviaRetorno: what a route return would create, shown before anything is written. The
// importer has run in preview mode (ImportadorRotas::defineModoPrevia): the window lists its
// loads (route, vehicle plate and model, orders, weight, value, distance, toll; a load above its
// vehicle type's capacity in red with the warning), the orders of the selected load in loading
// order and the inconsistencies the import would report, with a warning when the import would
// be refused or a load exceeds its vehicle; beside the orders, the picture of the selected load
// (its route and stops, drawn from the data the run read; see route_picture). "Importar" closes it
// accepted (the caller then runs the import for real, which a refused file ends with the importer's
// own inconsistency window, as without a preview); "Cancelar" closes it rejected. The window only
// reads: the importer (and its queries) must outlive it.
#include "ui/C_Form5.h"

#include <functional>

class QLabel;
class QPushButton;

namespace korva::route_import {
class ImportadorRotas;
}
namespace korva::ui {
class DataGrid;
}
class PainelMapaRomaneio;

inline constexpr const char* kCaptionPreviaRetorno = "Prévia do Retorno";

class TF_PreviaRetorno : public korva::ui::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_PreviaRetorno(korva::route_import::ImportadorRotas& importador, const QString& origem,
                     QWidget* parent = nullptr);
    ~TF_PreviaRetorno() override;

    QLabel* lblResumo = nullptr;
    QLabel* lblAviso = nullptr;
    korva::ui::DataGrid* cxGridRomaneios = nullptr;
    korva::ui::DataGrid* cxGridPedidos = nullptr;
    korva::ui::DataGrid* cxGridInconsistencias = nullptr;
    PainelMapaRomaneio* pnlMapa = nullptr; // the selected load
    QPushButton* btnImportar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnImportarClick();
    void btnCancelarClick();
    // Draws the picture of the focused load (none: the panel says so).
    void atualizaMapa();

private:
    korva::route_import::ImportadorRotas& importador_;
};

// Runs the importer in preview mode (executa runs it), then shows the preview modally. True
// when the user chose "Importar"; false when the run was refused or failed (the message has
// been shown) or the user cancelled. The importer is back in import mode afterwards.
bool previaAprovada(korva::route_import::ImportadorRotas& importador, const QString& origem,
                    const std::function<double()>& executa, QWidget* parent);
