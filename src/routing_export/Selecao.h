#pragma once
// The selection column SELECIONADO of the window's lists (0 or 1, kept only in the query's local
// cache) and the hand-over of the selected orders through the IN-list table.
#include "db/Query.h"

#include <cstdint>
#include <vector>

namespace korva::routing_export {

inline constexpr const char* kSelecionado = "SELECIONADO";

enum class SelectionAction { Selecionar, Desmarcar, Inverter };

// The new SELECIONADO of a row: 1, 0, or for inversion 0 when it is not 0 and 1 when it is 0.
int selectionValue(SelectionAction action, const Variant& current);

// Sets SELECIONADO of the given rows (indexes into the query's cached rows) in the local cache.
void applySelection(db::Query& query, const std::vector<int>& rows, SelectionAction action);

// Empties key 1 of KORVA.CLAUSULA_IN and stores there the SEQUENCIAL_PEDIDO of every row of the
// order query whose SELECIONADO is 1 (all rows, whatever a grid shows); returns how many. A
// closed or empty query gives 0. The query's current row is left where it was.
std::int32_t MarcarPedidosSelecionados(db::Database& database, db::Query& query);
// The same for the given rows only (the rows a grid shows): a ticked row that a filter hides is
// neither written nor recorded by an export run.
std::int32_t MarcarPedidosSelecionados(db::Database& database, db::Query& query,
                                       const std::vector<int>& rows);

} // namespace korva::routing_export
