/*
 * Works out and stores the tick of list rows, then hands the ticked orders to the database.
 * applySelection writes the result of selectionValue into the query's local values, and the
 * MarcarPedidosSelecionados overloads later read those same values and insert the order numbers
 * under key 1 of the IN-list table. The overload without rows builds the indexes of the whole
 * query and passes them to the other.
 */
#include "Selecao.h"

#include "Errors.h"
#include "RotinasBanco.h"

#include <cmath>

namespace korva::routing_export {
namespace {

bool isZero(const Variant& value) {
    return value.number() == 0.0;
}

bool isOne(const Variant& value) {
    return value.number() == 1.0;
}

// SEQUENCIAL_PEDIDO as the 32-bit integer the IN-list table receives.
int orderNumber(const Variant& value) {
    switch (value.type()) {
    case Variant::Type::Int32:
        return value.get<std::int32_t>();
    case Variant::Type::Int64:
        return static_cast<int>(value.get<std::int64_t>());
    case Variant::Type::Double:
        // Rounded rather than cut, so a number held as 2.9999999 gives 3 and not 2.
        return static_cast<int>(std::llround(value.get<double>()));
    default:
        throw Error("Pedido selecionado sem número (SEQUENCIAL_PEDIDO).");
    }
}

} // namespace

int selectionValue(SelectionAction action, const Variant& current) {
    switch (action) {
    case SelectionAction::Selecionar:
        return 1;
    case SelectionAction::Desmarcar:
        return 0;
    case SelectionAction::Inverter:
        break;
    }
    return isZero(current) ? 1 : 0;
}

void applySelection(db::Query& query, const std::vector<int>& rows, SelectionAction action) {
    const int column = query.fieldByName(kSelecionado).index();
    // Each row is read just before it is written, so under inversion an index given twice takes a
    // 0 to 1 and back to 0.
    for (int row : rows)
        query.setLocalValue(
            row, column,
            Variant(static_cast<std::int64_t>(selectionValue(action, query.value(row, column)))));
}

std::int32_t MarcarPedidosSelecionados(db::Database& database, db::Query& query) {
    std::vector<int> rows(static_cast<std::size_t>(query.active() ? query.recordCount() : 0));
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = static_cast<int>(row);
    return MarcarPedidosSelecionados(database, query, rows);
}

std::int32_t MarcarPedidosSelecionados(db::Database& database, db::Query& query,
                                       const std::vector<int>& rows) {
    // Emptied before the early return, so a closed or empty query leaves no orders of an earlier
    // call under the key.
    ExcluiClausulaIn(database, 1);
    if (!query.active() || query.recordCount() == 0)
        return 0;
    const int selected = query.fieldByName(kSelecionado).index();
    const int order = query.fieldByName("SEQUENCIAL_PEDIDO").index();
    std::int32_t count = 0;
    for (int row : rows) {
        if (!isOne(query.value(row, selected)))
            continue;
        InsereClausulaIn(database, 1, Variant(orderNumber(query.value(row, order))));
        ++count;
    }
    return count;
}

} // namespace korva::routing_export
