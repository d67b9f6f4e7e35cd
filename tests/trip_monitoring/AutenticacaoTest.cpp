// Authentication against the services' stand-ins: the cached token's 120 minutes, a new token
// stored and logged, the failures of a token request, Trafegus basic login, and the shared
// steps of a service call. No secret ever reaches a log row, a line or the failure record.
#include "MonitoramentoFixture.h"

#include "trip_monitoring/ClienteMonitoramento.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

using services::monitoring::Servico;

// DateTime counts in days and a day has 1440 minutes, so 119 minutes are taken off as about
// 0.0826. The result is in the text form of the stored pointers, which lets tests compare the two
// as strings.
std::string minutesAgo(double minutes) {
    return textoPonteiro(DateTime(DateTime::now().days() - minutes / 1440.0));
}

class AutenticacaoTest : public MonitoramentoFixture {
protected:
    // The tests read log and estado after each call to see what the client wrote. Both are
    // declared before cliente, so they are already constructed when its constructor receives them.
    AutenticacaoTest() : cliente(database, log, estado) {}

    // Everything the client wrote: log lines, failure record, log rows.
    std::string everythingWritten() const {
        // Joins the three places into one text, so a single search for a secret covers them all.
        std::string text;
        for (const auto& linha : log.linhas())
            text += linha.texto + "\n";
        text += estado.vRecurso + estado.vJsonEnvio + estado.vJsonRetorno + estado.vIdentificador;
        for (const auto& row : logRows())
            text += row + "\n";
        return text;
    }

    LogProgresso log;
    EstadoChamada estado;
    ClienteMonitoramento cliente;
};

// Probes both sides of the limit, 119 and 121 minutes, for each service. The count of token
// requests per service tells whether the cache was used: it goes 0, 1, 1, 2 through the steps of
// the loop.
TEST_F(AutenticacaoTest, CachedTokenLastsOneHundredTwentyMinutes) {
    struct Case {
        const char* name;
        std::string layout;
        int api;
        int authenticate; // id of the "Authenticate" resource
        Servico service;
    } cases[] = {{"Ravex", "X", kApiRavex, 301, Servico::Ravex},
                 {"Pathfind", "P", kApiPathfind, 101, Servico::Pathfind}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cliente.setLayout(c.layout);
        // The key set here is the "301" expected in the log rows at the end of the test.
        cliente.setChaveLog("301");

        // One minute inside the limit: the cached token is handed out, no request is sent and the
        // pointer stays where it was.
        cacheToken(c.api, "tok-antigo-119", minutesAgo(119));
        const std::string before = pointer(c.authenticate);
        ASSERT_TRUE(cliente.Autenticacao("Authenticate", c.api));
        EXPECT_EQ(estado.accessToken, "tok-antigo-119");
        EXPECT_EQ(services.pedidosToken(c.service), 0);
        EXPECT_EQ(pointer(c.authenticate), before);

        // One minute past the limit: the client must ask for a new token and write it to the
        // database, where it is read back without going through the client.
        cacheToken(c.api, "tok-antigo-121", minutesAgo(121));
        ASSERT_TRUE(cliente.Autenticacao("Authenticate", c.api));
        EXPECT_EQ(services.pedidosToken(c.service), 1);
        const std::string novo = estado.accessToken;
        EXPECT_NE(novo, "tok-antigo-121");
        EXPECT_EQ(rawValue("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API "
                           "= " +
                           std::to_string(c.api)),
                  novo);
        // The pointer moved to now: the new token is then reused.
        EXPECT_NE(pointer(c.authenticate), minutesAgo(121));
        // validade should lie 120 minutes after now, so now - validade + 120 minutes is close to
        // zero. Everything is in days, hence the division by 1440; two minutes of tolerance cover
        // the time the test itself takes.
        EXPECT_LE(std::abs(DateTime::now().days() -
                           consultaToken(database, c.api, "Authenticate").validade->days() +
                           120.0 / 1440),
                  2.0 / 1440);
        // The lower-case name must find the same resource, and the count staying at 1 shows that
        // the stored token was reused.
        ASSERT_TRUE(cliente.Autenticacao("authenticate", c.api));
        EXPECT_EQ(estado.accessToken, novo);
        EXPECT_EQ(services.pedidosToken(c.service), 1);
        // The new token did not exist when the test was written, so it is passed in explicitly as
        // a text that must not turn up.
        EXPECT_TRUE(semSegredos(everythingWritten(), {novo}));

        // A token without a pointer counts as expired.
        cacheToken(c.api, "tok-sem-ponteiro", "");
        ASSERT_TRUE(cliente.Autenticacao("Authenticate", c.api));
        EXPECT_EQ(services.pedidosToken(c.service), 2);
    }
    // Two logged token requests per service, with the load as key; secrets masked.
    const auto rows = logRows();
    // Two services times two requests, one for the 121-minute token and one for the token without
    // a pointer. Answers from the cache leave no row.
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        EXPECT_THAT(row, StartsWith("Atualização Token INCLUSÃO | 301 | Integração Concluida | "));
        EXPECT_TRUE(semSegredos(row, kSenhasDemo));
    }
    // The loop ran Ravex first, so rows 0 and 1 are its requests and rows 2 and 3 are Pathfind's.
    // The two send different documents, a form and a JSON object, and both the secret sent and the
    // token received must be masked.
    EXPECT_THAT(rows[0], HasSubstr("password=***&username=korva.ravex&grant_type=password"));
    EXPECT_THAT(
        rows[2],
        HasSubstr(R"({"operationCode":"KORVA","userCode":"korva.integracao","uuid":"***"})"));
    EXPECT_THAT(rows[0], HasSubstr(R"("access_token":"***")"));
    EXPECT_THAT(rows[2], HasSubstr(R"({"token":"***"})"));
    // Successful requests leave rows in the database but no line in the progress log.
    EXPECT_TRUE(log.linhas().empty());
}

