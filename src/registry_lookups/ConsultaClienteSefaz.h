#pragma once
// The check of the ticked pending orders' clients at the state tax registry before an export
// ("Gerar" on "Pendentes"). Widget-free: the dialog TF_ConsultaClienteSefazMultiSelecao shows
// its result rows and progress, the batch front end prints them.
//
//   korva::registry::TF_SEFAZ sefaz(database);
//   korva::registry::ConsultaClienteSefaz check(database, sefaz);
//   if (ConsultaClienteSefaz::PrecisaConsulta(Q_Pedidos))
//       check.consultarDadosSefaz(Q_Pedidos, progress, [](const ResultadoConsulta& row) { ... });
//
// For each ticked row of the pending list whose order category asks for the check
// (CONSULTA_SEFAZ > 0): a client that is not a legal entity (TIPO_PESSOA other than 'J') is
// marked enabled without a query; otherwise the registry is asked (TF_SEFAZ::ConsultaCNPJ), an
// occurrence with the answer is recorded for the client, and the order's SITUACAO_SINTEGRA is
// set: 'H' for an enabled registration or any other answer ("ISENTO"), 'B' for a registration
// that is not enabled — then the client gets a block record and the row is unticked in the
// pending list's local cache, so the order is not exported. A database error on one order gives
// the row "***ERRO NA CONSULTA A SEFAZ***" and the check goes on; what was written stays. Each
// statement is committed by itself; the block record is written before the order's status, so
// an order is only left unticked once it is blocked in the database.
//
// The check is one run of the registry query (TF_SEFAZ::Rodada): after the manager's first
// time-out or refused connection the later orders get the same "could not ask" answer (ISENTO,
// an occurrence without answer) at once, and the check ends with one warning that says so.
//
// Reads the pending list's columns CONSULTA_SEFAZ, SELECIONADO, SEQUENCIAL_PEDIDO, CGC, UF,
// TIPO_PESSOA, CODIGO_CLIENTE and REPRESENTANTE; the query's current row is not moved.
#include "ProgressSink.h"
#include "db/Database.h"
#include "db/Query.h"
#include "registry_lookups/U_SEFAZ.h"

#include <functional>
#include <string>

namespace korva::registry {

// One row of the result table.
struct ResultadoConsulta {
    double PEDIDO = 0;
    std::string CLIENTE;   // "%8d" client code, "-", representative
    std::string SITUACAO;  // HABILITADO, BLOQUEADO, ISENTO or the error text
    std::string BLOQUEADO; // "SIM" or "NÃO"
    std::string COR;       // "Green" or "Red"
};

inline constexpr const char* kSituacaoHabilitado = "HABILITADO";
inline constexpr const char* kSituacaoBloqueado = "BLOQUEADO";
inline constexpr const char* kSituacaoIsento = "ISENTO";
inline constexpr const char* kSituacaoErro = "***ERRO NA CONSULTA A SEFAZ***";

class ConsultaClienteSefaz {
public:
    using AoResultado = std::function<void(const ResultadoConsulta&)>;

    ConsultaClienteSefaz(db::Database& database, TF_SEFAZ& sefaz);
    ConsultaClienteSefaz(const ConsultaClienteSefaz&) = delete;
    ConsultaClienteSefaz& operator=(const ConsultaClienteSefaz&) = delete;

    // True when a ticked row of the pending list asks for the check.
    static bool PrecisaConsulta(const db::Query& pedidos);

    // The check of every ticked row that asks for it; aoResultado receives each result row as it
    // is made. The progress gets the row count as maximum, one step per row and the label
    // "Consultando o Pedido... <number>".
    void consultarDadosSefaz(db::Query& pedidos, ProgressSink& progress,
                             const AoResultado& aoResultado);

private:
    void gravaOcorrencia(double codigoCliente, const std::string& cgc, const std::string& xml);
    void gravaBloqueio(double codigoCliente);
    void gravaSituacaoPedido(double pedido, const char* situacao);

    db::Database& database_;
    TF_SEFAZ& sefaz_;
    db::Query qryOcorrencia_;
    db::Query qryBloqueio_;
    db::Query qrySituacaoPedido_;
};

// The answer as a memo: its lines joined with CR LF, with a final line break.
std::string TextoMemo(const std::string& text);

} // namespace korva::registry
