// The Visilog import ("Processar Retorno" under layout 2) against each row of the hostile server:
// the fetch or the import fails within the deadline with a message that names the cause, the
// login's password appears in no message, and no table changes. A SOAP fault that echoes the
// login shows the fault without the password.
#include "FrameFixture.h"
#include "HostileServer.h"
#include "LoopbackServer.h"
#include "route_import/ImportacaoVisilogRotas.h"
#include "route_import/RoterizacaoVisilogWS.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::route_import::test {
namespace {

using korva::test::Hostil;
using korva::test::HostileServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using korva::test::kMargem;
using korva::test::kPrazoCurto;
const std::string kSenha = "V1s1l0g#2024";

struct Linha {
    Hostil hostil;
    const char* causa;
};

class HostilVisilogTest : public FrameFixture, public ::testing::WithParamInterface<Linha> {
protected:
    std::string data(int dias) {
        return rawValue("SELECT strftime('%d/%m/%Y', 'now', 'localtime', '" + std::to_string(dias) +
                        " days')");
    }
    // The fetch and, when it brought a text, the import: what the user reads.
    std::string buscaEImporta(const ConfiguracaoVisilog& configuracao) {
        try {
            const std::string json =
                buscaRotasVisilog({"korva.ws", kSenha}, data(-30), data(0), configuracao);
            ImportacaoVisilogRotas importador(database, progress);
            EXPECT_EQ(importador.processaRetorno(json, 2), -1);
        } catch (const std::exception& erro) {
            ImportadorRotas::falhaImportacao(erro);
        }
        std::string lido;
        for (const auto& linha : dialogos->log)
            lido += linha + "\n";
        return lido;
    }
};

TEST_P(HostilVisilogTest, FailsInTimeSaysWhyAndWritesNothing) {
    HostileServer hostil(GetParam().hostil);
    hostil.setIntervalo(milliseconds(100));
    HostileServer outraOrigem(Hostil::Normal);
    hostil.setDestino(outraOrigem.address());
    ConfiguracaoVisilog configuracao;
    EXPECT_EQ(configuracao.prazo, milliseconds(10000));
    configuracao.endereco = hostil.address();
    configuracao.tempoEspera = milliseconds(60000);
    configuracao.prazo = kPrazoCurto;
    const auto retrato = retratoTabelas();

    const auto inicio = Clock::now();
    const std::string lido = buscaEImporta(configuracao);
    EXPECT_LT(Clock::now() - inicio, kPrazoCurto + kMargem);

    EXPECT_THAT(lido, HasSubstr(kErro));
    EXPECT_THAT(lido, HasSubstr(GetParam().causa));
    EXPECT_THAT(lido, Not(HasSubstr(kSenha)));
    EXPECT_EQ(retratoTabelas(), retrato);
    // The login travels in the body: it never reaches another origin.
    EXPECT_TRUE(outraOrigem.requisicoes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, HostilVisilogTest,
    ::testing::Values(
        Linha{Hostil::JsonProfundo,
              "A resposta do serviço Visilog tem mais de 64 níveis de aninhamento e foi recusada."},
        Linha{Hostil::Gotejamento, "Tempo limite da requisição esgotado (1500 ms)"},
        Linha{Hostil::ParadaAposCabecalhos, "Tempo limite da requisição esgotado (1500 ms)"},
        Linha{Hostil::ResetNoCorpo, "Resposta incompleta (HTTP 200"},
        Linha{Hostil::ComprimentoMaior, "Resposta incompleta (HTTP 200, "},
        Linha{Hostil::CorpoEnorme, "Resposta grande demais (mais de 16 MB)"},
        Linha{Hostil::RedirecionaOutraOrigem, "Redirecionamento para outra origem recusado"},
        Linha{Hostil::CicloRedirecionamento, "provável ciclo de redirecionamento"}),
    [](const auto& info) {
        return std::string(korva::test::comportamento(info.param.hostil).nome);
    });

class VisilogSegredoTest : public FrameFixture {};

TEST_F(VisilogSegredoTest, FaultOrErrorPageEchoingTheLoginNeverShowsThePassword) {
    // The service refuses the login and echoes the request's SeacAut in its fault, in the error
    // page of an HTTP 500 and in a plain-text error body.
    httplib::Server servidor;
    std::string forma;
    servidor.Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        const auto inicio = request.body.find("<SeacAut>");
        const auto fim = request.body.find("</SeacAut>");
        const std::string login = request.body.substr(inicio + 9, fim - inicio - 9);
        response.status = 500;
        if (forma == "fault")
            response.set_content(
                R"(<?xml version="1.0"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultcode>soap:Client</faultcode><faultstring>Login recusado: )" +
                    login + "</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                "text/xml");
        else
            response.set_content("Erro interno: " + login, "text/plain");
    });
    services::LoopbackServer escuta(servidor);
    ConfiguracaoVisilog configuracao;
    configuracao.endereco = escuta.address();
    // A password with characters that XML and JSON escape.
    const std::string senha = R"(S3nh@"<&>'\x)";
    for (const char* caso : {"fault", "texto"}) {
        SCOPED_TRACE(caso);
        forma = caso;
        try {
            buscaRotasVisilog({"korva.ws", senha}, "01/01/2026", "31/01/2026", configuracao);
            ADD_FAILURE() << "no error";
        } catch (const Error& erro) {
            const std::string texto = erro.what();
            EXPECT_THAT(texto, HasSubstr("korva.ws"));
            EXPECT_THAT(texto, HasSubstr("***"));
            EXPECT_THAT(texto, Not(HasSubstr("S3nh@")));
        }
    }
}

} // namespace
} // namespace korva::route_import::test
