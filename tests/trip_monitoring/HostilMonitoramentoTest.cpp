// Each monitoring path (Pathfind loading confirmation, Trafegus trip, Ravex invoiced trip, Ravex
// route return) against each row of the hostile server: the call fails within its deadline, the
// red line names the cause, no secret is written anywhere, and the database shows no success: no
// "Integração Concluida" row, the load's status, the token's pointer and the route window's
// pointer unmoved, no load created.
#include "HostileServer.h"
#include "MonitoramentoFixture.h"

#include "trip_monitoring/JsonMonitoramento.h"
#include "trip_monitoring/MonitoramentoViagens.h"
#include "trip_monitoring/RegistroIntegracao.h"
#include "trip_monitoring/Segredos.h"

#include <gmock/gmock.h>

#include <chrono>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::trip_monitoring::test {
namespace {

using korva::test::Hostil;
using korva::test::HostileServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using korva::test::kMargem;
using korva::test::kPrazoCurto;
constexpr int kRecursoRotas = 312;

struct Caminho {
    const char* nome;
    int api;
    int empresa;
    double romaneio;
    const char* form;
    Botao botao;
    int recursoAutenticacao;
};

const Caminho kCaminhos[] = {
    {"PathfindConfirmaCarregamento", kApiPathfind, 3, 301, "", Botao::Envia, 101},
    {"TrafegusViagem", kApiTrafegus, 5, 501, "", Botao::Envia, 201},
    {"RavexViagemFaturada", kApiRavex, 4, 402, kContextoFaturamento, Botao::Envia, 301},
    {"RavexRetornoRotas", kApiRavex, 4, 0, "", Botao::ProcessaRetorno, 301},
};

struct Linha {
    Hostil hostil;
    // What the red line says (any of them: a GET follows a redirect without its credentials and
    // then meets the other origin's stall).
    std::vector<std::string> causas;
};

const Linha kLinhas[] = {
    {Hostil::JsonProfundo, {"tem mais de 64 níveis de aninhamento e foi recusada"}},
    {Hostil::Gotejamento, {"Tempo limite da requisição esgotado (1500 ms)"}},
    {Hostil::ParadaAposCabecalhos, {"Tempo limite da requisição esgotado (1500 ms)"}},
    {Hostil::ResetNoCorpo, {"Resposta incompleta (HTTP 200"}},
    {Hostil::ComprimentoMaior, {"Resposta incompleta (HTTP 200, 16 bytes recebidos de 1000)"}},
    {Hostil::CorpoEnorme, {"Resposta grande demais (mais de 8 MB)"}},
    {Hostil::RedirecionaOutraOrigem,
     {"Redirecionamento para outra origem recusado", "Tempo limite da requisição esgotado"}},
    {Hostil::CicloRedirecionamento, {"provável ciclo de redirecionamento"}},
    {Hostil::RespostaVazia, {"resposta vazia do serviço (HTTP 502)"}},
};

using Caso = std::tuple<Caminho, Linha>;

class HostilMonitoramentoTest : public MonitoramentoFixture,
                                public ::testing::WithParamInterface<Caso> {
protected:
    std::string minutosAtras(double minutos) const {
        return textoPonteiro(DateTime(DateTime::now().days() - minutos / 1440.0));
    }
    int contagem(const std::string& sql) const { return std::stoi(rawValue(sql)); }
};

TEST_P(HostilMonitoramentoTest, FailsInTimeSaysWhyAndStoresNoSuccess) {
    const auto& [caminho, linha] = GetParam();
    HostileServer hostil(linha.hostil);
    hostil.setIntervalo(milliseconds(100));
    // The other origin of a redirect stalls: a GET that follows it fails by the deadline.
    HostileServer outraOrigem(Hostil::ParadaAposCabecalhos);
    hostil.setDestino(outraOrigem.address());
    pointApiAt(caminho.api, hostil.port(), "");
    const std::string token = "tok-hostil-valido";
    if (caminho.api != kApiTrafegus)
        cacheToken(caminho.api, token, minutosAtras(10));
    const std::string ponteiroToken = pointer(caminho.recursoAutenticacao);
    const std::string ponteiroRotas = pointer(kRecursoRotas);
    const std::string statusAntes =
        rawValue("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM KORVA_VEN.ROMANEIO WHERE "
                 "SEQUENCIAL_ROMANEIO = " +
                 std::to_string(static_cast<int>(caminho.romaneio)));
    const int romaneios = contagem("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO");

    janela = std::make_unique<MonitoramentoViagens>(database);
    janela->vCodigoEmpresa = caminho.empresa;
    janela->vSequencialRomaneio = caminho.romaneio;
    if (*caminho.form)
        janela->vForm = caminho.form;
    EXPECT_EQ(janela->cliente.http().deadline(), milliseconds(10000));
    // A read time-out longer than the test: only the overall deadline can end a drip.
    janela->cliente.http().setTimeout(milliseconds(60000));
    janela->cliente.http().setDeadline(kPrazoCurto);
    janela->FormShow();
    const auto inicio = Clock::now();
    const auto resultado = janela->executaBotao(caminho.botao);
    const auto passou = Clock::now() - inicio;

    const std::string escrito = tudoEscrito(*janela);
    EXPECT_EQ(resultado, ResultadoBotao::Falhou) << escrito;
    EXPECT_LT(passou, kPrazoCurto + kMargem);
    const auto vermelhas = linhas(CorLog::Vermelho);
    ASSERT_FALSE(vermelhas.empty()) << escrito;
    bool causaDita = false;
    for (const auto& causa : linha.causas)
        causaDita = causaDita || vermelhas.front().find(causa) != std::string::npos;
    // Some calls' failure lines carry no answer text at all (a fixed text): nothing to name.
    if (linha.hostil == Hostil::RespostaVazia && vermelhas.front().find(" - ") == std::string::npos)
        causaDita = true;
    EXPECT_TRUE(causaDita) << vermelhas.front();
    for (const auto& vermelha : vermelhas)
        EXPECT_THAT(vermelha, Not(HasSubstr(" - , ")));
    auto segredos = kSenhasDemo;
    segredos.push_back(token);
    EXPECT_TRUE(semSegredos(escrito, segredos));

    // Nothing of a success was stored.
    for (const auto& row : logRows())
        EXPECT_THAT(row, Not(HasSubstr("Integração Concluida")));
    EXPECT_EQ(rawValue("SELECT COALESCE(STATUS_MONITORAMENTO, 0) FROM KORVA_VEN.ROMANEIO WHERE "
                       "SEQUENCIAL_ROMANEIO = " +
                       std::to_string(static_cast<int>(caminho.romaneio))),
              statusAntes);
    EXPECT_EQ(pointer(caminho.recursoAutenticacao), ponteiroToken);
    EXPECT_EQ(pointer(kRecursoRotas), ponteiroRotas);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO"), romaneios);
    // Neither credentials nor a body went to the other origin.
    for (const auto& recebida : outraOrigem.requisicoes()) {
        EXPECT_THAT(recebida.cabecalhos, Not(HasSubstr("uthorization")));
        EXPECT_EQ(recebida.corpo, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Caminhos, HostilMonitoramentoTest,
                         ::testing::Combine(::testing::ValuesIn(kCaminhos),
                                            ::testing::ValuesIn(kLinhas)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nome) + "_" +
                                    korva::test::comportamento(std::get<1>(info.param).hostil).nome;
                         });

// Texts of any depth are looked up and masked without recursion (30,000 levels crashed both).
TEST(JsonProfundoTest, LookupAndMaskingSurviveAnyDepth) {
    std::string objetos;
    for (int i = 0; i < 30000; ++i)
        objetos += R"({"a":)";
    objetos += R"({"id":"7","password":"Segredo-42"})";
    objetos += std::string(30000, '}');
    // Deeper than an answer may be: the lookup finds nothing, as in a text that does not parse.
    EXPECT_EQ(getCamposJsonString(objetos, "id"), "");
    // Masking finds the secret member at the bottom.
    const Segredos segredos;
    const std::string mascarado = segredos.mascarar(objetos);
    EXPECT_EQ(mascarado.find("Segredo-42"), std::string::npos);
    EXPECT_NE(mascarado.find(R"("password":"***")"), std::string::npos);
    EXPECT_EQ(segredos.mascarar(std::string(30000, '[') + std::string(30000, ']')),
              std::string(30000, '[') + std::string(30000, ']'));
    // Within the bound the lookup still walks objects and first elements of lists.
    EXPECT_EQ(getCamposJsonString(R"({"a":{"b":[{"c":{"id":9}}]}})", "id"), "9");
}

// A log row keeps at most 256 KB of a text, marked; the identifier and the key their columns.
class CorteLogTest : public MonitoramentoFixture {};

TEST_F(CorteLogTest, LogTextsAreCutToTheirColumns) {
    const std::string enorme =
        R"({"success":false,"erro":")" + std::string(400 * 1024, 'x') + "\"}";
    GravaLogIntegracao(database,
                       {"enviarPedido", TipoLog::Inclusao, std::string(5000, 'i'), enorme, enorme,
                        std::string(300, '9'), 500, kApiRavex},
                       Segredos());
    const auto linha =
        rawColumn("SELECT LENGTH(JSON_ENVIO) || ' ' || LENGTH(JSON_RETORNO) || ' ' || "
                  "LENGTH(MENSAGEM_RETORNO) || ' ' || LENGTH(IDENTIFICADOR) || ' ' || "
                  "LENGTH(CHAVE) || ' ' || SUBSTR(JSON_RETORNO, -30) FROM "
                  "KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC");
    ASSERT_FALSE(linha.empty());
    const std::string marca = " [texto cortado: " + std::to_string(enorme.size()) + " bytes]";
    EXPECT_EQ(linha.front(), "262144 262144 262144 4000 100 " + marca.substr(marca.size() - 30));
}

} // namespace
} // namespace korva::trip_monitoring::test
