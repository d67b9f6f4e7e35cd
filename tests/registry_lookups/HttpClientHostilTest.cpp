// The HTTP client against the hostile server: an answer that drips, stalls, is cut, lies about
// its length, never ends or redirects badly is a failure of the call (HttpError of its kind,
// within the deadline, with bounded memory and a message that names the cause), never a Response.
#include "HostileServer.h"
#include "http/HttpClient.h"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <chrono>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::http {
namespace {

using korva::test::Hostil;
using korva::test::HostileServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The peak resident memory of the process so far (KB).
long picoMemoria() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

struct CasoTransporte {
    Hostil hostil;
    HttpError::Kind kind;
    const char* text;
};

class HttpClientHostilTest : public ::testing::TestWithParam<CasoTransporte> {};

// Each answer that did not arrive whole, under a short deadline (1 s) and a read time-out longer
// than the whole test, so only the overall deadline or the cause itself can end the call.
TEST_P(HttpClientHostilTest, FailsWithinTheDeadlineNamingTheCause) {
    const auto& caso = GetParam();
    HostileServer hostil(caso.hostil);
    hostil.setIntervalo(milliseconds(100));
    HttpClient client(hostil.address());
    client.setBasicAuthentication("usuario", "Segredo-42");
    client.setTimeout(milliseconds(30000));
    client.setDeadline(milliseconds(1000));
    client.setMaxResponseSize(1024 * 1024);
    const long memoriaAntes = picoMemoria();
    const auto inicio = Clock::now();
    try {
        const auto response = client.post("/api", R"({"a":1})");
        ADD_FAILURE() << "an answer: HTTP " << response.status << ", " << response.body.size()
                      << " bytes";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), caso.kind) << error.what();
        EXPECT_THAT(error.what(), HasSubstr(caso.text));
        EXPECT_THAT(error.what(), HasSubstr("POST http://127.0.0.1:"));
        EXPECT_THAT(error.what(), Not(HasSubstr("Segredo-42")));
    }
    EXPECT_LT(Clock::now() - inicio, milliseconds(1000 + 2000));
    // Never the whole of a huge answer in memory: at most the cap and some slack.
    EXPECT_LT(picoMemoria() - memoriaAntes, 64 * 1024);
}

// Not here: a chunked answer closed before its last part. Qt's HTTP layer reports it whole or
// cut depending on which it sees first, the close or the missing part, so the client cannot
// promise either; the services check that their documents end (the registry check's test has
// that row).
INSTANTIATE_TEST_SUITE_P(
    Respostas, HttpClientHostilTest,
    ::testing::Values(
        CasoTransporte{Hostil::Gotejamento, HttpError::Kind::Timeout,
                       "Tempo limite da requisição esgotado (1000 ms), a resposta não chegou "
                       "inteira"},
        CasoTransporte{Hostil::ParadaAposCabecalhos, HttpError::Kind::Timeout,
                       "Tempo limite da requisição esgotado (1000 ms), a resposta não chegou "
                       "inteira"},
        CasoTransporte{Hostil::ResetNoCorpo, HttpError::Kind::Truncated,
                       "Resposta incompleta (HTTP 200"},
        CasoTransporte{Hostil::ComprimentoMaior, HttpError::Kind::Truncated,
                       "Resposta incompleta (HTTP 200, 16 bytes recebidos de 1000)"},
        CasoTransporte{Hostil::GzipInvalido, HttpError::Kind::Other,
                       "Resposta com codificação não pedida (gzip)"},
        CasoTransporte{Hostil::CorpoEnorme, HttpError::Kind::TooLarge,
                       "Resposta grande demais (mais de 1 MB)"},
        CasoTransporte{Hostil::CorpoEnormeDeclarado, HttpError::Kind::TooLarge,
                       "Resposta grande demais (mais de 1 MB)"},
        CasoTransporte{Hostil::CicloRedirecionamento, HttpError::Kind::Redirect,
                       "Redirecionamentos demais (mais de 10, provável ciclo de "
                       "redirecionamento)"}),
    [](const auto& info) {
        return std::string(korva::test::comportamento(info.param.hostil).nome);
    });

TEST(HttpClientPrazo, TheDefaultDeadlineIsOverallNotAReadTimeOut) {
    HttpClient client;
    EXPECT_EQ(client.deadline(), milliseconds(10000));
    EXPECT_EQ(client.timeout(), milliseconds(10000));
    EXPECT_EQ(client.maxResponseSize(), 8u * 1024 * 1024);
    // A drip of one byte every 100 ms never lets the read time-out (10 s) fire; the deadline
    // ends the call, counted from the start, whatever moved since.
    HostileServer hostil(Hostil::Gotejamento);
    hostil.setIntervalo(milliseconds(100));
    client.setBaseAddress(hostil.address());
    client.setDeadline(milliseconds(1500));
    const auto inicio = Clock::now();
    EXPECT_THROW(client.get("/x"), HttpError);
    const auto passou = Clock::now() - inicio;
    EXPECT_GE(passou, milliseconds(1400));
    EXPECT_LT(passou, milliseconds(1500 + 2000));
}

TEST(HttpClientPrazo, TheDeadlineCoversTheRedirectsToo) {
    // The first hop answers at once with a redirect, the second stalls: the deadline counts from
    // the start of the call, not from the hop.
    HostileServer destino(Hostil::ParadaAposCabecalhos);
    HostileServer origem(Hostil::RedirecionaOutraOrigem);
    origem.setDestino(destino.address());
    HttpClient client(origem.address());
    client.setTimeout(milliseconds(30000));
    client.setDeadline(milliseconds(800));
    const auto inicio = Clock::now();
    try {
        client.get("/x");
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
        EXPECT_THAT(error.what(), HasSubstr("GET " + destino.address() + "/x"));
    }
    EXPECT_LT(Clock::now() - inicio, milliseconds(800 + 2000));
}

TEST(HttpClientRedirecionamento, NeverCarriesTheBodyOrTheCredentialsToAnotherOrigin) {
    HostileServer destino(Hostil::Normal);
    HostileServer origem(Hostil::RedirecionaOutraOrigem);
    origem.setDestino(destino.address());
    HttpClient client(origem.address());
    client.setBearerToken("tok-secreto");

    // A 307 would re-send the login's body: the call fails and names the redirect.
    try {
        client.post("/login", R"({"uuid":"6f1c2a7e"})");
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Redirect);
        EXPECT_THAT(error.what(),
                    HasSubstr("Redirecionamento para outra origem recusado: o corpo "
                              "da requisição não é reenviado (HTTP 307): POST " +
                              origem.address() + "/login -> " + destino.address() + "/login"));
        EXPECT_THAT(error.what(), Not(HasSubstr("tok-secreto")));
    }
    EXPECT_TRUE(destino.requisicoes().empty());

    // Without a body the redirect is followed, without the credentials.
    const auto response = client.get("/consulta");
    EXPECT_EQ(response.status, 200);
    const auto recebidas = destino.requisicoes();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0].metodo, "GET");
    EXPECT_EQ(recebidas[0].caminho, "/consulta");
    EXPECT_THAT(recebidas[0].cabecalhos, Not(HasSubstr("tok-secreto")));
    EXPECT_THAT(recebidas[0].cabecalhos, Not(HasSubstr("uthorization")));
}

} // namespace
} // namespace korva::http
