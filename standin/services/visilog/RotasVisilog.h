#pragma once
// The routes the Visilog stand-in answers: planned with the planner stand-in (largest vehicle
// first, nearest client next, at most `paradasPorRota` stops a route) over the orders of the
// company recorded as sent (KORVA_VEN.PEDIDO_INTEGRACAO, 'E') whose date lies in the period (the
// date the company's order lists filter: issue, delivery or invoicing). To show the import's
// refusals, the first route also carries a sent order of another company, and a route without
// plate (and without orders) closes the list. No sent order in the period gives an empty array.
//
// The JSON is the service's: an array of {"ROT_CODROTA": number, "ROT_PLACA": text,
// "ROT_LISTPED": [{"PED_DOC": numeric text, "PED_ROTA_SEQ": number, "PED_ROTA": number}]}; route
// codes start at 101.
#include "DateTime.h"
#include "db/Database.h"

#include <nlohmann/json.hpp>

namespace korva::services::visilog {

nlohmann::ordered_json rotasDoPeriodo(db::Database& database, int empresa, DateTime inicio,
                                      DateTime fim, int paradasPorRota = 3);

} // namespace korva::services::visilog