// Replaces the Pathfind service with a local server whose answer each case chooses, then points
// the client at a port without a server, and at last checks that the error left behind blocks the
// next authentication.
TEST_F(AutenticacaoTest, TokenRequestFailuresGiveTheMessageAndAFailureLogRow) {
    httplib::Server failing;
    std::string answer;
    int status = 200;
    // The handler holds answer and status by reference, so each case changes the reply by
    // assigning to them instead of registering a new route.
    failing.Post("/pf/auth/login", [&](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(answer, "application/json");
    });
    failing.set_keep_alive_timeout(1);
    // Declared after the server and the data its handler uses, so it is destroyed before them.
    services::LoopbackServer listeningFailing(failing);
    pointApiAt(kApiPathfind, listeningFailing.port(), "/pf");
    cliente.setLayout("P");
    cliente.setChaveLog("301");

    // Two of the cases answer with status 200: a reply counts as a token only when it is a JSON
    // object with the token member.
    struct Case {
        const char* name;
        int status;
        std::string answer;
    } cases[] = {
        {"HTTP 500", 500, R"({"error":"indisponível"})"},
        {"not an object", 200, R"(["6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60"])"},
        {"no token member", 200, R"({"uuid":"6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        status = c.status;
        answer = c.answer;
        // Without this reset the error of the previous case would make the client refuse the next
        // one before sending anything, as the end of this test shows.
        estado = {};
        log.limpar();
        // Emptied so that the single row expected below belongs to this case.
        rawExec("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
        EXPECT_FALSE(cliente.Autenticacao("Authenticate", kApiPathfind));
        ASSERT_EQ(log.linhas().size(), 1u);
        EXPECT_THAT(log.linhas()[0].texto, StartsWith("Erro ao executar "));
        EXPECT_EQ(log.linhas()[0].cor, CorLog::Vermelho);
        // The record keeps the status the server really sent, so a failed call can show 200 here.
        EXPECT_EQ(estado.vStatusCode, c.status);
        EXPECT_EQ(estado.vRecurso, "Authenticate");
        EXPECT_EQ(estado.vIdentificador, "Validação Token Pendente");
        EXPECT_EQ(estado.vJsonEnvio,
                  R"({"operationCode":"KORVA","userCode":"korva.integracao","uuid":"***"})");
        EXPECT_TRUE(estado.vErro);
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_THAT(rows[0], StartsWith("Atualização Token Falha INCLUSÃO | 301 | Integração "
                                        "Pendente (Falha) | "));
        EXPECT_THAT(rows[0], testing::EndsWith(" | 1"));
        EXPECT_TRUE(semSegredos(everythingWritten(), kSenhasDemo));
        // Nothing was stored: the column is still NULL after the failure.
        EXPECT_EQ(rawValue("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API "
                           "= 1"),
                  "NULL");
    }

    // No answer at all: status 999 and the client's error text.
    estado = {};
    log.limpar();
    pointApiAt(kApiPathfind, 1, "/pf"); // nothing listens on port 1
    EXPECT_FALSE(cliente.Autenticacao("Authenticate", kApiPathfind));
    // There is no HTTP status when the connection fails, so the client records 999 in its place.
    EXPECT_EQ(estado.vStatusCode, 999);
    EXPECT_THAT(log.linhas().at(0).texto, HasSubstr("Não foi possível conectar ao servidor"));

    // A window that met an error refuses every further authentication until "Envia".
    log.limpar();
    // estado is deliberately left as it is: the error from the Pathfind attempt must also stop
    // Ravex, and the request count of 0 below shows that nothing was sent.
    cliente.setLayout("X");
    EXPECT_FALSE(cliente.Autenticacao("Authenticate", kApiRavex));
    EXPECT_THAT(log.linhas().at(0).texto, HasSubstr("utilize o botão Envia"));
    EXPECT_EQ(services.pedidosToken(Servico::Ravex), 0);
}

TEST_F(AutenticacaoTest, WrongCredentialsAreRefusedByTheStandIns) {
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = 'errada' WHERE ID_INTEGRACAO_API = 3");
    cliente.setLayout("X");
    EXPECT_FALSE(cliente.Autenticacao("Authenticate", kApiRavex));
    EXPECT_EQ(estado.vStatusCode, 401);
    EXPECT_THAT(log.linhas().at(0).texto, HasSubstr("invalid_grant"));
    EXPECT_TRUE(semSegredos(everythingWritten(), {"errada"}));
}

// Authentication succeeds here without a token request and without a log line; the login is first
// tested when a real call goes out.
TEST_F(AutenticacaoTest, TrafegusSendsBasicLoginAndApplicationHeaderWithoutTokenRequest) {
    cliente.setLayout("T");
    ASSERT_TRUE(cliente.Autenticacao("Authenticate", kApiTrafegus));
    EXPECT_EQ(services.pedidosToken(Servico::Trafegus), 0);
    EXPECT_TRUE(log.linhas().empty());

    // The stand-in's login check accepts what the client sends with every call.
    ChamadaServico chamada;
    chamada.recurso = "Authenticate";
    chamada.metodo = http::Method::Get;
    // The second text becomes vIdentificador; the third and fourth are placed before and after the
    // answer in the log line. The last value chooses between returning an empty result and
    // throwing.
    chamada.falha = {"Login", "Login Pendente", "Atenção! Falha no Login - ", "", Dureza::Retorna};
    const auto resposta = cliente.executa(chamada, kApiTrafegus);
    ASSERT_TRUE(resposta);
    EXPECT_EQ(resposta->status, 200);
    EXPECT_EQ(resposta->campo("autenticado"), "true");
    EXPECT_EQ(resposta->envio, resposta->endereco); // a call without document logs its address
    EXPECT_EQ(services.pedidosToken(Servico::Trafegus), 1);
    EXPECT_EQ(cliente.aplicacaoTrafegus().size(), 3u);
}

// Runs calls against a local server that records what arrives, in this order: a successful GET, a
// POST that fails softly, the same POST failing hard, and a resource that is not registered.
TEST_F(AutenticacaoTest, CallsFailAsRecordedAndAbortWhenHard) {
    httplib::Server ravex;
    std::vector<std::string> bodies;
    std::vector<std::string> authorizations;
    // The body says success and the status is 200, but the outermost value is an array, which is
    // what makes the call fail.
    ravex.Post("/rx/api/grupo-referencia",
               [&](const httplib::Request& request, httplib::Response& response) {
                   bodies.push_back(request.body);
                   authorizations.push_back(request.get_header_value("Authorization"));
                   response.set_content(R"([{"success":true}])", "application/json");
               });
    // Body and parameter are joined with a bar, so "|SP" proves at once that the body was empty
    // and that sigla arrived.
    ravex.Get(R"(/rx/api/estado.*)",
              [&](const httplib::Request& request, httplib::Response& response) {
                  bodies.push_back(request.body + "|" + request.get_param_value("sigla"));
                  response.set_content(R"({"success":true,"data":{"id":35}})", "application/json");
              });
    ravex.set_keep_alive_timeout(1);
    services::LoopbackServer listeningRavex(ravex);
    pointApiAt(kApiRavex, listeningRavex.port(), "/rx");
    // The local server has no token route, so the token has to come from the cache; ten minutes is
    // well inside the limit.
    cacheToken(kApiRavex, "tok-valido", minutesAgo(10));
    cliente.setLayout("X");
    ASSERT_TRUE(cliente.Autenticacao("Authenticate", kApiRavex));

    ChamadaServico estadoUf;
    estadoUf.recurso = "obterEstado";
    estadoUf.metodo = http::Method::Get;
    // The values replace the markers in the registered address, and the server then sees SP as the
    // parameter sigla.
    estadoUf.endereco.marcadores = {{":sigla", "SP"}, {":pais", "Brasil"}};
    estadoUf.falha = {"ObterEstado", "Localiza ObterEstado Pendente",
                      "Atenção! Falha no "
                      "ObterEstado - ",
                      kSufixoVerifique, Dureza::Retorna};
    const auto encontrado = cliente.executa(estadoUf, kApiRavex);
    ASSERT_TRUE(encontrado);
    EXPECT_TRUE(encontrado->sucessoRavex());
    // campo finds id inside the answer's data object and returns the number 35 as text.
    EXPECT_EQ(encontrado->campo("id"), "35");
    EXPECT_EQ(bodies.back(), "|SP"); // a GET carries no body

    // An answer that is a JSON array fails the call: soft returns, hard aborts.
    ChamadaServico grupo;
    grupo.recurso = "enviarGrupoReferencia";
    grupo.falha = {"enviarGrupoReferencia", "Envio de Grupo de Referência Pendente",
                   "Atenção! Falha no Envio do Grupo de Referência - ", kSufixoVerifique,
                   Dureza::Retorna};
    // With Dureza::Retorna the failure comes back as an empty result, and the line and the record
    // below carry the details.
    EXPECT_FALSE(cliente.executa(grupo, kApiRavex));
    EXPECT_EQ(bodies.back(), "{}"); // a POST without document carries {}
    EXPECT_EQ(authorizations.back(), "Bearer tok-valido");
    EXPECT_EQ(log.linhas().back().texto,
              "Atenção! Falha no Envio do Grupo de Referência - [{\"success\":true}], verifique "
              "no console de integração");
    EXPECT_EQ(estado.vStatusCode, 200);
    EXPECT_EQ(estado.vRecurso, "enviarGrupoReferencia");
    EXPECT_EQ(estado.vIdentificador, "Envio de Grupo de Referência Pendente");
    EXPECT_TRUE(estado.vErro);

    // Only the hardness and the document change. The earlier failure left vErro set, yet the
    // request still goes out, as the recorded body shows: unlike Autenticacao, executa does not
    // stop at an earlier error.
    grupo.falha.dureza = Dureza::Aborta;
    // ordered_json keeps the members in the order given, nome before ativo, so the body can be
    // compared as exact text.
    grupo.documento = nlohmann::ordered_json{{"nome", "Varejo"}, {"ativo", true}};
    EXPECT_THROW(cliente.executa(grupo, kApiRavex), AbortaOperacao);
    EXPECT_EQ(bodies.back(), R"({"nome":"Varejo","ativo":true})");
    EXPECT_EQ(estado.vJsonEnvio, R"({"nome":"Varejo","ativo":true})");

    // A resource the registry lacks: the refusal, no request.
    ChamadaServico ausente;
    ausente.recurso = "cancelarRota";
    ausente.falha = {"cancelaRota", "x", "", "", Dureza::Aborta};
    // Taken before the call, so that an unchanged count proves no request reached the server.
    const std::size_t sent = bodies.size();
    EXPECT_THROW(cliente.executa(ausente, kApiRavex), AbortaOperacao);
    EXPECT_EQ(bodies.size(), sent);
    EXPECT_EQ(log.linhas().back().texto,
              "Atenção, recurso login não parametrizado no Console de Integração");
    // The token did travel in the Authorization header, so this checks that it was not copied into
    // anything logged.
    EXPECT_TRUE(semSegredos(everythingWritten(), {"tok-valido"}));
}

// A failed token request keeps its log row but never moves the "Authenticate" pointer, so a
// stale, refused token never counts as fresh again; and a token that cannot go into a header
// (CR/LF) is refused, never stored nor sent, also when an older version cached it.
TEST_F(AutenticacaoTest, AFailedOrRefusedTokenRequestNeitherStoresNorExtendsAToken) {
    struct Servico {
        const char* nome;
        std::string layout;
        int api;
        int authenticate;
        const char* chamada;
        const char* membro;
    } servicos[] = {{"Ravex", "X", kApiRavex, 301, "POST /ravex/token", "access_token"},
                    {"Pathfind", "P", kApiPathfind, 101, "POST /pathfind/auth/login", "token"}};
    // The last two answers have status 200, so the refusal must rest on the token itself. In the
    // raw string \r\n is still a JSON escape and becomes a real line break when the client parses
    // the answer. The long token has 4001 characters.
    struct Falha {
        const char* nome;
        int status;
        std::string corpo; // "%s": the member's name
    } falhas[] = {{"HTTP 500", 500, R"({"error":"indisponível"})"},
                  {"token with CR LF", 200, R"({"%s":"tok\r\nX-Injected: yes"})"},
                  {"token too long", 200, "{\"%s\":\"" + std::string(4001, 'a') + "\"}"}};
    const Falha* ativa = nullptr;
    for (const auto& servico : servicos) {
        // Registered once per service before the loops; the function reads ativa at each answer,
        // so the loops switch failures by changing that pointer.
        reescreveRespostas(
            servico.api, servico.chamada,
            [&, membro = std::string(servico.membro)](int& status, std::string& corpo) {
                if (!ativa)
                    return;
                status = ativa->status;
                corpo = ativa->corpo;
                // Puts in the member name of the service: {"%s":...} becomes {"access_token":...}
                // for Ravex and {"token":...} for Pathfind. The body of the HTTP 500 case has no
                // mark and stays as it is.
                if (const auto at = corpo.find("%s"); at != std::string::npos)
                    corpo.replace(at, 2, membro);
            });
    }
    for (const auto& servico : servicos) {
        for (const auto& falha : falhas) {
            SCOPED_TRACE(std::string(servico.nome) + ": " + falha.nome);
            // Kept in a variable because the pointer is compared with exactly this text later; a
            // second call to minutesAgo could give a later time.
            const std::string vencido = minutesAgo(121);
            cacheToken(servico.api, "tok-recusado", vencido);
            rawExec("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
            estado = {};
            log.limpar();
            cliente.setLayout(servico.layout);
            ativa = &falha;
            EXPECT_FALSE(cliente.Autenticacao("Authenticate", servico.api));
            // Pointer and token must both be as they were before the call. Had the pointer moved,
            // the old token would count as fresh for another 120 minutes.
            EXPECT_EQ(pointer(servico.authenticate), vencido);
            EXPECT_EQ(rawValue("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE "
                               "ID_INTEGRACAO_API = " +
                               std::to_string(servico.api)),
                      "tok-recusado");
            ASSERT_EQ(logRows().size(), 1u);
            EXPECT_THAT(logRows()[0], StartsWith("Atualização Token Falha INCLUSÃO"));
            EXPECT_THAT(log.linhas().at(0).texto, StartsWith("Erro ao executar "));
            EXPECT_TRUE(semSegredos(everythingWritten(), {"X-Injected"}));

            // The next authentication asks again instead of taking the refused token.
            ativa = nullptr;
            // Clears the error of the failed request, which would otherwise block this
            // authentication too.
            estado = {};
            ASSERT_TRUE(cliente.Autenticacao("Authenticate", servico.api));
            EXPECT_NE(estado.accessToken, "tok-recusado");
            // With the failure switched off the pointer moves, which confirms that the unchanged
            // one above came from the refusal.
            EXPECT_NE(pointer(servico.authenticate), vencido);
        }
        // A token that an older version cached with a line break is never sent: a new one is
        // asked for.
        cacheToken(servico.api, "tok\r\nX-Injected: yes", minutesAgo(10));
        estado = {};
        // The cached token is ten minutes old, so by age alone it would be used. A count exactly
        // one higher after the call shows that its content was rejected and a new token requested.
        const int pedidos = reescritas(servico.chamada);
        ASSERT_TRUE(cliente.Autenticacao("Authenticate", servico.api));
        EXPECT_EQ(reescritas(servico.chamada), pedidos + 1);
        EXPECT_TRUE(tokenAceitavel(estado.accessToken));
    }
}

} // namespace
} // namespace korva::trip_monitoring::test
