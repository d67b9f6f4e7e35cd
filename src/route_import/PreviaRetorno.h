#pragma once
// What a route return would create, read by an importer run in preview mode: the run builds its
// loads inside its transaction exactly as an import does (the same checks and statements), this
// class reads them back before the transaction is rolled back, and its queries keep those rows in
// their caches afterwards. Nothing of the run stays in the database; the sequence numbers it drew
// are consumed, as in a refused import.
//
//   qryRomaneios: one row per load: SEQUENCIAL_ROMANEIO (the number drawn, never stored), ROTA (the
//     route as the planner names it), NUMERO_PLACA (the vehicle's, else the plate as written),
//     MODELO, QUANTIDADE_PEDIDOS (orders attached), PESO (kg), VOLUME (m³, Null when unknown),
//     VALOR, DISTANCIA (km), PEDAGIO, CAPACIDADE_KG, CAPACIDADE_M3 and CAPACIDADE_EXCEDIDA (the
//     warning of CapacidadeCarga, Null when the load fits).
//   qryPedidos: the attached orders in loading order: SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO,
//     SEQUENCIAL_PEDIDO, RAZAO_SOCIAL, PESO, VALOR.
// The inconsistencies stay in the importer's qryInconsistencias, as after an import. The data of
// each load's picture (coordinates, the planner's polyline) is read with them, in the same
// transaction, and kept in mapas.
#include "MapaRomaneio.h"
#include "db/Database.h"
#include "db/Query.h"

#include <string>
#include <vector>

namespace korva::route_import {

class PreviaRetorno {
public:
    explicit PreviaRetorno(db::Database& database);
    PreviaRetorno(const PreviaRetorno&) = delete;
    PreviaRetorno& operator=(const PreviaRetorno&) = delete;

    db::Query qryRomaneios;
    db::Query qryPedidos;
    LeituraMapasRetorno mapas;

    // True when the import of the same input would be refused as a whole (a file import that
    // found inconsistencies rolls everything back); a web-service import keeps its valid orders.
    bool recusada = false;

    // Forgets the loads of an earlier run and closes both queries.
    void limpa();
    // A load the run created (route name and plate as the planner wrote them), and one it
    // deleted again (a web-service route left without orders).
    void anotaRomaneio(double romaneio, std::string rota, std::string placa);
    void esqueceRomaneio(double romaneio);

    // Reads the loads noted and the orders of the return, inside the run's transaction (the
    // loads pass through key 2 of KORVA.CLAUSULA_IN). numeraOrdem: number each load's orders
    // 1..n in their loading order, as the database's loading-order adjustment does after a file
    // import.
    void le(double idRetorno, bool numeraOrdem);

    // The rows of qryPedidos that belong to a load.
    std::vector<int> pedidosDoRomaneio(double romaneio) const;
    // The picture data of a row of qryRomaneios: its orders in the preview's loading order,
    // named by its route (else its load number) and plate.
    MapaRomaneio mapaDoRomaneio(int linha) const;
    // Whether any load exceeds its vehicle's capacity.
    bool excedeCapacidade() const;

private:
    struct Rota {
        double romaneio = 0;
        std::string nome;
        std::string placa;
    };

    db::Database& database_;
    std::vector<Rota> rotas_;
};

} // namespace korva::route_import
