#pragma once
// The PathFind route file import (both versions of the file) with the toll expense posting.
// Per route a header line creates a load (vehicle by plate, distance, toll) and, when an
// expense type for tolls is set, posts the toll as a trip expense of the load; a polyline line
// is stored on the load; every other line is a delivery: the order is checked and attached to
// the load, and the client's (or its delivery address's) coordinates are updated when the
// company's parameters ask for it.
#include "ImportadorRotas.h"
#include "LeitorPathFind.h"

#include <optional>
#include <string>

namespace korva::route_import {

class ImportacaoPathFindRotas : public ImportadorRotas {
public:
    ImportacaoPathFindRotas(db::Database& database, ProgressSink& progress);
    ~ImportacaoPathFindRotas() override;

    double processaRetorno(const std::string& caminho, int codigo_empresa);
    // The variant of the monitoring through PathFind (route ids on the orders).
    double processaRetorno14_6(const std::string& caminho, int codigo_empresa);

    // Posts the route's toll as a trip expense of the load (record and item, updated when they
    // exist). Problems (travel category, supplier, database refusals) are recorded as route
    // inconsistencies and add to `inconsistencias`; a vehicle without an owner that converts to
    // a number throws, ending the import.
    void lancaDespesaPedagio(const std::string& placa, int& inconsistencias, double romaneio,
                             double codigoVeiculo, double empresa, double kmInicial, double kmFinal,
                             double quantidadeEntregas, double valorPedagio, DateTime dataViagem,
                             DateTime dataFinalViagem);

    // The trip expense record of a load (SEQUENCIAL_ROMANEIO as float).
    db::Query Q_VerificaLancamento;

protected:
    std::string_view condicaoPlaca() const override;
    void leLinhas(const std::vector<std::string_view>& linhas) override;
    std::optional<std::string> recusaFinal() const override;

private:
    double executa(const std::string& caminho, int codigo_empresa, bool versao14_6);
    void leCabecalho(std::string_view linha);
    void leEntrega(std::string_view linha);
    void atualizaCoordenadas(const EntregaPathFind& entrega, const Variant& localEntrega);

    bool versao14_6_ = false;
    std::size_t linhaAtual_ = 0; // the file's line being read, from 1
    std::string vPlaca;
    std::string vRotaId;       // 14.6: the route id of the file (the first delivery's)
    std::string vUltimaRotaId; // 14.6: the route id of the last delivery line read
    int rotasLidas_ = 0;       // headers read so far
    // ATUALIZAR_COORDENADAS_CLIENTE = 1 of the company, read at the first attached order of a
    // run: inside the run's transaction it cannot change.
    std::optional<bool> atualizaCoordenadas_;

    // The statements run for every delivery, kept between the deliveries.
    db::Query qryAtualizarCoordenadas_;
    db::Query qryCoordenadasLocalEntrega_;
    db::Query qryCoordenadasCliente_;
};

} // namespace korva::route_import
