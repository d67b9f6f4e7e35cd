// korva-rotas monitoramento against the hostile server, with the client's real settings: a
// service that drips one byte a second is cut at the 10-second deadline, a deep answer is refused
// instead of crashing the process, a cut answer is a failure; each says why, prints no secret and
// exits 1.
#include "HostileServer.h"
#include "RotasProcesso.h"

#include <gmock/gmock.h>

#include <chrono>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::batch::test {
namespace {

using korva::test::Hostil;
using korva::test::HostileServer;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

struct Linha {
    Hostil hostil;
    const char* api;   // the API of the registry pointed at the server
    const char* args;  // company, load and button
    const char* causa; // what the failure line says
};

class HostilRotasTest : public ::testing::TestWithParam<Linha>, public RotasFixture {};

TEST_P(HostilRotasTest, EndsInTimeSaysWhyAndPrintsNoSecret) {
    const auto& linha = GetParam();
    HostileServer hostil(linha.hostil); // drips one byte a second
    executar("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = '" + hostil.address() +
             "' WHERE ID_INTEGRACAO_API = " + linha.api);
    std::vector<std::string> args;
    std::string resto = linha.args;
    for (std::size_t fim; (fim = resto.find(' ')) != std::string::npos; resto.erase(0, fim + 1))
        args.push_back(resto.substr(0, fim));
    args.push_back(resto);

    const auto inicio = Clock::now();
    const auto r = rotas(args);
    const auto passou = Clock::now() - inicio;

    EXPECT_EQ(r.codigo, 1) << r.saida << r.erros;
    EXPECT_THAT(r.saida, HasSubstr(linha.causa)) << r.erros;
    // The real deadline (10 s), the process's start and a margin.
    EXPECT_LT(passou, seconds(10 + 8));
    for (const auto& secret :
         {"R4vex@2024", "R4vex%402024", "Tr4f3gus!", "6f1c2a7e-54b3-4d8e-9a0f-3b2c1d4e5f60"}) {
        EXPECT_THAT(r.saida + r.erros, Not(HasSubstr(secret)));
        for (const auto& row : coluna("SELECT COALESCE(JSON_ENVIO, '') || JSON_RETORNO || "
                                      "IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"))
            EXPECT_THAT(row, Not(HasSubstr(secret)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, HostilRotasTest,
    ::testing::Values(
        Linha{Hostil::Gotejamento, "1", "--company 3 monitoramento 302 envia",
              "failure: Erro ao executar Tempo limite da requisição esgotado (10000 ms), a "
              "resposta não chegou inteira"},
        Linha{Hostil::JsonProfundo, "2", "--company 5 monitoramento 501 envia",
              "A resposta do serviço Trafegus tem mais de 64 níveis de aninhamento e foi "
              "recusada."},
        Linha{Hostil::ResetNoCorpo, "2", "--company 5 monitoramento 501 envia",
              "Resposta incompleta (HTTP 200, "}),
    [](const auto& info) {
        return std::string(korva::test::comportamento(info.param.hostil).nome);
    });

} // namespace
} // namespace korva::batch::test
