// The Visilog web service client (buscaRotasVisilog, getRotasPer) against the Visilog stand-in
// of korva-services on a loopback port, over the demo database: the envelope, the login
// document, the answer's "T" rule, faults, HTTP errors, the time-out and the settings.
#include "route_import/RoterizacaoVisilogWS.h"
#include "FrameFixture.h"
#include "LoopbackServer.h"
#include "route_import/ImportacaoVisilogRotas.h"
#include "visilog/ServicoVisilog.h"

#include <gmock/gmock.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <optional>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::route_import::test {
namespace {

using Textos = std::vector<std::string>;
using services::visilog::ServicoVisilog;

// Sets an environment variable for the length of a test and restores it afterwards.
class Ambiente {
public:
    // Records the variable's state before touching it, so the destructor can tell a variable that
    // was unset from one that held a text. Only the pointer to the name is kept, so the name must
    // outlive the object; the tests pass the client's constants.
    Ambiente(const char* nome, const std::optional<std::string>& valor) : nome_(nome) {
        // The old value is copied into a std::string because the pointer from getenv may no longer
        // be valid after setenv or unsetenv.
        if (const char* antigo = std::getenv(nome))
            antigo_ = antigo;
        // std::nullopt removes the variable, so a test can take the "not configured" path even on
        // a machine where it is set.
        if (valor)
            setenv(nome, valor->c_str(), 1);
        else
            unsetenv(nome);
    }
    // Objects for the same variable must end in the reverse order of their creation, which nested
    // scopes guarantee; otherwise an older value would be put back over a newer one.
    ~Ambiente() {
        if (antigo_)
            setenv(nome_, antigo_->c_str(), 1);
        else
            unsetenv(nome_);
    }
    // A copy would restore the same variable a second time, possibly over a value set in between.
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    const char* nome_;
    std::optional<std::string> antigo_;
};

class RoterizacaoVisilogWSTest : public FrameFixture {
protected:
    RoterizacaoVisilogWSTest() {
        servico.configuracao().banco = demo.path();
        servico.mount(server);
        escuta = std::make_unique<services::LoopbackServer>(server);
        configuracao.endereco = escuta->address();
    }

    // The demo period: the last 30 days up to today, as the window shows it.
    std::string data(int dias) {
        // SQLite works out the date, in local time: data(-30) yields the modifier '-30 days' and
        // data(0) yields '0 days', which is today. The format dd/mm/yyyy is the one the client is
        // given for a period.
        return rawValue("SELECT strftime('%d/%m/%Y', 'now', 'localtime', '" + std::to_string(dias) +
                        " days')");
    }
    std::string busca(const CredenciaisVisilog& credenciais = {"korva.ws", "V1s1l0g#2024"}) {
        return buscaRotasVisilog(credenciais, data(-30), data(0), configuracao);
    }
    // Returns the text of an Error. A call that does not throw gives "(no error)", so the
    // comparison fails with a readable difference; an exception of another type is not caught and
    // fails the test.
    std::string erroDe(const std::function<void()>& chamada) {
        try {
            chamada();
        } catch (const Error& erro) {
            return erro.what();
        }
        return "(no error)";
    }

