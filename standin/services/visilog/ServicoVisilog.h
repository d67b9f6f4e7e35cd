#pragma once
// The Visilog route web service stand-in (SOAP 1.1, document/literal, UTF-8):
//
//   POST /Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx
//   Content-Type: text/xml; charset=utf-8
//   SOAPAction: "http://tempuri.org/getRotasPer"      (namespace + operation; quotes optional)
//
// getRotasPer(SeacAut, Lote, status, codRota, dateI, dateF) is answered with getRotasPerResult:
// "T|" followed by the routes of RotasVisilog (planned over the sent orders of the configured
// company in the period dateI..dateF, "dd/mm/yyyy"), or "[]" when the period has none. SeacAut
// must be the login document [{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"...",
// "AUT_USUARIO":"..."}] written without blanks, with the configured account and place and the
// company's user and password. Refusals are SOAP faults (HTTP 500): a wrong login, an unknown
// SOAPAction, an envelope that is not the operation's, a date that is not a date, no database
// configured. A content type other than text/xml gets HTTP 415. The other two operations of the
// port type (getRotas, deletePedidosLote) answer a fault: the ERP does not call them.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace korva::services::visilog {

struct ConfiguracaoVisilog {
    std::string namespaceServico = "http://tempuri.org/";
    int conta = 212;
    std::string local = "001";
    // The service account; when not given, the one of the company's sales parameters in the
    // database (USUARIO_WS_VISILOG, SENHA_WS_VISILOG), as the ERP has it.
    std::optional<std::string> usuario;
    std::optional<std::string> senha;
    // The stand-in database whose orders are routed (none: every call is refused), and the
    // company whose sent orders they are.
    std::string banco;
    int empresa = 2;
    int paradasPorRota = 3;
    // A pause before every answer (for time-out tests).
    std::chrono::milliseconds atraso{0};
};

class ServicoVisilog {
public:
    static constexpr const char* kCaminho = "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";

    explicit ServicoVisilog(ConfiguracaoVisilog configuracao = {});
    ServicoVisilog(const ServicoVisilog&) = delete;
    ServicoVisilog& operator=(const ServicoVisilog&) = delete;

    // Adds the service's route to the server; the service must outlive it.
    void mount(httplib::Server& server);

    // getRotasPer calls answered with routes (refusals not counted).
    int consultas() const { return consultas_.load(); }
    ConfiguracaoVisilog& configuracao() { return configuracao_; }

private:
    ConfiguracaoVisilog configuracao_;
    std::atomic<int> consultas_{0};
};

} // namespace korva::services::visilog
