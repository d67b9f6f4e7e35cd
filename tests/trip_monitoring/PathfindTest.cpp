// The Pathfind sequences against the services' stand-ins: loading confirmation then release
// request, the release check pending then done, the reversal, and the refusals of the service.
// Demo load 301 (company 3) has two orders with route id PF-301 and points POI-3016, POI-3017.
#include "MonitoramentoFixture.h"

#include "trip_monitoring/MonitoramentoViagens.h"

#include <gmock/gmock.h>

#include <mutex>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

using Estado = services::monitoring::PathfindServico::Estado;

class PathfindTest : public MonitoramentoFixture {
protected:
    // COALESCE makes a NULL status read as 0, so a load without a status and a reverted one look
    // the same here. The load must exist, as std::stoi throws on an empty text.
    int status(int load = 301) const {
        return std::stoi(rawValue("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM "
                                  "KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " +
                                  std::to_string(load)));
    }
    // Changes only the database; the service is not told. A test can thus put the load at any step
    // without the calls that normally lead there.
    void setStatus(int value) const {
        rawExec("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = " + std::to_string(value) +
                " WHERE SEQUENCIAL_ROMANEIO = 301");
    }
    // Presses a button on a fresh window of load 301 (a new window, as the user opens one).
    ResultadoBotao press(Botao botao) { return pressiona(botao, 3, 301); }
    std::vector<std::string> lines(CorLog cor) const { return linhas(cor); }
    std::vector<std::string> allLines() const { return linhas(); }
    // The log rows past the authentication's.
    std::vector<std::string> callRows() const {
        // Authentication rows are left out so that the row counts and indexes the tests rely on do
        // not shift when a press has to log in.
        std::vector<std::string> rows;
        for (const auto& row : logRows())
            if (row.find("Atualização Token") == std::string::npos)
                rows.push_back(row);
        return rows;
    }
};

// Follows the load's status through one full turn: 0 before sending, 1 once the loading is
// confirmed, 2 once the release is requested, 3 when the service reports it done, and 0 again
// after the reversal. The presses build on each other, so their order matters.
TEST_F(PathfindTest, WholeCycleConfirmReleaseCheckPendingThenDoneAndRevert) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    EXPECT_THAT(allLines(),
                ElementsAre("Integração Monitoramento de Viagens..",
                            "Enviando Carregamento dos Pedidos",
                            "Carregamento de Pedidos confirmado", "Enviando Liberação de Viagem",
                            "Liberação de Viagem enviada, utilize o botão Resolve para verificar "
                            "se a Viagem foi Liberada pelo sistema de monitoramento"));
    // One press makes both calls, so status 1 is passed through and only 2 is left to see.
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(services.pathfind().estado("PF-301"), Estado::EmLiberacao);
    // Both points of the one route went in one array element.
    EXPECT_THAT(services.pathfind().poisConfirmados("PF-301"), ElementsAre("POI-3016", "POI-3017"));
    auto rows = callRows();
    // The rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0], StartsWith("Confirmação de Careregamento Concluído INCLUSÃO | 301 | "
                                    "Integração Concluida | "
                                    R"([{"idRoute":"PF-301","pois":["POI-3016","POI-3017"]}] | )"));
    EXPECT_THAT(rows[1], StartsWith("Liberação de Viagem Concluído INCLUSÃO | 301 | Integração "
                                    "Concluida | http://127.0.0.1:"));
    EXPECT_THAT(rows[1], HasSubstr("/pathfind/route/PF-301/release | "));

    // The first check is pending: status stays 2.
    ASSERT_EQ(press(Botao::Resolve), ResultadoBotao::Concluido);
    EXPECT_THAT(lines(CorLog::Destaque),
                ElementsAre("Processo de Liberação Viagem pendente no Pathfind"));
    EXPECT_EQ(status(), 2);
    // A pending check leaves no log row of its own, so the count is still the confirmation and the
    // release request.
    EXPECT_EQ(callRows().size(), 2u);

    ASSERT_EQ(press(Botao::Resolve), ResultadoBotao::Concluido);
    EXPECT_THAT(lines(CorLog::Verde), ElementsAre("Processo de Liberação de Viagem Concluído"));
    EXPECT_EQ(status(), 3);
    rows = callRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_THAT(rows[2], StartsWith("Processo de Liberação de Viagem Concluído INCLUSÃO | 301 | "
                                    "Integração Concluida | http://"));
    EXPECT_THAT(rows[2], HasSubstr("/route/PF-301/release/status | {\"status\":\"DONE\"}"));

    // Released: "Envia" and "Resolve" are refused, "Cancela" reverts to 0.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_EQ(press(Botao::Cancela), ResultadoBotao::Concluido);
    EXPECT_THAT(allLines(),
                ElementsAre("Cancelando Liberação de Viagem", "Liberação de Viagem Cancelada"));
    EXPECT_EQ(status(), 0);
    // The reversal has to reach the service as well as the database: a route still in release
    // there would refuse the next sending.
    EXPECT_EQ(services.pathfind().estado("PF-301"), Estado::Planejada);
    rows = callRows();
    // Reads the last row instead of a fixed index, so the check holds whether or not the refused
    // "Envia" before it left a row.
    EXPECT_THAT(rows.back(), StartsWith("Processo de Cancelamento da Liberação de Viagem Concluído "
                                        "INCLUSÃO | 301 | Integração Concluida | http://"));

    // And the load can be sent again.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    EXPECT_EQ(status(), 2);
}

