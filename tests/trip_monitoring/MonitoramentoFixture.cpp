/*
 * Runs the monitoring window against a demo SQLite database and HTTP services on a loopback port,
 * with scripted dialogs in place of real ones. The URL stored for each API decides where its calls
 * go, so tests steer traffic by changing that row: to the mounted services, to a server of their
 * own, or to a proxy that rewrites answers on the way back. A button press goes through pressiona,
 * and its outcome is then read from the window's progress log, the integration log rows and the
 * resource pointers.
 */
#include "MonitoramentoFixture.h"

#include <regex>

namespace korva::trip_monitoring::test {

MonitoramentoFixture::MonitoramentoFixture() {
    database.attach(db::HandleKind::Sqlite, demo.handle());
    // Ownership passes to setDialogs, so the raw pointer kept here is good only until the
    // destructor puts the previous dialogs back.
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    previousDialogs_ = setDialogs(std::move(scripted));
    services.mount(server);
    ravex.mount(server);
    ravex.carregaIdsDoBanco(database);
    // The library's client keeps its connection open after the last call: stopping the server
    // waits for that connection's keep-alive time-out (5 seconds by default) at every test's end.
    server.set_keep_alive_timeout(1);
    listening = std::make_unique<services::LoopbackServer>(server);
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:8790', "
            "'127.0.0.1:" +
            std::to_string(listening->port()) + "')");
}

MonitoramentoFixture::~MonitoramentoFixture() {
    // The proxy stops first: its handler reads listening->port() for every request it forwards.
    proxyListening_.reset();
    listening.reset();
    setDialogs(std::move(previousDialogs_));
    database.detach();
}

// No row and an empty value both come back as an empty text.
std::string MonitoramentoFixture::rawValue(const std::string& sql) const {
    const auto values = rawColumn(sql);
    return values.empty() ? "" : values.front();
}

// The whole address is replaced, so a prefix has to bring its own leading slash. Any earlier
// routing of this API through the proxy is undone.
void MonitoramentoFixture::pointApiAt(int idApi, int port, const std::string& prefix) {
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" + std::to_string(port) +
            prefix + "' WHERE ID_INTEGRACAO_API = " + std::to_string(idApi));
}

// The token sits on the API's row and its pointer on the row of the API's Authenticate resource,
// so both are written together. An empty pointer is stored as NULL.
void MonitoramentoFixture::cacheToken(int idApi, const std::string& token,
                                      const std::string& pointer) {
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = '" + token +
            "' WHERE ID_INTEGRACAO_API = " + std::to_string(idApi));
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = " +
            (pointer.empty() ? std::string("NULL") : "'" + pointer + "'") +
            " WHERE ID_INTEGRACAO_API = " + std::to_string(idApi) +
            " AND NOME_RECURSO = 'Authenticate'");
}

void MonitoramentoFixture::reescreveRespostas(int idApi, const std::string& padrao,
                                              Reescrita reescrita) {
    {
        const std::lock_guard<std::mutex> lock(mutexProxy_);
        regras_.push_back({padrao, std::move(reescrita), 0});
    }
    // One proxy serves every API and starts with the first rule; later calls only add rules, which
    // the running handler picks up under the lock.
    if (!proxyListening_) {
        const auto encaminha = [this](const httplib::Request& request,
                                      httplib::Response& response) {
            httplib::Client standIn("127.0.0.1", listening->port());
            standIn.set_tcp_nodelay(true);
            httplib::Headers headers;
            // Only these two headers and the content type are passed on; a service that checks
            // another header would not see it through the proxy.
            for (const char* nome : {"Authorization", "X-App-Trafegus"})
                if (request.has_header(nome))
                    headers.emplace(nome, request.get_header_value(nome));
            const std::string tipo = request.get_header_value("Content-Type");
            httplib::Result resultado =
                request.method == "GET" ? standIn.Get(request.target.c_str(), headers)
                : request.method == "PUT"
                    ? standIn.Put(request.target.c_str(), headers, request.body, tipo)
                    : standIn.Post(request.target.c_str(), headers, request.body, tipo);
            // When the forwarded call gets no answer, the rewrite still runs, starting from a 502
            // with an empty body.
            int status = resultado ? resultado->status : 502;
            std::string corpo = resultado ? resultado->body : std::string();
            const std::string chamada = request.method + " " + request.path;
            Reescrita reescrita;
            {
                // Not held while the rewrite runs: a stalling one holds up no other request.
                const std::lock_guard<std::mutex> lock(mutexProxy_);
                // The first matching rule wins and only its count rises, so a second rule with the
                // same pattern is not reached.
                for (auto& regra : regras_) {
                    // The pattern has to match the complete "METHOD /path" text, which excludes
                    // the query: "GET /a" does not match a call to /a/5.
                    if (std::regex_match(chamada, std::regex(regra.padrao))) {
                        ++regra.vezes;
                        // Copied because the rewrite runs after the lock is released, when another
                        // thread may add a rule and move the vector's elements.
                        reescrita = regra.reescrita;
                        break;
                    }
                }
            }
            if (reescrita)
                reescrita(status, corpo);
            response.status = status;
            response.set_content(corpo, "application/json");
        };
        proxy_.set_keep_alive_timeout(1);
        proxy_.Get(".*", encaminha);
        proxy_.Post(".*", encaminha);
        proxy_.Put(".*", encaminha);
        proxyListening_ = std::make_unique<services::LoopbackServer>(proxy_);
    }
    // Only an address still on the mounted services' port is redirected; one already on the proxy
    // stays there, and one set to another port by pointApiAt is left alone.
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:" +
            std::to_string(listening->port()) +
            "', '127.0.0.1:" + std::to_string(proxyListening_->port()) +
            "') WHERE ID_INTEGRACAO_API = " + std::to_string(idApi));
}

