#pragma once
// The fiscal document manager stand-in: the registry query of the NF-e web services as the
// installation's manager serves it,
//
//   GET /ManagerAPIWeb/nfe/conscad?grupo=G&cnpj=COMPANY&CNPJConsCad=CLIENT&UF=UF
//   headers: Authorization (basic), encode: true, cnpj: COMPANY, grupo: G
//
// answered with the registry's XML (retConsCad, text/xml; 111 one registration, 112 several,
// 259 unknown in the state) from a table of CNPJs. Refusals: 401 without valid basic
// credentials; an "EspdManNFeException|...;" answer (HTTP 500) for an unknown group, a group
// whose header and parameter differ, missing parameters, or a CNPJ the table marks as failing.
// Query values are read percent-decoded; the client's CNPJ may carry its punctuation.
#include "CadastroContribuintes.h"

#include <atomic>
#include <chrono>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace korva::services::fiscal {

struct ConfiguracaoFiscal {
    std::string usuario = "edoc";
    std::string senha = "edoc";
    std::set<std::string> grupos{"KORVA"};
    CadastroContribuintes cadastro = CadastroContribuintes::demo();
    // A pause before every answer (for time-out tests).
    std::chrono::milliseconds atraso{0};
};

class ServicoFiscal {
public:
    static constexpr const char* kCaminhoConsulta = "/ManagerAPIWeb/nfe/conscad";

    explicit ServicoFiscal(ConfiguracaoFiscal configuracao = {});
    ServicoFiscal(const ServicoFiscal&) = delete;
    ServicoFiscal& operator=(const ServicoFiscal&) = delete;

    // Adds the manager's routes to the server; the service must outlive it.
    void mount(httplib::Server& server);

    // Registry queries answered so far (refusals not counted).
    int consultas() const { return consultas_.load(); }
    ConfiguracaoFiscal& configuracao() { return configuracao_; }

private:
    ConfiguracaoFiscal configuracao_;
    std::atomic<int> consultas_{0};
};

// Decodes standard base64; empty on malformed input.
std::string decodificaBase64(const std::string& text);

} // namespace korva::services::fiscal
