// korva-rotas monitoramento against korva-services' monitoring stand-ins: the progress lines on
// standard output, the exit code, and nothing secret printed.
#include "LoopbackServer.h"
#include "RotasProcesso.h"
#include "ServicosMonitoramento.h"

#include <gmock/gmock.h>
#include <httplib.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::batch::test {
namespace {

using services::monitoring::Servico;

class MonitoramentoRotas : public ::testing::Test, public RotasFixture {
protected:
    MonitoramentoRotas() {
        // The routes are mounted before the server starts listening, so no request can arrive
        // ahead of its handler.
        services.mount(server);
        listening = std::make_unique<services::LoopbackServer>(server);
        executar("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:8790', "
                 "'127.0.0.1:" +
                 std::to_string(listening->port()) + "')");
    }

    services::monitoring::ServicosMonitoramento services;
    httplib::Server server;
    // Declared last and therefore destroyed first, while the server and the services it relies on
    // still exist. Keep this order.
    std::unique_ptr<services::LoopbackServer> listening;
};

// Goes through the three services with one company each: 3 for Pathfind, 4 for Ravex and 5 for
// Trafegus. The steps share one database, so later ones see the tokens that earlier ones stored.
TEST_F(MonitoramentoRotas, PrintsEachProgressLineWithItsColourAndExitsByTheFailures) {
    // Pathfind: validation, login, loading confirmation and release request.
    auto r = rotas({"--company", "3", "monitoramento", "302", "envia"});
    EXPECT_EQ(r.codigo, 0) << r.erros;
    EXPECT_THAT(linhas(r.saida), ElementsAre("progress: Integração Monitoramento de Viagens..",
                                             "progress: Enviando Carregamento dos Pedidos",
                                             "success: Carregamento de Pedidos confirmado",
                                             "progress: Enviando Liberação de Viagem",
                                             StartsWith("notice: Liberação de Viagem enviada")));
    // One token request serves both the loading confirmation and the release request of the same
    // run.
    EXPECT_EQ(services.pedidosToken(Servico::Pathfind), 1);

    // A refusal of the validation.
    r = rotas({"--company", "3", "monitoramento", "303", "envia"});
    EXPECT_EQ(r.codigo, 1);
    // ElementsAre also rejects extra lines: the refusal stands alone, with no progress line before
    // it.
    EXPECT_THAT(linhas(r.saida), ElementsAre("failure: Atenção, pedido 3019 não possui id de "
                                             "monitoramento informado"));

    // Ravex "Resolve": the cached token is reused; nothing fails.
    r = rotas({"--company", "4", "monitoramento", "401", "resolve"});
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_THAT(linhas(r.saida), ElementsAre(StartsWith("notice: ")));
    r = rotas({"--company", "4", "monitoramento", "401", "resolve", "--context", "Faturamento"});
    EXPECT_EQ(r.codigo, 0);
    // The count covers both Ravex runs. Each is a process of its own, so the token has to outlive
    // the process to be reused.
    EXPECT_EQ(services.pedidosToken(Servico::Ravex), 1);

    // "Cancela" answered No: the question, nothing else.
    r = rotas({"--company", "5", "monitoramento", "501", "cancela", "--no"});
    EXPECT_EQ(r.codigo, 0);
    // The question goes to standard error, which leaves standard output empty, and declining it is
    // no failure: the exit code is 0.
    EXPECT_EQ(r.saida, "");
    EXPECT_THAT(r.erros, HasSubstr("question: Atenção! Confirma o cancelamento?!"));

    // A wrong password: the login is refused by the service, the line says so.
    executar("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = 'Errada#1', TOKEN = NULL "
             "WHERE ID_INTEGRACAO_API = 3");
    executar("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = NULL "
             "WHERE ID_INTEGRACAO_RECURSO = 301");
    // With TOKEN cleared above, the process has no cached token to fall back on and must log in
    // with the wrong password; a stored token would hide the change.
    r = rotas({"--company", "4", "monitoramento", "401", "envia"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(r.saida, HasSubstr("failure: Erro ao executar "));
    // Passwords are searched for both as they are and percent-encoded, as a form or URL would
    // carry them: "#" becomes %23, so Errada#1 is also looked for as Errada%231.
    for (const auto& secret :
         {"Errada#1", "Errada%231", "R4vex@2024", "6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60"}) {
        // r holds only the last run here, the one with the refused login.
        EXPECT_THAT(r.saida + r.erros, ::testing::Not(HasSubstr(secret)));
        // The log table is searched too, since what is kept there outlives the run. COALESCE
        // matters because in SQLite a NULL operand makes the whole concatenation NULL, and the
        // answer beside an empty JSON_ENVIO would then go unsearched.
        for (const auto& row : coluna("SELECT COALESCE(JSON_ENVIO, '') || JSON_RETORNO || "
                                      "IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"))
            EXPECT_THAT(row, ::testing::Not(HasSubstr(secret)));
    }
}

// Follows load 301 through 0, 2, 3 and back to 0. Each button is a new process, so the state
// between presses lives in the database, and the presses depend on their order.
TEST_F(MonitoramentoRotas, PathfindStatusMachineEndToEnd) {
    // Reads the database again at each call. A load never sent has NULL or 0, and both come back
    // as the text "0"; at(0) throws if the load is not there.
    const auto status = [this] {
        return coluna("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM KORVA_VEN.ROMANEIO WHERE "
                      "SEQUENCIAL_ROMANEIO = 301")
            .at(0);
    };
    const std::vector<std::string> carga = {"--company", "3", "monitoramento", "301"};
    // Copies the common arguments before adding the button, so carga stays the same for the next
    // press.
    const auto botao = [&](const char* nome) {
        auto args = carga;
        args.push_back(nome);
        return rotas(args);
    };

    // "Cancela" before the release is refused by the validation.
    auto r = botao("cancela");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(linhas(r.saida), ElementsAre("failure: Atenção viagem não liberada!"));

    r = botao("envia"); // 0 -> 2
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_EQ(status(), "2");
    r = botao("resolve"); // the first check is pending
    EXPECT_EQ(r.codigo, 0);
    EXPECT_THAT(linhas(r.saida),
                ElementsAre("progress: Consultando Liberação de Viagem",
                            "notice: Processo de Liberação Viagem pendente no Pathfind"));
    // A pending answer is a notice with exit code 0, and the status must not move.
    EXPECT_EQ(status(), "2");
    r = botao("resolve"); // 2 -> 3
    EXPECT_EQ(r.codigo, 0);
    EXPECT_THAT(linhas(r.saida), ElementsAre("progress: Consultando Liberação de Viagem",
                                             "success: Processo de Liberação de Viagem Concluído"));
    EXPECT_EQ(status(), "3");
    // In status 3 a new send is refused by the validation, with no progress line.
    r = botao("envia");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(linhas(r.saida), ElementsAre("failure: Viagem Liberada"));
    r = botao("cancela"); // 3 -> 0
    EXPECT_EQ(r.codigo, 0);
    EXPECT_THAT(linhas(r.saida), ElementsAre("progress: Cancelando Liberação de Viagem",
                                             "success: Liberação de Viagem Cancelada"));
    EXPECT_EQ(status(), "0");
    // One login for the whole cycle: the token is cached.
    EXPECT_EQ(services.pedidosToken(Servico::Pathfind), 1);
    for (const auto& row : coluna("SELECT COALESCE(JSON_ENVIO, '') || JSON_RETORNO || "
                                  "IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"))
        EXPECT_THAT(row, ::testing::Not(HasSubstr("6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60")));
}

// The numbers don't carry over from Pathfind: here 3 is reached by cancelling, while there it is
// reached by the release and cancelling returns to 0.
TEST_F(MonitoramentoRotas, TrafegusStatusMachineEndToEnd) {
    const auto status = [this] {
        return coluna("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM KORVA_VEN.ROMANEIO WHERE "
                      "SEQUENCIAL_ROMANEIO = 501")
            .at(0);
    };
    // Company and load are fixed, so only the button varies between presses.
    const auto botao = [&](const char* nome) {
        return rotas({"--company", "5", "monitoramento", "501", nome});
    };

    auto r = botao("resolve"); // nothing sent yet
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(linhas(r.saida),
                ElementsAre("failure: Atenção, viagem não enviada, utilize o botão Envia"));

    r = botao("envia"); // 0 -> 1 -> 2
    EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
    // Only the closing line is checked; the status below shows that one press went through both
    // steps.
    EXPECT_THAT(linhas(r.saida).back(), "success: Viagem Efetivada com sucesso!");
    EXPECT_EQ(status(), "2");
    r = botao("envia");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(linhas(r.saida), ElementsAre("failure: Atenção Viagem Enviada!"));
    // An effectivated trip has nothing to resolve: said, and not a success.
    r = botao("resolve");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(linhas(r.saida),
                ElementsAre("failure: Atenção Viagem Enviada! A viagem já está efetivada, nada a "
                            "resolver."));
    // The refused resolve must leave the status alone, or the cancellation that follows would
    // start from another state.
    EXPECT_EQ(status(), "2");
    r = botao("cancela"); // 2 -> 3
    EXPECT_EQ(r.codigo, 0) << r.saida;
    EXPECT_THAT(linhas(r.saida),
                ElementsAre("progress: CancelarViagem", "success: Viagem Cancelada com sucesso!"));
    EXPECT_EQ(status(), "3");
    r = botao("resolve");
    EXPECT_EQ(r.codigo, 1);
    // The same button has now been refused three times with three texts, for a trip not sent, sent
    // and cancelled, so the status chooses the message.
    EXPECT_THAT(linhas(r.saida), ElementsAre("failure: Atenção Viagem Cancelada"));
    for (const auto& row : coluna("SELECT COALESCE(JSON_ENVIO, '') || JSON_RETORNO || "
                                  "IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"))
        EXPECT_THAT(row, ::testing::Not(HasSubstr("Tr4f3gus!")));
    // Covers the last run's output only; the loop above covers what the runs logged.
    EXPECT_THAT(r.saida + r.erros, ::testing::Not(HasSubstr("Tr4f3gus!")));
}

TEST_F(MonitoramentoRotas, UsageAndUnknownLoad) {
    // An unknown button is a usage error: exit code 2 and the accepted names on standard error.
    auto r = rotas({"--company", "3", "monitoramento", "301", "libera"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_THAT(r.erros, HasSubstr("esperado envia|resolve|cancela"));
    // --context is accepted by monitoramento, as the Ravex run above shows, but refused by list.
    r = rotas({"--company", "3", "list", "pendentes", "--context", "Faturamento"});
    EXPECT_EQ(r.codigo, 2);
    // Load 401 exists, but under company 4, so company 3 must be told that it has no such load.
    // The command line itself is valid, hence 1 and not 2.
    r = rotas({"--company", "3", "monitoramento", "401", "envia"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_THAT(r.erros, HasSubstr("a empresa 3 não tem o romaneio 401"));
    // The message is on standard error; standard output carries the lines of a monitoring run, and
    // none was started.
    EXPECT_EQ(r.saida, "");
}

} // namespace
} // namespace korva::batch::test