// What "Resolve" does depends on the stored status: at 2 it asks for the release's state, at 1 it
// sends the release request. The 409 shows that the request was made.
TEST_F(PathfindTest, ResolveAtStatusOneRequestsTheRelease) {
    ASSERT_EQ(press(Botao::Envia), ResultadoBotao::Concluido);
    // The user came back after a release that the service never got: status 1 again, the route
    // loaded.
    rawExec("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 1 WHERE SEQUENCIAL_ROMANEIO = "
            "301");
    services.pathfind().setConsultasPendentes(0);
    // The stand-in has the route in release already: a second request is a wrong move (409).
    EXPECT_EQ(press(Botao::Resolve), ResultadoBotao::Falhou);
    EXPECT_THAT(lines(CorLog::Vermelho),
                ElementsAre(StartsWith("Atenção! Falha na Liberação da Viagem - {\"message\"")));
    // A refused request leaves the status where it was, so the load stays at the confirmed step
    // and does not fall back to 0.
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(janela->estado.vStatusCode, 409);
    EXPECT_EQ(janela->estado.vRecurso, "confirmarCarregamento");
    EXPECT_EQ(janela->estado.vIdentificador, "Liberação de Viagem Pendente");
    // The release is recorded by its address alone, whereas a confirmation is recorded with the
    // JSON array it sent.
    EXPECT_THAT(janela->estado.vJsonEnvio, StartsWith("Apenas url: http://127.0.0.1:"));
    // The abort's row carries the failure record.
    EXPECT_THAT(logRows().back(), StartsWith("Liberação de Viagem Pendente INCLUSÃO | 301 | "
                                             "Integração Pendente (Cliente) | Apenas url: "));
}

// A Pathfind stand-in answering one path as the test says, for the answers the service's
// stand-in never gives.
class PathfindRespostasTest : public PathfindTest {
protected:
    // Registers the answer for POST and GET alike, so a test names only the path. The handler
    // holds its own copies of status and body, because it runs after this call has returned.
    void answer(const std::string& pattern, int status, const std::string& body) {
        auto handler = [status, body](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, "application/json");
        };
        other.Post(pattern, handler);
        other.Get(pattern, handler);
    }
    // Call it after the answers are registered and before the first press. The registry can be
    // pointed at the server only once the listener exists and its port is known.
    void start() {
        other.Post("/pf/auth/login", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"token":"tok-outro"})", "application/json");
        });
        otherListening = std::make_unique<services::LoopbackServer>(other);
        pointApiAt(kApiPathfind, otherListening->port(), "/pf");
    }
    // The listener is ended while the server it was built on still exists; the declaration order
    // of the two members gives the same guarantee.
    ~PathfindRespostasTest() override { otherListening.reset(); }

    httplib::Server other;
    std::unique_ptr<services::LoopbackServer> otherListening;
};

// The confirmation is accepted with 200 but the release is not: a 200 there counts as a failure,
// even with a body that reads PENDING.
TEST_F(PathfindRespostasTest, ReleaseAnsweredWithOkInsteadOfAcceptedFails) {
    answer("/pf/route/loading", 200, R"({"status":"LOADED"})");
    answer("/pf/route/PF-301/release", 200, R"({"status":"PENDING"})");
    start();
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    // The confirmation had already succeeded, so its step is kept: 1, not 0.
    EXPECT_EQ(status(), 1);
    EXPECT_THAT(lines(CorLog::Vermelho),
                ElementsAre("Atenção! Falha na Liberação da Viagem - {\"status\":\"PENDING\"}"));
    EXPECT_EQ(janela->estado.vStatusCode, 200);
}