    ServicoVisilog servico;
    httplib::Server server;
    // Declared after server and servico, so it is destroyed before them and the listener does not
    // outlive what it serves.
    std::unique_ptr<services::LoopbackServer> escuta;
    ConfiguracaoVisilog configuracao;
};

TEST_F(RoterizacaoVisilogWSTest, FetchesTheRoutesOfTheSentOrders) {
    // The parse throws on anything but JSON, so a prefix left in front of the array would already
    // fail here.
    const auto rotas = nlohmann::ordered_json::parse(busca());
    EXPECT_EQ(servico.consultas(), 1);
    // Sent orders of company 2 in the period: 2004 and 2005; the stand-in adds order 1004 of
    // company 1 to the first route and a route without plate.
    ASSERT_EQ(rotas.size(), 2u) << rotas.dump();
    Textos pedidos;
    for (const auto& pedido : rotas[0]["ROT_LISTPED"])
        pedidos.push_back(pedido["PED_DOC"].get<std::string>());
    // The order inside ROT_LISTPED is not under test. Sorting as text works because the numbers
    // all have four digits.
    std::sort(pedidos.begin(), pedidos.end());
    EXPECT_EQ(pedidos, (Textos{"1004", "2004", "2005"}));
    EXPECT_EQ(rotas[0]["ROT_CODROTA"], 101);
    EXPECT_EQ(rotas[1]["ROT_PLACA"], "");

    // A period without sent orders: exactly "[]".
    EXPECT_EQ(
        buscaRotasVisilog({"korva.ws", "V1s1l0g#2024"}, "01/01/2020", "31/01/2020", configuracao),
        kSemRotasVisilog);
}

TEST_F(RoterizacaoVisilogWSTest, PasswordWithQuoteAndBackslashArrivesIntact) {
    // The company's parameters hold it; the stand-in compares with the same row.
    const std::string senha = R"(a"b\c'd</SeacAut>&)";
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET SENHA_WS_VISILOG = 'a\"b\\c''d</SeacAut>&' "
            "WHERE CODIGO_EMPRESA = 2");
    db::Query parametros(database, "SELECT P.* FROM KORVA_VEN.PARAMETROS P WHERE "
                                   "P.CODIGO_EMPRESA = 2");
    parametros.open();
    const auto credenciais = CredenciaisVisilog::ler(parametros);
    ASSERT_EQ(credenciais.senha, senha);
    // The password goes through JSON and then XML. Without the XML escaping, its </SeacAut> would
    // close the element early and its & would begin an entity.
    EXPECT_NO_THROW(busca(credenciais));
    EXPECT_EQ(servico.consultas(), 1);
    // Only the JSON escaping shows at this level: the quote and the backslash gain a backslash,
    // while </SeacAut>& stays as it is because escaping it is the envelope's work.
    EXPECT_EQ(autenticacaoVisilog("u\"1", senha),
              R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"a\"b\\c'd</SeacAut>&",)"
              R"("AUT_USUARIO":"u\"1"}])");
    // A stand-in that expects another password refuses it with its fault text.
    servico.configuracao().senha = "outra";
    EXPECT_EQ(erroDe([&] { busca(credenciais); }),
              "O serviço Visilog recusou a consulta: Usuário ou senha inválidos.");
    // Still 1 after the refusal: consultas() does not count a query whose login was rejected.
    EXPECT_EQ(servico.consultas(), 1);
}

