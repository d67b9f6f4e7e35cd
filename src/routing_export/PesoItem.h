#pragma once
// How much an order item weighs, as SQL over KORVA_VEN.ITEM_PEDIDO I and KORVA_VEN.PRODUTO PR
// (outer-joined): the export files' weights and the loads' capacity check use the same rule.
#include <string>

namespace korva::routing_export {

// The average weight of one unit: the item's, else the product's net weight, else 0.
inline const std::string kPesoUnidade = "NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";

// Weight: shipped items (not in bulk) weigh what was weighed; unit items their quantity times the
// unit weight; weight items their quantity.
inline const std::string kPeso =
    "CASE WHEN I.EXPEDIDO = 1 AND NVL(I.MODO_EMBARQUE, ' ') <> 'B'"
    " THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)"
    " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * " +
    kPesoUnidade + " ELSE NVL(I.QUANTIDADE, 0) END";

} // namespace korva::routing_export
