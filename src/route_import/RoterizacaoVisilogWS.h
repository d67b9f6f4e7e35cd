#pragma once
// The Visilog route web service as "Processar Retorno" calls it under layout 2: SOAP 1.1,
// document/literal, UTF-8, port type VisiLog_Rotas_PRO_WSSoap at
// KORVA_VISILOG_URL + kCaminhoServicoVisilog. Only getRotasPer is called; its answer is a text
// (the routes as JSON) that buscaRotasVisilog hands to the importer (ImportacaoVisilogRotas).
//
//   const auto configuracao = ConfiguracaoVisilog::doAmbiente(); // throws when not configured
//   const auto credenciais = CredenciaisVisilog::ler(Q_Parametros);
//   const std::string json = buscaRotasVisilog(credenciais, "01/03/2026", "31/03/2026",
//                                              configuracao);
//
// Installation settings (environment): KORVA_VISILOG_URL, the server's address (scheme, host and
// port; no default), and KORVA_VISILOG_NAMESPACE, the service's target namespace (default
// "http://tempuri.org/"), which also makes the SOAP action (namespace + operation).
//
// Failures raise korva::Error with a text for the user: an address that is not configured, the
// server unreachable, silent or not done within 10 seconds, an answer cut short or larger than
// the cap, a refused redirect (the login travels in the body, which never goes to another
// origin), an HTTP error, a SOAP fault (its faultstring), an answer without the operation's
// result. The login document never appears in a message, and the password never in any text the
// client raises, whatever the service echoes (masked as the monitoring client masks its
// secrets).
#include "Errors.h"
#include "LeitorRespostaVisilog.h"
#include "db/Query.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace korva::route_import {

inline constexpr const char* kCaminhoServicoVisilog =
    "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";
inline constexpr const char* kNamespaceVisilogPadrao = "http://tempuri.org/";
inline constexpr const char* kVariavelEnderecoVisilog = "KORVA_VISILOG_URL";
inline constexpr const char* kVariavelNamespaceVisilog = "KORVA_VISILOG_NAMESPACE";

// The answer that means "no routes in the period" and the warning "Processar Retorno" shows.
inline constexpr const char* kSemRotasVisilog = "[]";
inline constexpr const char* kMensagemSemRotasVisilog =
    "Não foi Encontrada rotas Ativas nesse Período!";

struct ConfiguracaoVisilog {
    std::string endereco; // the server, e.g. "http://visilog.example:8080"
    std::string namespaceServico = kNamespaceVisilogPadrao;
    std::chrono::milliseconds tempoEspera{10000}; // read time-out
    std::chrono::milliseconds prazo{10000};       // overall deadline of the call
    // The routes of a period come in one answer: room for thousands of orders.
    std::size_t tamanhoMaximo = 16 * 1024 * 1024;

    // From KORVA_VISILOG_URL and KORVA_VISILOG_NAMESPACE; raises Error when the address is
    // missing.
    static ConfiguracaoVisilog doAmbiente();
};

// The service account of the company's sales parameters (USUARIO_WS_VISILOG,
// SENHA_WS_VISILOG); Null gives an empty text.
struct CredenciaisVisilog {
    std::string usuario;
    std::string senha;
    static CredenciaisVisilog ler(const db::Query& parametros);
};

// The parameters of getRotasPer, in the operation's order.
struct ParametrosGetRotasPer {
    std::string SeacAut;
    std::string Lote;
    std::string status;
    std::string codRota;
    std::string dateI;
    std::string dateF;
};

// The login document: [{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":senha,"AUT_USUARIO":
// usuario}], without blanks. User and password are JSON strings (quotes, backslashes and control
// characters escaped), so that no password can change the document's shape.
std::string autenticacaoVisilog(const std::string& usuario, const std::string& senha);

// The SOAP 1.1 request envelope of getRotasPer (UTF-8).
std::string envelopeGetRotasPer(const std::string& namespaceServico,
                                const ParametrosGetRotasPer& parametros);

// Calls getRotasPer (POST with SOAPAction; 10-second read time-out and deadline, a cap on the
// answer's size) and returns its result text.
std::string getRotasPer(const ConfiguracaoVisilog& configuracao,
                        const ParametrosGetRotasPer& parametros);

// The routes of the period as the importer reads them: the login document of the credentials,
// getRotasPer with Lote, status and codRota empty and the dates as the window shows them
// ("dd/mm/yyyy"), then the "T" rule. kSemRotasVisilog means no routes.
std::string buscaRotasVisilog(const CredenciaisVisilog& credenciais, const std::string& dataInicial,
                              const std::string& dataFinal,
                              const ConfiguracaoVisilog& configuracao);

} // namespace korva::route_import
