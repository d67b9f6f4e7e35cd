#pragma once
// The routed loads of one return and their orders (the master and detail lists of
// TF_RoteirizadosDetalhes) and the cross-docking marking of a load: a cross-docking load is
// loaded in delivery order, a normal load in the reverse of its loading order. A load whose
// loading has started (lots picked for its items) is never changed. Each change is committed by
// its own block at once; the CROSS_DOCKING values of qryRomaneios live in its cache only.
//
// Usage (batch):
//
//   RoteirizadosDetalhes detalhes(database);
//   detalhes.abrir(idRetorno);                 // qryRomaneios (loads) and qryPedidos (orders)
//   detalhes.alterarCrossDocking(detalhes.linhaDoRomaneio(301), 1); // warns on a started load
//   detalhes.definirCrossDockingTodos(1);      // every free load, in the list's order
//   detalhes.inverterCrossDocking();
//
// A window passes the rows in its display order to the bulk operations.
#include "MapaRomaneio.h"
#include "db/Database.h"
#include "db/Query.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korva::route_import {

inline constexpr const char* kCaptionRoteirizadosDetalhes = "Pedidos Detalhes";
inline constexpr const char* kCarregamentoIniciado =
    "Não é possível selecionar um Romaneio com o carregamento já iniciado!";

class RoteirizadosDetalhes {
public:
    explicit RoteirizadosDetalhes(db::Database& database);
    RoteirizadosDetalhes(const RoteirizadosDetalhes&) = delete;
    RoteirizadosDetalhes& operator=(const RoteirizadosDetalhes&) = delete;

    // The loads of the return (SEQUENCIAL_ROMANEIO, DATA_SAIDA, HORA_SAIDA, NUMERO_PLACA,
    // MODELO, PROPRIETARIO, ID_INTEGRACAO_RAVEX, CROSS_DOCKING, CARREGAMENTO_INICIADO, PESO,
    // VOLUME, CAPACIDADE_KG, CAPACIDADE_M3 and the warning CAPACIDADE_EXCEDIDA, Null when the
    // load fits its vehicle type, see CapacidadeCarga), found through its orders, and the orders
    // (SEQUENCIAL_PEDIDO, DATA_EMISSAO, RAZAO_SOCIAL, VALOR, ORDEM_CARREGAMENTO,
    // SEQUENCIAL_ROMANEIO, ID_INTEGRACAO_RAVEX) in loading order.
    db::Query qryRomaneios;
    db::Query qryPedidos;

    // Closes and reopens both lists for the return (or one of them).
    void abrir(double idRetorno);
    void abrirPedidos(double idRetorno);
    void abrirRomaneios(double idRetorno);
    // Closes and reopens the orders of the return opened last.
    void reabrirPedidos();
    std::optional<double> idRetorno() const { return idRetorno_; }

    // The blocks: mark the load (loading order = delivery order) or unmark it (loading order
    // reversed, 1 to n), each committed; then the orders are reopened. They do not look at
    // whether loading started: see alterarCrossDocking.
    void marcarCrossDocking(double sequencialRomaneio);
    void desmarcarCrossDocking(double sequencialRomaneio);

    // The picture data of a load of the return: its orders as qryPedidos lists them, named by
    // the load and its plate. Read from the database on first use after each opening.
    MapaRomaneio mapaDoRomaneio(double sequencialRomaneio);

    // The row of qryRomaneios of a load, -1 when the return has no such load.
    int linhaDoRomaneio(double sequencialRomaneio) const;
    // Whether the load of a row has started loading (CARREGAMENTO_INICIADO > 0).
    bool carregamentoIniciado(int linha) const;

    // The tick (1) or clearing (0) of the row's "Cross Docking": a started load is refused with
    // the warning and keeps its previous value; otherwise the row's value is set and the load
    // marked or unmarked. True when the load was changed.
    bool alterarCrossDocking(int linha, int valor);

    // The bulk operations over every row in the list's order, or over the rows given (a
    // window's display order): rows of started loads are skipped without a message.
    void definirCrossDockingTodos(int valor);
    void definirCrossDockingTodos(int valor, const std::vector<int>& linhas);
    void inverterCrossDocking();
    void inverterCrossDocking(const std::vector<int>& linhas);

private:
    std::vector<int> todasAsLinhas() const;
    void aplicar(int linha, int valor);
    std::int64_t lotesSeparados(double sequencialRomaneio);

    db::Query marcar_;
    db::Query desmarcar_;
    db::Query lotes_;
    LeituraMapasRetorno mapas_;
    std::optional<double> idRetorno_;
};

} // namespace korva::route_import
