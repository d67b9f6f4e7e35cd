#pragma once
// The integration registry (KORVA_MAT.INTEGRACAO_API and INTEGRACAO_RECURSO) and the integration
// log (KORVA_MAT.INTEGRACAO_LOG) of the monitoring services: the resource lookup, the cached
// token with its validity, and the log writer. Statements in the host's dialect, values bound.
#include "DateTime.h"
#include "db/Database.h"

#include <optional>
#include <string>

namespace korva::trip_monitoring {

class Segredos;

// One row of the resource lookup (Q_ParametrosIntegracao).
struct RecursoIntegracao {
    int idApi = 0;
    std::string integracao;  // INTEGRACAO_API.NOME (read, not used)
    std::string operador;    // DOMINIO, trimmed
    std::string usuario;     // trimmed
    std::string senha;       // trimmed
    std::string token;       // trimmed
    std::string nomeRecurso; // NOME_RECURSO in upper case
    std::string recurso;     // URL || STORED_PROCEDURE
    double idRecurso = 0;
    std::string dataInicial; // the pointer, "dd/mm/yyyy hh24:mi:ss" (empty when unset)
};

// The resource of the API by name (any case); nullopt when the registry has no such row.
std::optional<RecursoIntegracao> consultaRecurso(db::Database& database, int idApi,
                                                 const std::string& nomeRecurso);

// The cached token of the API and its validity (Q_ValidaToken): valid for 120 minutes after the
// pointer of the "Authenticate" resource.
struct TokenIntegracao {
    std::string token;                // trimmed; empty when none
    std::optional<DateTime> validade; // nullopt when the pointer is empty
    // A token is present and the moment is not after its validity.
    bool valido(DateTime agora) const { return !token.empty() && validade && agora <= *validade; }
};
TokenIntegracao consultaToken(db::Database& database, int idApi, const std::string& nomeRecurso);

// Stores a new token in INTEGRACAO_API.TOKEN.
void gravaToken(db::Database& database, int idApi, const std::string& token);

// Kinds of logged calls: the word appended to the identifier.
enum TipoLog { Inclusao = 0, Alteracao = 1, Consulta = 2, Exclusao = 3, Patch = 4 };

// " INCLUSÃO", " ALTERAÇÃO", ... appended to the identifier; the word alone for an empty one.
std::string identificadorLog(const std::string& identificador, int tipo);

struct SituacaoIntegracao {
    std::string situacao;
    int resolve = 1;
};
// SITUACAO and RESOLVE_INTEGRACAO of a logged call by its HTTP status (999: no answer judged):
// 200-299 "Integração Concluida" (0), 300-414 "Integração Pendente (Cliente)" except 404,
// 500-511 "Integração Pendente (Servidor)", 999 "Integração Pendente (Falha)", anything else
// (404 included) "ERRO DESCONHECIDO" (1).
SituacaoIntegracao situacaoIntegracao(int status);

// A pointer text "dd/mm/yyyy hh:nn:ss" (the library's date format followed by the time).
std::string textoPonteiro(DateTime momento);

// The log writer. Writes one INTEGRACAO_LOG row for the resource of the API (nothing when the
// registry has no such resource) with every text masked, then, unless the name is exactly
// "obterRotas", moves the resource's pointer to now (the workstation's clock); the pointer of
// "Authenticate" moves only for a row of status 2xx (a token received). Database errors
// propagate.
struct LinhaLogIntegracao {
    std::string nomeRecurso;
    int tipo = TipoLog::Inclusao;
    std::string identificador;
    std::string retorno; // response text
    std::string envio;   // request text
    std::string chave;
    int status = 0;
    int idApi = 0;
};
void GravaLogIntegracao(db::Database& database, const LinhaLogIntegracao& linha,
                        const Segredos& segredos, DateTime agora = DateTime::now());

} // namespace korva::trip_monitoring
