#pragma once
// The service client of the monitoring services (Pathfind, Trafegus, Ravex): the one HTTP
// channel of the monitoring window and the steps every call shares.
//
// A service call is a small function built on it:
//
//   bool enviarProdutos(ClienteMonitoramento& cliente, int idApi, ...) {
//       cliente.exibirLog("Enviando Produto: " + produto);
//       ChamadaServico chamada{.recurso = "enviarProdutos", .documento = documento,
//                              .falha = {"enviarProdutos", "Envio de Produto Pendente",
//                                        "Atenção! Falha no Envio do Produto - ",
//                                        kSufixoVerifique, Dureza::Retorna}};
//       auto resposta = cliente.executa(chamada, idApi);   // lookup + request (+ failure record)
//       if (!resposta)
//           return false;
//       if (!resposta->sucessoRavex())                      // the judgement
//           return cliente.falha(chamada.falha, resposta->status, resposta->envio,
//                                resposta->corpo);
//       ... store resposta->campo("data") ...
//       cliente.exibirLog("Produto: " + produto + " enviado com sucesso!", CorLog::Verde);
//       cliente.gravaLog({"enviarProdutos", TipoLog::Inclusao, "Envio de Produto Concluído",
//                         resposta->corpo, resposta->envio, produto, resposta->status, idApi});
//       return true;
//   }
//
// Secrets never leave it in the clear: every text it writes to the progress log, the failure
// record, a message or the integration log is masked (Segredos); the passwords of the registry,
// the Pathfind uuid and each token are remembered as soon as they are read or received.
#include "JsonMonitoramento.h"
#include "LeituraResposta.h"
#include "LogProgresso.h"
#include "RegistroIntegracao.h"
#include "Segredos.h"

#include "Errors.h"
#include "db/Database.h"
#include "http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace korva::trip_monitoring {

// The form's failure record and the state the calls share (fields of the monitoring window).
struct EstadoChamada {
    int vStatusCode = 0;        // HTTP status of the last judged answer; 999 when none
    std::string vRecurso;       // resource or step of the last failure
    std::string vJsonEnvio;     // its request text (masked)
    std::string vJsonRetorno;   // response or error text (masked)
    std::string vIdentificador; // its identifier
    bool vErro = false;         // sticky error flag of the instance
    std::string accessToken;    // bearer token in use
};

// The silent cancellation a failing "hard" call raises after its red message; the button handler
// catches it, shows its text and writes the integration log row of the failure record.
class AbortaOperacao : public korva::Error {
public:
    using korva::Error::Error;
};

enum class Dureza {
    Aborta, // hard: the operation is aborted (AbortaOperacao)
    Retorna // soft: the call returns false and the caller decides
};

inline constexpr const char* kSufixoVerifique = ", verifique no console de integração";
inline constexpr const char* kSufixoVerique = ", verique no console de integração";

// What a call writes when it fails: vRecurso, vIdentificador, the red message
// mensagem + response text + sufixo, whether it sets vErro, and hard or soft.
struct FalhaChamada {
    std::string passo;
    std::string identificador;
    std::string mensagem;
    std::string sufixo;
    Dureza dureza = Dureza::Aborta;
    bool marcaErro = true;
};

// One request: the resource, the method, how its address is completed and its document.
struct ChamadaServico {
    std::string recurso;
    http::Method metodo = http::Method::Post;
    ComplementoEndereco endereco;
    // The JSON document sent (application/json). Without one, POST, PUT and PATCH carry "{}"
    // and GET carries no body.
    std::optional<nlohmann::ordered_json> documento;
    // Indentation of the document's text (-1: compact).
    int indentacao = -1;
    // The request text kept for the log and the failure record; by default the document's text,
    // or the address for a call without a document.
    std::optional<std::string> textoEnvio;
    FalhaChamada falha;
    // A missing login or resource raises an error carrying its message (shown and logged by the
    // button handler) instead of writing it in red.
    bool recursoComoErro = false;
};

// An answer that passed the shared checks (it came, and it is not a JSON value other than an
// object). Texts are as received; the client masks them when it writes them anywhere.
struct RespostaServico {
    int status = 0;
    std::string corpo;
    std::string endereco; // the completed address
    std::string envio;    // the request text (masked)

    std::string campo(std::string_view chave) const { return getCamposJsonString(corpo, chave); }
    // Ravex: status 200 and "success" = "true".
    bool sucessoRavex() const { return status == 200 && campo("success") == "true"; }
};

