#pragma once
// Whether a load carries more than its vehicle can take: the orders' weight against the vehicle
// type's capacity (KORVA_FRO.TIPO_FROTA.CAPACIDADE_KG) and, where the products' volume and the
// type's CAPACIDADE_M3 are known, their volume against it. A warning, never a refusal: the
// import goes on; the preview, the routed-loads details and korva-rotas show the warning.
#include "db/Query.h"

#include <optional>
#include <string>

namespace korva::route_import {

// SQL of one number over the orders now on the load whose number is the expression `romaneio`
// (e.g. "RO.SEQUENCIAL_ROMANEIO"): their weight in kg (0 without items) and their volume in m³
// (Null when no product of theirs has a volume).
std::string pesoDoRomaneio(const std::string& romaneio);
std::string volumeDoRomaneio(const std::string& romaneio);
// The weight of the order whose number is the expression `pedido`.
std::string pesoDoPedido(const std::string& pedido);

// The warning of a load, nullopt when it fits. A capacity that is Null or not above 0 is
// unknown and checks nothing; so does a Null volume.
std::optional<std::string> avisoCapacidade(double peso, std::optional<double> volume,
                                           std::optional<double> capacidadeKg,
                                           std::optional<double> capacidadeM3);

// Fills the text column CAPACIDADE_EXCEDIDA of every cached row of a load query from its PESO,
// VOLUME, CAPACIDADE_KG and CAPACIDADE_M3 (Null when the load fits).
void marcaCapacidadeExcedida(db::Query& romaneios);

// Column names of the warning and its parts in the load queries.
inline constexpr const char* kCapacidadeExcedida = "CAPACIDADE_EXCEDIDA";

} // namespace korva::route_import