// The pattern is compared as text, not matched as an expression. Zero means either no such rule or
// no call that reached it.
int MonitoramentoFixture::reescritas(const std::string& padrao) const {
    const std::lock_guard<std::mutex> lock(mutexProxy_);
    for (const auto& regra : regras_)
        if (regra.padrao == padrao)
            return regra.vezes;
    return 0;
}

// Each column needs its COALESCE: in SQL one NULL operand would turn the whole joined row into
// NULL.
std::vector<std::string> MonitoramentoFixture::logRows() const {
    return rawColumn("SELECT COALESCE(IDENTIFICADOR, '') || ' | ' || COALESCE(CHAVE, '') || ' | ' "
                     "|| COALESCE(SITUACAO, '') || ' | ' || COALESCE(JSON_ENVIO, '') || ' | ' || "
                     "COALESCE(JSON_RETORNO, '') || ' | ' || COALESCE(MENSAGEM_RETORNO, '') || "
                     "' | ' || COALESCE(RESOLVE_INTEGRACAO, '') FROM KORVA_MAT.INTEGRACAO_LOG "
                     "ORDER BY ID_INTEGRACAO_LOG");
}

std::string MonitoramentoFixture::pointer(int idRecurso) const {
    return rawValue("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE "
                    "ID_INTEGRACAO_RECURSO = " +
                    std::to_string(idRecurso));
}

// Joins the progress log, the stored log rows and the JSON last held by the window, so one search
// by semSegredos covers them all.
std::string MonitoramentoFixture::tudoEscrito(const MonitoramentoViagens& janela) const {
    std::string text;
    for (const auto& line : linhasDoLog(janela.log))
        text += line + "\n";
    for (const auto& row : logRows())
        text += row + "\n";
    return text + janela.estado.vJsonEnvio + janela.estado.vJsonRetorno;
}

// Each press builds a new window, so linhas reports on the latest press only and needs a window to
// exist.
ResultadoBotao MonitoramentoFixture::pressiona(Botao botao, int empresa, double romaneio,
                                               const std::string& form) {
    janela = std::make_unique<MonitoramentoViagens>(database);
    janela->vCodigoEmpresa = empresa;
    janela->vSequencialRomaneio = romaneio;
    if (!form.empty())
        janela->vForm = form;
    janela->FormShow();
    // The answer is queued before executaBotao, which has no later point at which a test could
    // supply it.
    if (botao == Botao::Cancela)
        dialogs->answers.push_back(true);
    return janela->executaBotao(botao);
}

std::vector<std::string> MonitoramentoFixture::linhas(std::optional<CorLog> cor) const {
    return linhasDoLog(janela->log, cor);
}

std::vector<std::string> linhasDoLog(const LogProgresso& log, std::optional<CorLog> cor) {
    std::vector<std::string> found;
    for (const auto& linha : log.linhas())
        if (!cor || linha.cor == *cor)
            found.push_back(linha.texto);
    return found;
}

::testing::AssertionResult semSegredos(const std::string& text,
                                       const std::vector<std::string>& secrets) {
    // An empty secret is skipped because find would report it at position 0 of any text and fail
    // every check.
    for (const auto& secret : secrets)
        if (!secret.empty() && text.find(secret) != std::string::npos)
            return ::testing::AssertionFailure() << "\"" << secret << "\" found in: " << text;
    return ::testing::AssertionSuccess();
}

} // namespace korva::trip_monitoring::test