class ClienteMonitoramento {
public:
    ClienteMonitoramento(db::Database& database, LogProgresso& log, EstadoChamada& estado);

    // The monitoring layout of the company: "T" (Trafegus) authenticates with basic credentials
    // and sends the X-App-Trafegus header; "P" and "X" use a bearer token.
    void setLayout(const std::string& layout) { layout_ = layout; }
    const std::string& layout() const { return layout_; }
    // The service of the layout, for messages: "Pathfind", "Trafegus", "Ravex".
    std::string nomeServico() const;
    // The Trafegus application code (three digits): KORVA_TRAFEGUS_APLICACAO, default "100".
    const std::string& aplicacaoTrafegus() const { return aplicacaoTrafegus_; }
    // The load number written as the key of the authentication's log row.
    void setChaveLog(std::string chave) { chaveLog_ = std::move(chave); }

    // A progress line, masked.
    void exibirLog(const std::string& texto, CorLog cor = CorLog::Preto);

    // Resource resolution: the registry row of the resource, or nullopt after the failure record
    // (status 999, vRecurso = passo, identifier "Autenticação Pendente" or "Recurso Pendente")
    // and its red message; with comoErro the message is raised as an Error instead.
    std::optional<RecursoIntegracao> resolveRecurso(const std::string& recurso, int idApi,
                                                    const std::string& passo,
                                                    bool comoErro = false);
    // NOME_RECURSO (upper case) of the last registry lookup, found or not ("" before any).
    const std::string& ultimoRecurso() const { return ultimoRecurso_; }

    // Authentication: basic credentials for Trafegus; for Pathfind and Ravex the cached token
    // while it is valid, otherwise a new token requested, stored and logged. False (with its
    // messages) when the login or the resource is missing, when vErro was already set, or when
    // the token request failed.
    bool Autenticacao(const std::string& recurso, int idApi);

    // Resolution, request and shared response checks of a call. On a missing resource or login,
    // no whole answer (HttpClient's failures: time-out, cut, too large, refused redirect), an
    // answer nested deeper than kProfundidadeMaximaJson (status 999), or an answer that is a
    // JSON value other than an object: the failure record
    // (falha()) and nullopt, or AbortaOperacao for a hard call. Sets vStatusCode.
    std::optional<RespostaServico> executa(const ChamadaServico& chamada, int idApi);

    // The failure record of a call: vStatusCode, vRecurso, vJsonEnvio, vIdentificador, the red
    // message falha.mensagem + resposta + falha.sufixo (an empty response text is said as "sem
    // resposta do serviço" or "resposta vazia do serviço (HTTP n)"), vErro when the call sets it;
    // then false (soft) or AbortaOperacao carrying the response text (hard).
    bool falha(const FalhaChamada& falha, int status, const std::string& envio,
               const std::string& resposta);
    // A Ravex call judged by its answer (status 200 and "success" true): the answer, or nullopt
    // once the failure is recorded (an aborting failure throws).
    std::optional<RespostaServico> executaRavex(const ChamadaServico& chamada, int idApi);
    // The id an accepted answer must carry under `chave` (the checked reader leId): the id, or,
    // when it is absent or refused, the call's failure with status 999 and a text saying what is
    // wrong with it (nullopt; a hard call aborts). Nothing is to be stored then.
    std::optional<std::string> idObrigatorio(const FalhaChamada& falhaChamada,
                                             const RespostaServico& resposta,
                                             std::string_view chave);

    // An integration log row (texts masked).
    void gravaLog(const LinhaLogIntegracao& linha);

    Segredos& segredos() { return segredos_; }
    const Segredos& segredos() const { return segredos_; }
    http::HttpClient& http() { return http_; }
    EstadoChamada& estado() { return estado_; }
    db::Database& database() { return database_; }

private:
    // The registry row; remembers its secrets and the name looked up.
    std::optional<RecursoIntegracao> consulta(const std::string& recurso, int idApi);
    bool requisitaToken(const RecursoIntegracao& recurso, int idApi);
    http::Response envia(http::Method metodo, const std::string& endereco, std::string corpo,
                         std::string tipoConteudo);

    db::Database& database_;
    LogProgresso& log_;
    EstadoChamada& estado_;
    Segredos segredos_;
    http::HttpClient http_;
    std::string layout_;
    std::string aplicacaoTrafegus_;
    std::string chaveLog_;
    std::string ultimoRecurso_;
};

} // namespace korva::trip_monitoring
