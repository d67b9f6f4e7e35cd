/*
 * Answers the taxpayer registry query over HTTP from one handler that mount registers. A request
 * passes the credentials, the parameters, their match with the headers, the group and the entry's
 * failure text in that order, and the first check that fails ends it. What passes is counted and
 * answered with the XML built from the registry held in the configuration.
 */
#include "ServicoFiscal.h"

#include "Base64.h"

#include <httplib.h>

#include <ctime>
#include <thread>

namespace korva::services::fiscal {

namespace {

std::string somenteDigitos(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

std::string agoraIso() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S-03:00", &local);
    return buffer;
}

void excecao(httplib::Response& response, const std::string& text) {
    response.status = 500;
    response.set_content("EspdManNFeException|" + text + ";", "text/plain; charset=utf-8");
}

} // namespace

std::string decodificaBase64(const std::string& text) {
    // The qualifier matters: the bare name would find this function itself and recurse without
    // end.
    return services::decodificaBase64(text);
}

ServicoFiscal::ServicoFiscal(ConfiguracaoFiscal configuracao)
    : configuracao_(std::move(configuracao)) {}

void ServicoFiscal::mount(httplib::Server& server) {
    server.Get(
        kCaminhoConsulta, [this](const httplib::Request& request, httplib::Response& response) {
            // Sleeps before the credentials are checked, so refusals are delayed too.
            if (configuracao_.atraso.count() > 0)
                std::this_thread::sleep_for(configuracao_.atraso);

            const std::string authorization = request.get_header_value("Authorization");
            const std::string expected = configuracao_.usuario + ":" + configuracao_.senha;
            // Malformed base64 decodes to empty, which cannot match because expected holds at
            // least the colon.
            if (!authorization.starts_with("Basic ") ||
                decodificaBase64(authorization.substr(6)) != expected) {
                response.status = 401;
                response.set_header("WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\"");
                response.set_content("Acesso negado: usuário ou senha inválidos",
                                     "text/plain; charset=utf-8");
                return;
            }
            const std::string grupo = request.get_param_value("grupo");
            const std::string empresa = request.get_param_value("cnpj");
            // Stripped before the check for missing values, so a CNPJ made only of punctuation
            // counts as missing.
            const std::string cliente = somenteDigitos(request.get_param_value("CNPJConsCad"));
            const std::string uf = request.get_param_value("UF");
            if (grupo.empty() || empresa.empty() || cliente.empty() || uf.empty())
                return excecao(response, "Parâmetros obrigatórios: grupo, cnpj, CNPJConsCad e UF");
            // The group must match exactly, the CNPJ by digits alone: 12.345.678/0001-95 equals
            // 12345678000195.
            if (request.get_header_value("grupo") != grupo ||
                somenteDigitos(request.get_header_value("cnpj")) != somenteDigitos(empresa))
                return excecao(response, "Grupo ou CNPJ do cabeçalho diferente dos parâmetros");
            if (!configuracao_.grupos.contains(grupo))
                return excecao(response, "Grupo " + grupo + " não encontrado no gerenciador");
            // A CNPJ absent from the table gives null and goes on to the normal answer, which
            // reports 259.
            if (const auto* contribuinte = configuracao_.cadastro.find(cliente);
                contribuinte && !contribuinte->excecao.empty())
                return excecao(response, contribuinte->excecao);

            // Atomic because the server may run handlers on several threads at once.
            consultas_.fetch_add(1);
            const bool encode = request.get_header_value("encode") == "true";
            response.set_content(
                RespostaConsultaCadastro(configuracao_.cadastro, cliente, uf, encode, agoraIso()),
                "text/xml; charset=utf-8");
        });
}

} // namespace korva::services::fiscal
