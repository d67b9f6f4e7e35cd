#pragma once
// What the route planner stand-in works with: the clients and orders read from an export, the
// vehicles it may use, and the routes it plans.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korva::planner {

struct Coordenada {
    double latitude = 0;
    double longitude = 0;
};

// One client address of the client file. The texts are kept as the export wrote them, since the
// return file hands them back to the ERP.
struct Cliente {
    std::string codigo;
    std::string latitudeTexto;
    std::string longitudeTexto;
    std::optional<Coordenada> posicao; // none when the texts are empty or not numbers
};

struct Pedido {
    std::int64_t numero = 0;
    std::string cliente; // the delivery client's code
    double peso = 0;     // kg
    int linha = 0;       // line of the order file, for messages
};

struct Veiculo {
    std::int64_t codigo = 0;
    std::string placa; // as the ERP stores it (the PathFind import compares it with blanks kept)
    double capacidade = 0; // kg
};

// One stop of a route: an order delivered at its client's address.
struct Parada {
    Pedido pedido;
    std::string latitudeTexto;
    std::string longitudeTexto;
    std::optional<Coordenada> posicao;
};

struct Rota {
    int numero = 0; // 1, 2, ... in the order the routes were planned
    Veiculo veiculo;
    std::vector<Parada> paradas; // in delivery order
    double peso = 0;
    double distanciaKm = 0;          // origin, the stops with a position, back to the origin
    bool excedeCapacidade = false;   // an order heavier than every vehicle, alone on the largest
    std::vector<Coordenada> trajeto; // the polyline: origin, stops, origin
};

} // namespace korva::planner
