#pragma once
// The colour of a load row whose orders exceed its vehicle type's capacity (the text column
// CAPACIDADE_EXCEDIDA holds the warning): the whole row in red, in the preview of a return and
// in the routed-loads details.
#include "db/Query.h"

#include <QColor>

#include <optional>

namespace korva::route_import::ui {

inline std::optional<QColor> corCapacidadeExcedida(const db::Query& romaneios, int linha) {
    const auto coluna = romaneios.findField("CAPACIDADE_EXCEDIDA");
    if (!coluna || linha < 0 || linha >= romaneios.recordCount() ||
        romaneios.value(linha, *coluna).isNull())
        return std::nullopt;
    return QColor(Qt::red);
}

} // namespace korva::route_import::ui
