#pragma once
// What the company's route-planner layout (KORVA_VEN.PARAMETROS.LAYOUT_EXPORTACAO_DADOS: 1
// generic route planner, 2 Visilog, 3 PathFind, 4 Ravex 2.0, 5 Roadnet) does to the routing
// window: which pages and buttons exist, the caption and the button texts. Pure functions of
// the parameter row's value; any other value (or no parameter row: Null) is "any other layout".
#include "Variant.h"

#include <string>

namespace korva::routing_export {

// The layout code of a LAYOUT_EXPORTACAO_DADOS value: 0 for Null or a value that is not a whole
// number (which then behaves as any other layout).
int layoutCode(const Variant& layoutExportacaoDados);

// Applied after every opening of the parameters (window shown, company changed).
struct LayoutVisibility {
    bool processarRetorno = false; // B_ProcessarRetorno
    bool roteirizados = false;     // tab "Roteirizados"
    bool cargaInicial = false;     // tab "Carga Inicial"
    friend bool operator==(const LayoutVisibility&, const LayoutVisibility&) = default;
};
LayoutVisibility layoutVisibility(int layout);

// Applied once when the window is shown; a later company change keeps it.
struct LayoutShowStep {
    std::string caption;                  // the window's caption
    std::string gerarCaption;             // B_Gerar: "&Gerar", or "Enviar" under layout 4
    std::string cargaVeiculosCaption;     // btnCargaVeiculos: "Gerar Carga", or "Enviar"
    bool hideProdutosAndClientes = false; // tabs "Produtos" and "Clientes" of "Carga Inicial"
    bool showIdRavex = false;             // column "ID Ravex" of the vehicle grid
    friend bool operator==(const LayoutShowStep&, const LayoutShowStep&) = default;
};
// The caption the window has before the layout step ("Integração Roteirização") stays for any
// other layout.
LayoutShowStep layoutShowStep(int layout);

// The texts "Gerar" becomes under layout 4 (the button then sends to the monitoring service).
inline constexpr const char* kCaptionEnviar = "Enviar";
inline constexpr const char* kCaptionGerar = "&Gerar";
inline constexpr const char* kCaptionGerarCarga = "Gerar Carga";
inline constexpr const char* kCaptionJanela = "Integração Roteirização";

// The tabs of "Carga Inicial".
struct CargaInicialTabs {
    bool produtos = true;
    bool veiculos = true;
    bool clientes = true;
    friend bool operator==(const CargaInicialTabs&, const CargaInicialTabs&) = default;
};
// Entering "Carga Inicial": layout 5 shows "Produtos" and "Clientes" and hides "Veículos"; any
// other layout leaves the tabs as they are.
CargaInicialTabs tabsOnEnteringCargaInicial(int layout, CargaInicialTabs current);

} // namespace korva::routing_export
