#pragma once
// What the picture of a load is drawn from, as the database stores it: the stops of the load in
// loading order with the coordinates of each order's delivery place (else of its client), the
// planner's encoded polyline (ROMANEIO.POLYLINE_ROTEIRIZADOR), the planner's distance
// (ROMANEIO.KM_FINAL) and the company's depot (the client registered with the company's CNPJ,
// whose coordinates are the trips' origin). Coordinates stay the texts the database holds; the
// picture judges them (route_picture/AnaliseMapa).
//
// LeituraMapasRetorno reads all of it for one return in a few statements. The return preview
// reads inside its run's transaction, before the loads it built are rolled back, and keeps the
// data; the routed-loads details read a stored return.
#include "db/Database.h"
#include "db/Query.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korva::route_import {

struct ParadaMapa {
    double pedido = 0;
    std::string cliente;
    std::string latitude; // decimal text with a point, as stored; empty when none
    std::string longitude;
};

struct DepositoMapa {
    std::string nome;
    std::string latitude;
    std::string longitude;
};

struct MapaRomaneio {
    double romaneio = 0;
    std::string titulo;   // what the picture is named by: "Rota ..." or "Romaneio ..."
    std::string polyline; // empty when the planner gave none (Roadnet, Visilog, Ravex, ...)
    std::optional<double> distanciaRoteirizador; // km, as the planner gave it
    std::optional<DepositoMapa> deposito;
    std::vector<ParadaMapa> paradas; // loading order
};

class LeituraMapasRetorno {
public:
    explicit LeituraMapasRetorno(db::Database& database);
    LeituraMapasRetorno(const LeituraMapasRetorno&) = delete;
    LeituraMapasRetorno& operator=(const LeituraMapasRetorno&) = delete;

    // Reads the orders of the return (each with its present load, client and coordinates), the
    // loads they are in and their companies' depots. Forgets what was read before.
    void le(double idRetorno);
    void limpa();
    bool lido() const { return lido_; }

    // The data of a load, its stops in the order of the order numbers given (a window's list of
    // the load's orders in loading order); orders the return does not hold are left out.
    MapaRomaneio mapa(double romaneio, const std::vector<double>& pedidosEmOrdem,
                      std::string titulo) const;
    // The load's orders in the order they were read (the stored loading order).
    std::vector<double> pedidosDoRomaneio(double romaneio) const;

private:
    struct Romaneio {
        std::string polyline;
        std::optional<double> distancia;
        std::optional<DepositoMapa> deposito;
    };
    struct Pedido {
        double romaneio = 0;
        ParadaMapa parada;
    };

    db::Query qryPedidos_;
    db::Query qryRomaneios_;
    db::Query qryDeposito_;
    std::map<double, Romaneio> romaneios_;
    std::vector<Pedido> pedidos_;
    std::map<std::pair<double, double>, std::size_t> indice_; // (load, order) -> pedidos_
    bool lido_ = false;
};

// The order numbers of a load in the rows of an order list (fields SEQUENCIAL_ROMANEIO and
// SEQUENCIAL_PEDIDO), in the list's order.
std::vector<double> pedidosDaLista(const db::Query& pedidos, double romaneio);

} // namespace korva::route_import
