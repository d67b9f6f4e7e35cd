/*
 * Builds routes greedily from orders, clients and vehicles. planejar sorts the usable vehicles,
 * joins each order with its client's address into a pending stop and settles the origin. It then
 * goes round the fleet, where each montarRota call moves the stops it takes out of the shared
 * pending list, until that list is empty. Only then are the routes numbered and closed with
 * distance and track, so every route gets the same treatment.
 */
#include "Planejamento.h"

#include "Errors.h"
#include "Geografia.h"

#include <algorithm>
#include <limits>
#include <map>

namespace korva::planner {
namespace {

// The orders still to be placed, in the order of the file.
using Pendentes = std::vector<Parada>;

// An order whose client is unknown still becomes a stop, with empty texts and no position, and so
// isn't lost.
Parada paradaDe(const Pedido& pedido, const std::map<std::string, const Cliente*>& clientes) {
    Parada parada;
    parada.pedido = pedido;
    if (const auto it = clientes.find(pedido.cliente); it != clientes.end()) {
        parada.latitudeTexto = it->second->latitudeTexto;
        parada.longitudeTexto = it->second->longitudeTexto;
        parada.posicao = it->second->posicao;
    }
    return parada;
}

// One trip of the vehicle from the origin: nearest fitting stop with a position, again and again;
// then the stops without a position that still fit.
Rota montarRota(const Veiculo& veiculo, Pendentes& pendentes, Coordenada origem,
                int maximoParadas) {
    Rota rota;
    rota.veiculo = veiculo;
    Coordenada atual = origem;
    // Reads the route by reference, so it judges the load as it stands after each pick. A vehicle
    // of 1000 kg carrying 700 still takes 300 kg, but not 301.
    auto cabe = [&](const Parada& p) {
        return static_cast<int>(rota.paradas.size()) < maximoParadas &&
               rota.peso + p.pedido.peso <= veiculo.capacidade;
    };
    // With 1000 kg and orders of 600, 500 and 300 kg, nearest first, the route takes 600, passes
    // over 500 and takes 300; the 500 stays pending.
    for (;;) {
        auto escolhida = pendentes.end();
        double menor = std::numeric_limits<double>::infinity();
        for (auto it = pendentes.begin(); it != pendentes.end(); ++it) {
            if (!it->posicao || !cabe(*it))
                continue;
            const double d = distanciaKm(atual, *it->posicao);
            // Strictly less, so of two equally near stops the earlier in the file wins.
            if (d < menor) {
                menor = d;
                escolhida = it;
            }
        }
        if (escolhida == pendentes.end())
            break;
        atual = *escolhida->posicao;
        rota.peso += escolhida->pedido.peso;
        rota.paradas.push_back(std::move(*escolhida));
        // Erasing invalidates the iterators, hence the fresh search from the beginning.
        pendentes.erase(escolhida);
    }
    for (auto it = pendentes.begin(); it != pendentes.end();) {
        if (!it->posicao && cabe(*it)) {
            rota.peso += it->pedido.peso;
            rota.paradas.push_back(std::move(*it));
            it = pendentes.erase(it);
        } else {
            ++it;
        }
    }
    return rota;
}

// Adds to what the route holds, so it must run once per route. One stop 10 km away gives 20 km;
// without positions the track is origin to origin, 0 km.
void fecharTrajeto(Rota& rota, Coordenada origem) {
    rota.trajeto.push_back(origem);
    for (const auto& parada : rota.paradas)
        if (parada.posicao) {
            rota.distanciaKm += distanciaKm(rota.trajeto.back(), *parada.posicao);
            rota.trajeto.push_back(*parada.posicao);
        }
    rota.distanciaKm += distanciaKm(rota.trajeto.back(), origem);
    rota.trajeto.push_back(origem);
}

} // namespace

std::vector<Rota> planejar(const std::vector<Pedido>& pedidos, const std::vector<Cliente>& clientes,
                           const std::vector<Veiculo>& veiculos, const OpcoesPlanejamento& opcoes) {
    if (pedidos.empty())
        throw Error("no orders to plan");
    std::vector<Veiculo> frota;
    std::copy_if(veiculos.begin(), veiculos.end(), std::back_inserter(frota),
                 [](const Veiculo& v) { return v.capacidade > 0; });
    if (frota.empty())
        throw Error("no active vehicle with a load capacity");
    // Puts the largest vehicle at the front, which the overweight branch relies on; the code
    // settles ties.
    std::stable_sort(frota.begin(), frota.end(), [](const Veiculo& a, const Veiculo& b) {
        return a.capacidade != b.capacidade ? a.capacidade > b.capacidade : a.codigo < b.codigo;
    });
    // With a limit of zero no stop would ever fit and every order would end up flagged as
    // overweight.
    const int maximoParadas = std::max(1, opcoes.maximoParadas);

    std::map<std::string, const Cliente*> porCodigo;
    // emplace keeps the first entry of a repeated code. The pointers refer to the caller's vector.
    for (const auto& cliente : clientes)
        porCodigo.emplace(cliente.codigo, &cliente);
    Pendentes pendentes;
    std::vector<Coordenada> posicoes;
    for (const auto& pedido : pedidos) {
        pendentes.push_back(paradaDe(pedido, porCodigo));
        if (pendentes.back().posicao)
            posicoes.push_back(*pendentes.back().posicao);
    }
    // The centre counts a position once per order. Without any position it falls back to 0,0,
    // where all distances stay zero.
    const Coordenada origem =
        opcoes.origem ? *opcoes.origem : centro(posicoes).value_or(Coordenada{});

    std::vector<Rota> rotas;
    // Each round either places at least one order or clears the list, so the loop ends.
    while (!pendentes.empty()) {
        bool montou = false;
        for (const auto& veiculo : frota) {
            if (pendentes.empty())
                break;
            Rota rota = montarRota(veiculo, pendentes, origem, maximoParadas);
            if (!rota.paradas.empty()) {
                rotas.push_back(std::move(rota));
                montou = true;
            }
        }
        // Each trip starts empty, so a round without routes proves that no remaining order fits
        // even the largest vehicle.
        if (!montou) {
            // What is left is heavier than every vehicle: one route each on the largest.
            for (auto& parada : pendentes) {
                Rota rota;
                rota.veiculo = frota.front();
                rota.peso = parada.pedido.peso;
                rota.excedeCapacidade = true;
                rota.paradas.push_back(std::move(parada));
                rotas.push_back(std::move(rota));
            }
            pendentes.clear();
        }
    }
    for (std::size_t i = 0; i < rotas.size(); ++i) {
        rotas[i].numero = static_cast<int>(i + 1);
        fecharTrajeto(rotas[i], origem);
    }
    return rotas;
}

} // namespace korva::planner