TEST_F(PathfindRespostasTest, ConfirmationRefusedStopsBeforeTheRelease) {
    answer("/pf/route/loading", 400, R"({"message":"rota inválida"})");
    start();
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    EXPECT_EQ(status(), 0);
    EXPECT_THAT(lines(CorLog::Vermelho),
                ElementsAre("Atenção! Falha na Confirmação do Carregamento de Pedidos - "
                            "{\"message\":\"rota inválida\"}, verique no console de integração"));
    EXPECT_EQ(janela->estado.vIdentificador, "Confirmação de Careregamento Pendente");
    EXPECT_THAT(janela->estado.vJsonEnvio, StartsWith("[{\"idRoute\":\"PF-301\""));
    // In a full run this line comes before the release call, so its absence shows that the
    // sequence stopped at the confirmation.
    for (const auto& line : allLines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("Enviando Liberação")));
}

// For a check, a body without "status" is an error, while a status other than DONE, such as
// FAILED, only means pending. A reversal is stricter: DONE is refused there too. None of the four
// answers moves the load's status.
TEST_F(PathfindRespostasTest, AnswersWithoutStatusAreErrorsOtherStatusesAreNot) {
    struct Case {
        const char* name;
        Botao button;
        int before;
        const char* body;
        // Only lines of this colour are compared, and exactly one is expected.
        CorLog cor;
        std::string line;
        int after;
    } cases[] = {
        {"check_without_status", Botao::Resolve, 2, R"({"erro":"x"})", CorLog::Vermelho,
         "Atenção! Falha na Liberação da Viagem - {\"erro\":\"x\"}", 2},
        {"check_failed", Botao::Resolve, 2, R"({"status":"FAILED"})", CorLog::Destaque,
         "Processo de Liberação Viagem pendente no Pathfind", 2},
        {"revert_without_status", Botao::Cancela, 3, R"({"erro":"y"})", CorLog::Vermelho,
         "Atenção! Falha no Cancelamento da Liberação da Viagem - {\"erro\":\"y\"}", 3},
        {"revert_refused", Botao::Cancela, 3, R"({"status":"DONE"})", CorLog::Vermelho,
         "statuscode: 200 error: {\"status\":\"DONE\"}", 3},
    };
    // One handler for both paths, answering the current case's body.
    std::mutex mutex;
    // Written by the test and read by the server's thread, hence the mutex. The handler refers to
    // these locals, so every press has to happen inside the test body.
    std::string body;
    auto handler = [&](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex);
        response.set_content(body, "application/json");
    };
    other.Get(R"(/pf/route/PF-301/release/status)", handler);
    other.Post(R"(/pf/route/PF-301/release/revert)", handler);
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting status, so none depends on what the case before it left.
        setStatus(c.before);
        {
            // The lock must be released before the press: the handler takes the same mutex, and
            // the press would otherwise wait for an answer that cannot come.
            std::lock_guard lock(mutex);
            body = c.body;
        }
        press(c.button);
        EXPECT_THAT(lines(c.cor), ElementsAre(c.line));
        EXPECT_EQ(status(), c.after);
    }
}

TEST_F(PathfindRespostasTest, NoAnswerAbortsAndNoSecretIsWritten) {
    answer("/pf/route/loading", 200, R"({"status":"LOADED"})");
    start();
    // The release path is not served at all: the service answers 404 without a body.
    EXPECT_EQ(press(Botao::Envia), ResultadoBotao::Falhou);
    // The confirmation was answered normally, so the load stays at 1 although the release got no
    // usable answer.
    EXPECT_EQ(status(), 1);
    std::string written;
    for (const auto& line : allLines())
        written += line + "\n";
    for (const auto& row : logRows())
        written += row + "\n";
    // The failure record is added to the lines and rows, so that the texts kept only in the window
    // are searched too.
    written += janela->estado.vJsonEnvio + janela->estado.vJsonRetorno;
    EXPECT_TRUE(semSegredos(written, kSenhasDemo));
    // The token is handed out by start() and is not among the demo passwords, so it needs a search
    // of its own.
    EXPECT_TRUE(semSegredos(written, {"tok-outro"}));
}

} // namespace
} // namespace korva::trip_monitoring::test