TEST_F(RoterizacaoVisilogWSTest, EnvelopeCarriesTheParametersInTheOperationsOrder) {
    // Positional, in the order SeacAut, Lote, status, codRota, dateI, dateF. The three empty texts
    // must still produce their elements, as the list below expects.
    ParametrosGetRotasPer parametros{"[x]", "", "", "", "01/03/2026", "31/03/2026"};
    const std::string envelope = envelopeGetRotasPer("urn:visilog", parametros);
    // Reading the envelope with a parser compares namespaces and names, so the choice of prefixes
    // or white space does not matter.
    QXmlStreamReader xml(QByteArray::fromStdString(envelope));
    Textos elementos;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            elementos.push_back(xml.namespaceUri().toString().toStdString() + " " +
                                xml.name().toString().toStdString());
    // atEnd() is also true after a parse error, so the loop ending does not by itself prove that
    // the envelope is well formed.
    ASSERT_FALSE(xml.hasError());
    // The blank at the end is the separator that the loop puts between namespace and name.
    const std::string soap = "http://schemas.xmlsoap.org/soap/envelope/ ";
    EXPECT_EQ(elementos, (Textos{soap + "Envelope", soap + "Body", "urn:visilog getRotasPer",
                                 "urn:visilog SeacAut", "urn:visilog Lote", "urn:visilog status",
                                 "urn:visilog codRota", "urn:visilog dateI", "urn:visilog dateF"}));
    EXPECT_THAT(envelope, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F(RoterizacaoVisilogWSTest, TheTRule) {
    // A leading capital T is dropped together with the one character after it: "T|[...]" loses
    // "T|", and "T [ ]" keeps its inner blank. In "Tç[]" that character takes two bytes in UTF-8,
    // so cutting a fixed two bytes would leave half of it. Without a T in first place, as in "x[]"
    // or "tT[]", the text stays whole.
    const std::pair<std::string, std::string> casos[] = {
        {"T|[{\"A\":1}]", "[{\"A\":1}]"},
        {"T [ ]", "[ ]"},
        {"[]", "[]"},
        {"Tç[]", "[]"},
        {"T", ""},
        {"", ""},
        {"x[]", "x[]"},
        {"tT[]", "tT[]"},
    };
    for (const auto& [resposta, esperado] : casos)
        EXPECT_EQ(textoRotasVisilog(resposta), esperado) << resposta;
}

TEST_F(RoterizacaoVisilogWSTest, ServiceRefusalsAndHttpErrorsRaiseTheirText) {
    // Another namespace: a different SOAPAction, which the service does not know.
    configuracao.namespaceServico = "urn:outro/";
    // The action is the namespace followed directly by the operation, "urn:outro/" +
    // "getRotasPer", so the closing slash has to be part of the setting.
    EXPECT_EQ(erroDe([&] { busca(); }),
              "O serviço Visilog recusou a consulta: Server did not recognize the value of HTTP "
              "Header SOAPAction: urn:outro/getRotasPer.");
    configuracao.namespaceServico = kNamespaceVisilogPadrao;

    // A server without the service.
    httplib::Server vazio;
    // An httplib server without handlers answers 404. With no SOAP fault to quote, the client
    // reports the status itself.
    services::LoopbackServer outro(vazio);
    configuracao.endereco = outro.address();
    EXPECT_EQ(erroDe([&] { busca(); }), "O serviço Visilog respondeu com o status HTTP 404.");

    // No server at all, and a server that does not answer in time.
    configuracao.endereco = "http://127.0.0.1:1";
    // Only the beginning is compared, since the rest describes the connection error.
    EXPECT_THAT(erroDe([&] { busca(); }), StartsWith("Não foi possível consultar o serviço "
                                                     "Visilog: "));
    configuracao.endereco = escuta->address();
    configuracao.tempoEspera = std::chrono::milliseconds(300);
    servico.configuracao().atraso = std::chrono::milliseconds(1500);
    EXPECT_THAT(erroDe([&] { busca(); }), HasSubstr("Tempo de espera esgotado"));
    servico.configuracao().atraso = {};

    // Without a database the stand-in answers a fault.
    configuracao.tempoEspera = std::chrono::milliseconds(10000);
    // The delay is gone and the wait is back at 10 s, so the fault is what reaches the client and
    // not another time-out.
    servico.configuracao().banco.clear();
    EXPECT_THAT(erroDe([&] { busca(); }), HasSubstr("não tem base de dados"));
}

TEST_F(RoterizacaoVisilogWSTest, AnswerEnvelopesAreReadByTheirElements) {
    const std::string ns = kNamespaceVisilogPadrao;
    const std::string inicio = R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
                               R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
                               R"(<soap:Body>)";
    const std::string fim = "</soap:Body></soap:Envelope>";
    // The result inside other markup, with escaped characters; a text that merely looks like
    // the element is not taken.
    EXPECT_EQ(
        resultadoGetRotasPer(inicio + R"(<getRotasPerResponse xmlns="http://tempuri.org/">)" +
                                 R"(<x>&lt;getRotasPerResult&gt;no&lt;/getRotasPerResult&gt;</x>)" +
                                 R"(<getRotasPerResult>T|[{"A":"&lt;&amp;"}]</getRotasPerResult>)" +
                                 "</getRotasPerResponse>" + fim,
                             ns),
        R"(T|[{"A":"<&"}])");
    // The fault's faultstring becomes the message, rather than the complaint about a missing
    // result.
    EXPECT_EQ(erroDe([&] {
                  resultadoGetRotasPer(inicio +
                                           "<soap:Fault><faultcode>soap:Server</faultcode>"
                                           "<faultstring>Lote inválido</faultstring></soap:Fault>" +
                                           fim,
                                       ns);
              }),
              "O serviço Visilog recusou a consulta: Lote inválido");
    // The local name is right, but the element inherits the namespace urn:x, so it does not count
    // as the result.
    EXPECT_EQ(erroDe([&] {
                  resultadoGetRotasPer(inicio + R"(<getRotasPerResponse xmlns="urn:x">)" +
                                           "<getRotasPerResult>[]</getRotasPerResult>"
                                           "</getRotasPerResponse>" +
                                           fim,
                                       ns);
              }),
              "A resposta do serviço Visilog não traz o resultado de getRotasPer.");
    // The tags are never closed, so this is reported as invalid XML and not as an answer without a
    // result.
    EXPECT_THAT(erroDe([&] { resultadoGetRotasPer("<html><body>erro", ns); }),
                StartsWith("A resposta do serviço Visilog não é um XML válido: "));
}

TEST_F(RoterizacaoVisilogWSTest, SettingsComeFromTheEnvironment) {
    {
        // The inner scope ends before the address is set for the rest of the test, so the two
        // objects for the same variable do not overlap.
        Ambiente endereco(kVariavelEnderecoVisilog, std::nullopt);
        EXPECT_EQ(erroDe([] { ConfiguracaoVisilog::doAmbiente(); }),
                  "O endereço do servidor Visilog não está configurado (variável "
                  "KORVA_VISILOG_URL).");
    }
    Ambiente endereco(kVariavelEnderecoVisilog, "http://visilog.exemplo:8080/");
    {
        Ambiente servicoNs(kVariavelNamespaceVisilog, std::nullopt);
        const auto lida = ConfiguracaoVisilog::doAmbiente();
        // The address loses its closing slash, while the namespace further down keeps its own,
        // which the SOAPAction needs.
        EXPECT_EQ(lida.endereco, "http://visilog.exemplo:8080");
        EXPECT_EQ(lida.namespaceServico, "http://tempuri.org/");
        EXPECT_EQ(lida.tempoEspera, std::chrono::milliseconds(10000));
    }
    Ambiente servicoNs(kVariavelNamespaceVisilog, "urn:visilog/");
    EXPECT_EQ(ConfiguracaoVisilog::doAmbiente().namespaceServico, "urn:visilog/");
}

TEST_F(RoterizacaoVisilogWSTest, PeriodFetchTellsTheUserWhatWentWrong) {
    db::Query parametros(database, "SELECT P.* FROM KORVA_VEN.PARAMETROS P WHERE "
                                   "P.CODIGO_EMPRESA = 2");
    parametros.open();
    {
        Ambiente endereco(kVariavelEnderecoVisilog, std::nullopt);
        // Here the failure comes back as a Situacao and a dialog, not as an exception.
        EXPECT_EQ(rotasVisilogDoPeriodo(parametros, data(-30), data(0)).situacao,
                  RotasVisilog::Situacao::Falha);
    }
    Ambiente endereco(kVariavelEnderecoVisilog, escuta->address());
    Ambiente servicoNs(kVariavelNamespaceVisilog, std::nullopt);
    EXPECT_EQ(rotasVisilogDoPeriodo(parametros, "01/01/2020", "31/01/2020").situacao,
              RotasVisilog::Situacao::SemRotas);
    const auto rotas = rotasVisilogDoPeriodo(parametros, data(-30), data(0));
    EXPECT_EQ(rotas.situacao, RotasVisilog::Situacao::Rotas);
    EXPECT_THAT(rotas.json, StartsWith("[{\"ROT_CODROTA\":101,"));
    // The whole log is compared: the failure and the empty period give one message each, and the
    // successful fetch gives none.
    EXPECT_EQ(dialogos->log,
              (Textos{"error: Não foi possível importar o arquivo. Ocorreu o seguinte erro: O "
                      "endereço do servidor Visilog não está configurado (variável "
                      "KORVA_VISILOG_URL).",
                      "warning: Não foi Encontrada rotas Ativas nesse Período!"}));
}

} // namespace
} // namespace korva::route_import::test
