#pragma once
// The Visilog route import: the JSON text of the web service (RoterizacaoVisilogWS) turned into
// loads. Each route object gets a load number; a route without plate is refused as a whole; the
// others get a load with their vehicle (and its owner's carrier), and each of their orders is
// checked and attached with loading order = number of orders − PED_ROTA_SEQ + 1 (the last
// delivery is loaded first). Unlike the file imports the run keeps what is valid: refused orders
// and routes are stored as inconsistency rows, a load left without orders is deleted again, and
// the one transaction of the run is committed at its end. qryInconsistencias then lists the
// stored rows of the run (key 1) ordered by order number.
//
// A run reports through korva::dialogs() (its closing message, or the error) and never throws.
// Text that is not JSON, a root that is not an array, a member missing or not a number where a
// number is needed end the run through the error path: everything of the run is rolled back.
#include "ImportadorRotas.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace korva::route_import {

class ImportacaoVisilogRotas : public ImportadorRotas {
public:
    ImportacaoVisilogRotas(db::Database& database, ProgressSink& progress);

    // The result code of the import frame: > 0 the return's id, 0 inconsistencies
    // (qryInconsistencias lists them), -1 failure already told to the user.
    double processaRetorno(const std::string& arquivoJSon, int codigo_empresa);

    // The carrier whose legal entity has the tax id of the vehicle's owner (qryBuscaProprietario).
    db::Query qryBuscaProprietario;

protected:
    std::string_view condicaoPlaca() const override;
    // Stored: the row goes to KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (date only) and its id
    // under key 1.
    void registraInconsistencia(double pedido, double romaneio, double empresa,
                                const std::string& placa, const std::string& descricao) override;
    // The web-service import reads no file.
    void leLinhas(const std::vector<std::string_view>& linhas) override;

private:
    void importaRota(const nlohmann::ordered_json& rota, std::size_t posicao);
    // The carrier of the vehicle, Null when none.
    Variant transportadora(int codigoVeiculo);
    void excluiRomaneio();
};

// "Processar Retorno" under layout 2 up to the import: the routes of the period from the
// Visilog service (settings from the environment, credentials from the company's parameters row,
// dates as the window shows them). A service that could not be asked or refused is shown as the
// import's error message; an answer without routes as the warning kMensagemSemRotasVisilog.
struct RotasVisilog {
    enum class Situacao { Rotas, SemRotas, Falha };
    Situacao situacao = Situacao::Falha;
    std::string json; // the answer to import (Situacao::Rotas)
};
RotasVisilog rotasVisilogDoPeriodo(const db::Query& parametros, const std::string& dataInicial,
                                   const std::string& dataFinal);

} // namespace korva::route_import
