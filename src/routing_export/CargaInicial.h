#pragma once
// "Gerar Carga" of the page "Carga Inicial": the master-data files that a route planner needs
// before it can plan orders. The ticked product groups (families under key 3, groups under key 4
// of KORVA.CLAUSULA_IN) and vehicles (key 2) select the rows of the writers' queries; the client
// load writes every client of the client list. Nothing here records an integration state.
//
// Usage (the window; the batch front end the same with a NullProgress and its own lists):
//
//   ContextoRemessa contexto{database, progress};
//   ConsultasRemessa consultas(database);
//   CargaInicial carga(contexto, consultas);
//   const auto parametros = ParametrosRemessa::ler(Q_Parametros, codigoEmpresa);
//   carga.GerarCargaProdutos(parametros, qryProdutos);
//   carga.GerarCargaVeiculos(parametros, qryVeiculos);
//   carga.GerarCargaClientes(parametros, Q_CargaIinicialCliente, [&] { /* reopen the list */ });
//
// The product and vehicle loads ask first (false when the user declines) and refuse an empty
// selection with a message, then throw ExecucaoAbortada with the progress panel hidden. The
// writers show their own success and failure messages.
#include "ContextoRemessa.h"
#include "ExportacaoRemessa.h"
#include "U_ExportacaoRemessa.h"
#include "db/Query.h"

#include <cstdint>
#include <functional>

namespace korva::routing_export {

inline constexpr const char* kConfirmaCargaProdutos =
    "Deseja gerar a carga inicial dos produtos selecionados?";
inline constexpr const char* kConfirmaCargaVeiculos =
    "Deseja gerar a carga inicial dos veículos selecionados?";
inline constexpr const char* kNenhumRegistroSelecionado =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.";
// The close of the client load: the client file is written.
inline constexpr const char* kArquivoGeradoCarga = "Arquivo gerado com sucesso!";
inline constexpr const char* kNenhumVeiculoSelecionado =
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.";

// Empties keys 3 and 4 and stores there CODIGO_FAMILIA and CODIGO_GRUPO of every ticked row of
// the product list; returns how many rows. A closed or empty list gives 0.
std::int32_t MarcarGruposSelecionados(db::Database& database, db::Query& produtos);
// Empties key 2 and stores there CODIGO of every ticked row of the vehicle list.
std::int32_t MarcarVeiculosSelecionados(db::Database& database, db::Query& veiculos);

// What the vehicle load did.
enum class CargaVeiculos {
    Recusada,         // the user declined
    Gerada,           // the vehicle file's writer ran
    ParaMonitoramento // layout 4: the vehicles are under key 2 for the monitoring service
};

class CargaInicial {
public:
    CargaInicial(ContextoRemessa& contexto, ConsultasRemessa& consultas);

    // Layout 5: the Roadnet product file; any other: the fixed-width product file.
    bool GerarCargaProdutos(const ParametrosRemessa& parametros, db::Query& produtos);
    // Any layout but 4: the fixed-width vehicle file.
    CargaVeiculos GerarCargaVeiculos(const ParametrosRemessa& parametros, db::Query& veiculos);
    // Layout 5: the Roadnet client file; any other: the fixed-width client file. The writer
    // reopens the client list with the company only (the period it was last opened with), then
    // abrirClientesCarga reopens it with the period now chosen. A list that is not open is
    // opened with abrirClientesCarga first.
    void GerarCargaClientes(const ParametrosRemessa& parametros, db::Query& clientes,
                            const std::function<void()>& abrirClientesCarga);

private:
    [[noreturn]] void recusar(const char* mensagem);

    ContextoRemessa& contexto_;
    ConsultasRemessa& consultas_;
};

} // namespace korva::routing_export
