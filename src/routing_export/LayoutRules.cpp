/*
 * Turns the stored layout value into a code, then derives from that code alone which pages,
 * buttons and texts the window has. The functions share no state, and a code they do not name
 * falls through to the plain defaults.
 */
#include "LayoutRules.h"

#include <cmath>

namespace korva::routing_export {

// An Int32 comes back without a range check; a code such as 120 then matches no case below and
// acts like 0.
int layoutCode(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Int32:
        return value.get<std::int32_t>();
    case Variant::Type::Int64: {
        const auto code = value.get<std::int64_t>();
        return code >= 0 && code <= 99 ? static_cast<int>(code) : 0;
    }
    case Variant::Type::Double: {
        const double code = value.get<double>();
        // The range test comes before the cast, since converting a double that int cannot hold is
        // undefined; NaN fails it too. 3.0 gives 3, 2.5 gives 0.
        return code >= 0 && code <= 99 && std::floor(code) == code ? static_cast<int>(code) : 0;
    }
    default:
        return 0;
    }
}

LayoutVisibility layoutVisibility(int layout) {
    LayoutVisibility visibility;
    visibility.processarRetorno = layout >= 2 && layout <= 5;
    visibility.roteirizados = visibility.processarRetorno;
    visibility.cargaInicial = layout >= 3 && layout <= 5;
    return visibility;
}

LayoutShowStep layoutShowStep(int layout) {
    LayoutShowStep step{kCaptionJanela, kCaptionGerar, kCaptionGerarCarga, false, false};
    switch (layout) {
    case 1:
        step.caption = "Integração Pedidos Roteirizador";
        break;
    case 2:
        step.caption = "Integração Pedidos - Visilog";
        break;
    case 3:
        step.caption = "Integração Pedidos Pathfind";
        break;
    case 4:
        step.caption = "Integração Pedidos Ravex 2.0";
        step.gerarCaption = kCaptionEnviar;
        step.cargaVeiculosCaption = kCaptionEnviar;
        step.hideProdutosAndClientes = true;
        step.showIdRavex = true;
        break;
    case 5:
        step.caption = "Integração Pedidos Roadnet";
        break;
    default:
        break;
    }
    return step;
}

CargaInicialTabs tabsOnEnteringCargaInicial(int layout, CargaInicialTabs current) {
    // Other layouts get the current tabs back, so a tab hidden earlier stays hidden.
    if (layout == 5)
        return {true, false, true};
    return current;
}

} // namespace korva::routing_export
