/*
 * Answers the login routes of three monitoring services and decides whether later requests are
 * authorised. Pathfind and Ravex logins compare the credentials with the configuration and then
 * issue a random token, which is remembered in a set for its service; Trafegus has no token, so
 * its login runs the same check as its other requests. The login handlers raise an atomic counter
 * before validating anything, so refused attempts count too. The token sets are shared between
 * server threads and guarded by the mutex, while the configuration is not changed after
 * construction and is read without it.
 */
#include "ServicosMonitoramento.h"

#include "Base64.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

namespace korva::services::monitoring {

namespace {

void erro(httplib::Response& response, int status, const std::string& codigo,
          const std::string& descricao) {
    response.status = status;
    response.set_content(nlohmann::json{{"error", codigo}, {"error_description", descricao}}.dump(),
                         "application/json; charset=utf-8");
}

// Exactly three ASCII digits: "012" passes, "12" and "12a" do not. A missing header reads as an
// empty string and fails on the length.
bool aplicacaoValida(const std::string& codigo) {
    return codigo.size() == 3 &&
           std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ServicosMonitoramento::ServicosMonitoramento(ConfiguracaoMonitoramento configuracao)
    : configuracao_(std::move(configuracao)) {}

int ServicosMonitoramento::pedidosToken(Servico servico) const {
    switch (servico) {
    case Servico::Pathfind:
        return pedidosPathfind_.load();
    case Servico::Ravex:
        return pedidosRavex_.load();
    case Servico::Trafegus:
        return pedidosTrafegus_.load();
    }
    // Reached only by a value outside the enumeration, since the switch covers its three members.
    return 0;
}

// Builds a prefix and 40 hexadecimal digits, so a Ravex token has 44 characters and a Pathfind one
// 43. The generator is local to the call, which is why the lock is needed only for the insertion.
std::string ServicosMonitoramento::emiteToken(Servico servico) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device semente;
    std::mt19937_64 gerador(semente());
    std::string token = servico == Servico::Ravex ? "rvx-" : "pf-";
    for (int i = 0; i < 40; ++i)
        token += kHex[gerador() % 16];
    std::lock_guard lock(mutex_);
    (servico == Servico::Ravex ? tokensRavex_ : tokensPathfind_).insert(token);
    return token;
}

// Trafegus is settled from the headers and the configuration alone; the other two need a token
// found in their own set, so a Pathfind token does not open Ravex.
bool ServicosMonitoramento::autorizado(Servico servico, const httplib::Request& request) const {
    const std::string authorization = request.get_header_value("Authorization");
    if (servico == Servico::Trafegus) {
        const auto& login = configuracao_.trafegus;
        // The decoded text must equal "usuario:senha" as a whole. The 6 skipped below is the
        // length of "Basic " with its blank, as 7 is for "Bearer ".
        return aplicacaoValida(request.get_header_value("X-App-Trafegus")) &&
               authorization.starts_with("Basic ") &&
               decodificaBase64(authorization.substr(6)) == login.usuario + ":" + login.senha;
    }
    if (!authorization.starts_with("Bearer "))
        return false;
    std::lock_guard lock(mutex_);
    const auto& tokens = servico == Servico::Ravex ? tokensRavex_ : tokensPathfind_;
    return tokens.contains(authorization.substr(7));
}

void ServicosMonitoramento::mount(httplib::Server& server) {
    server.Post(kLoginPathfind, [this](const httplib::Request& request,
                                       httplib::Response& response) {
        pedidosPathfind_.fetch_add(1);
        // With exceptions turned off, a body that is not JSON becomes a discarded value;
        // is_object() is then false and the answer is 400 instead of an exception.
        const auto login = nlohmann::json::parse(request.body, nullptr, false);
        if (!login.is_object() || !login.contains("userCode") || !login.contains("uuid") ||
            !login.contains("operationCode"))
            return erro(response, 400, "invalid_request", "Informe operationCode, userCode e uuid");
        const auto& esperado = configuracao_.pathfind;
        // Compares JSON values with strings, so a number in userCode is simply unequal and gives
        // 401.
        if (login["operationCode"] != esperado.dominio || login["userCode"] != esperado.usuario ||
            login["uuid"] != esperado.senha)
            return erro(response, 401, "unauthorized", "Usuário ou uuid inválido");
        response.set_content(nlohmann::json{{"token", emiteToken(Servico::Pathfind)}}.dump(),
                             "application/json; charset=utf-8");
    });

    server.Post(kTokenRavex, [this](const httplib::Request& request, httplib::Response& response) {
        pedidosRavex_.fetch_add(1);
        // Searches within the header instead of comparing it whole, so a type followed by ";
        // charset=UTF-8" is accepted.
        if (request.get_header_value("Content-Type").find("application/x-www-form-urlencoded") ==
                std::string::npos ||
            request.get_param_value("grant_type") != "password")
            return erro(response, 400, "unsupported_grant_type",
                        "Use grant_type=password em application/x-www-form-urlencoded");
        const auto& esperado = configuracao_.ravex;
        if (request.get_param_value("username") != esperado.usuario ||
            request.get_param_value("password") != esperado.senha)
            return erro(response, 401, "invalid_grant", "Usuário ou senha inválidos");
        response.set_content(nlohmann::json{{"access_token", emiteToken(Servico::Ravex)},
                                            {"token_type", "bearer"},
                                            {"expires_in", 7200}}
                                 .dump(),
                             "application/json; charset=utf-8");
    });

    const auto loginTrafegus = [this](const httplib::Request& request,
                                      httplib::Response& response) {
        pedidosTrafegus_.fetch_add(1);
        // autorizado() tests this header as well, but would report it as 401. Testing it first
        // keeps a malformed header (400) apart from wrong credentials (401).
        if (!aplicacaoValida(request.get_header_value("X-App-Trafegus")))
            return erro(response, 400, "aplicacao", "Cabeçalho X-App-Trafegus inválido");
        if (!autorizado(Servico::Trafegus, request)) {
            response.set_header("WWW-Authenticate", "Basic realm=\"Trafegus\"");
            return erro(response, 401, "unauthorized", "Usuário ou senha inválidos");
        }
        response.set_content(R"({"autenticado":true})", "application/json; charset=utf-8");
    };
    server.Get(kLoginTrafegus, loginTrafegus);
    server.Post(kLoginTrafegus, loginTrafegus);
}

} // namespace korva::services::monitoring
