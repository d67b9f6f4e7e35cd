#pragma once
// Groups the orders of an export into routes and orders the stops: one vehicle at a time, largest
// capacity first, the route starts at the origin and takes the nearest order that still fits the
// vehicle's capacity until none fits; orders whose client has no position follow at the end of
// the first route with room. When every vehicle has made a trip and orders are left, the vehicles
// make further trips in the same order (a plate may head several routes). An order heavier than
// every vehicle goes alone on the largest one and its route is flagged.
#include "PlannerTypes.h"

#include <optional>
#include <vector>

namespace korva::planner {

struct OpcoesPlanejamento {
    // Where every route starts and ends; by default the centre of the stops with a position.
    std::optional<Coordenada> origem;
    // At most this many stops a route (the PathFind header has two digits for them).
    int maximoParadas = 99;
};

// The clients by code: the first line of a client gives its address. Throws Error when there is
// no order or no vehicle with a capacity above zero.
std::vector<Rota> planejar(const std::vector<Pedido>& pedidos, const std::vector<Cliente>& clientes,
                           const std::vector<Veiculo>& veiculos,
                           const OpcoesPlanejamento& opcoes = {});

} // namespace korva::planner
