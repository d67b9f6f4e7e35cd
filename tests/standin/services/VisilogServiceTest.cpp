// The Visilog stand-in as a client sees it over HTTP: what it checks before answering (content
// type, SOAPAction, envelope, login document, dates) and the routes it answers from the demo
// database.
#include "LoopbackServer.h"
#include "ServicoVisilog.h"

#include "DateTime.h"

#include <TestSupport.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QXmlStreamReader>

#include <cstdio>

namespace korva::services::visilog {
namespace {

// The tests post SOAP envelopes to a ServicoVisilog listening on a loopback port and read one
// element out of each answer. envelope and getRotasPer build the call, posta sends it, and
// elemento or falha takes out the result or the fault text. A refused call gives status 500 with a
// faultstring, or 415 for a wrong content type; an accepted one carries its routes in
// getRotasPerResult. The count kept by consultas separates the two, as refused calls leave it
// unchanged.
const std::string kLogin =
    R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"V1s1l0g#2024","AUT_USUARIO":"korva.ws"}])";

// Escapes the two characters that cannot stand as they are in element text; the quotes of the
// login document may stay. It works in one pass over the input, so the ampersands it writes itself
// are not escaped again.
std::string escapa(const std::string& texto) {
    std::string saida;
    for (char c : texto)
        saida += c == '<'   ? std::string("&lt;")
                 : c == '&' ? std::string("&amp;")
                            : std::string(1, c);
    return saida;
}

// An envelope of the operation with the parameters as given (name, text).
std::string envelope(const std::string& operacao,
                     const std::vector<std::pair<std::string, std::string>>& parametros,
                     const std::string& ns = "http://tempuri.org/") {
    // The namespace is declared as the default on the operation element, so the parameters inside
    // inherit it. Passing another ns moves the operation and its parameters together.
    std::string corpo = R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
                        R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Header/>)"
                        R"(<soap:Body><)" +
                        operacao + " xmlns=\"" + ns + "\">";
    // Parameters are written in the order given, which is why they come as a vector of pairs: the
    // service checks that order, and one case swaps two of them.
    for (const auto& [nome, valor] : parametros)
        corpo += "<" + nome + ">" + escapa(valor) + "</" + nome + ">";
    return corpo + "</" + operacao + "></soap:Body></soap:Envelope>";
}

std::vector<std::pair<std::string, std::string>>
getRotasPer(const std::string& login, const std::string& inicio, const std::string& fim) {
    // The sequence the service demands. Lote, status and codRota are sent empty but must be
    // present.
    return {{"SeacAut", login}, {"Lote", ""},      {"status", ""},
            {"codRota", ""},    {"dateI", inicio}, {"dateF", fim}};
}

// GoogleTest builds a new fixture for each test, so each has its own database, service and port,
// and its count of queries starts at zero.
class VisilogServiceTest : public ::testing::Test {
protected:
    VisilogServiceTest() {
        // The database is set and the service mounted before the listener starts, so no request
        // can arrive at a half-prepared server.
        servico.configuracao().banco = korva::test::freshDatabase(pasta);
        servico.mount(server);
        escuta = std::make_unique<LoopbackServer>(server);
    }

    // The default SOAPAction carries its quotation marks as part of the value, the form SOAP 1.1
    // describes. The result is empty when no answer came, so the tests check it before they read
    // the status or body.
    httplib::Result posta(const std::string& corpo,
                          const std::string& acao = "\"http://tempuri.org/getRotasPer\"",
                          const std::string& tipo = "text/xml; charset=utf-8") {
        httplib::Client cliente(escuta->host(), escuta->port());
        return cliente.Post(ServicoVisilog::kCaminho, {{"SOAPAction", acao}}, corpo, tipo);
    }
    // The text of the first element of that name in an answer ("" when there is none).
    static std::string elemento(const httplib::Result& resposta, const char* nome) {
        // Reads the body, so the caller must already know that an answer came. Names are compared
        // without their prefix, and the escaped text comes back decoded. Malformed XML also ends
        // the loop, since atEnd is true after an error; an empty element and a missing one both
        // give "".
        QXmlStreamReader xml(QByteArray::fromStdString(resposta->body));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String(nome))
                return xml.readElementText().toStdString();
        return {};
    }
    static std::string falha(const httplib::Result& resposta) {
        return elemento(resposta, "faultstring");
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // listener goes before the server it was given, then the service mounted there, and last the
    // folder with the database.
    korva::test::TempDir pasta;
    ServicoVisilog servico;
    httplib::Server server;
    std::unique_ptr<LoopbackServer> escuta;
};

TEST_F(VisilogServiceTest, RefusesWhatIsNotTheOperationsCall) {
    // A valid date for both ends of the period, so that each case fails for the reason in its
    // name.
    const std::string periodo = "01/01/2020";
    // Two of the login cases hold the same JSON value as kLogin, one with an extra blank and one
    // with its members in another order. Both must be refused, so the service goes by the exact
    // text and kLogin cannot be reformatted.
    struct Caso {
        const char* nome;
        std::string corpo;
        std::string acao;
        std::string falha;
    } casos[] = {
        {"unknown SOAPAction", envelope("getRotasPer", getRotasPer(kLogin, periodo, periodo)),
         "urn:x/getRotasPer",
         "Server did not recognize the value of HTTP Header SOAPAction: urn:x/getRotasPer."},
        {"action and envelope differ", envelope("getRotas", getRotasPer(kLogin, periodo, periodo)),
         "http://tempuri.org/getRotasPer",
         "A operação do envelope (getRotas) não é a do SOAPAction."},
        {"another operation", envelope("deletePedidosLote", {{"SeacAut", kLogin}}),
         "http://tempuri.org/deletePedidosLote", "O substituto do Visilog atende só getRotasPer."},
        {"operation in another namespace",
         envelope("getRotasPer", getRotasPer(kLogin, periodo, periodo), "urn:x"),
         "http://tempuri.org/getRotasPer",
         "A operação getRotasPer não está no namespace do serviço (http://tempuri.org/)."},
        {"not an envelope", "<getRotasPer/>", "http://tempuri.org/getRotasPer",
         "O pedido não é um envelope SOAP 1.1."},
        {"parameters out of order",
         envelope("getRotasPer", {{"SeacAut", kLogin},
                                  {"status", ""},
                                  {"Lote", ""},
                                  {"codRota", ""},
                                  {"dateI", periodo},
                                  {"dateF", periodo}}),
         "http://tempuri.org/getRotasPer",
         "getRotasPer espera SeacAut, Lote, status, codRota, dateI e dateF, nesta ordem."},
        {"login with blanks",
         envelope("getRotasPer",
                  getRotasPer(R"([{"AUT_CONTA": 212,"AUT_LOCAL":"001","AUT_SENHA":"V1s1l0g#2024",)"
                              R"("AUT_USUARIO":"korva.ws"}])",
                              periodo, periodo)),
         "http://tempuri.org/getRotasPer", "Documento de autenticação SeacAut inválido."},
        {"login members in another order",
         envelope("getRotasPer",
                  getRotasPer(R"([{"AUT_LOCAL":"001","AUT_CONTA":212,"AUT_SENHA":"V1s1l0g#2024",)"
                              R"("AUT_USUARIO":"korva.ws"}])",
                              periodo, periodo)),
         "http://tempuri.org/getRotasPer", "Documento de autenticação SeacAut inválido."},
        {"another account",
         envelope("getRotasPer",
                  getRotasPer(R"([{"AUT_CONTA":213,"AUT_LOCAL":"001","AUT_SENHA":"V1s1l0g#2024",)"
                              R"("AUT_USUARIO":"korva.ws"}])",
                              periodo, periodo)),
         "http://tempuri.org/getRotasPer", "Conta ou local do Visilog inválidos."},
        {"wrong password",
         envelope("getRotasPer",
                  getRotasPer(R"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"x",)"
                              R"("AUT_USUARIO":"korva.ws"}])",
                              periodo, periodo)),
         "http://tempuri.org/getRotasPer", "Usuário ou senha inválidos."},
        {"date in another format",
         envelope("getRotasPer", getRotasPer(kLogin, "2020-01-01", periodo)),
         "http://tempuri.org/getRotasPer",
         "O parâmetro dateI não é uma data dd/mm/aaaa: \"2020-01-01\"."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto resposta = posta(caso.corpo, caso.acao);
        // Stops here if the connection failed, as the lines below dereference the answer.
        ASSERT_TRUE(resposta);
        // SOAP 1.1 over HTTP sends a fault with status 500, whatever its cause.
        EXPECT_EQ(resposta->status, 500);
        EXPECT_EQ(falha(resposta), caso.falha);
    }
    // The call itself is correct; the content type alone has to get it refused.
    const auto tipo = posta(envelope("getRotasPer", getRotasPer(kLogin, periodo, periodo)),
                            "http://tempuri.org/getRotasPer", "application/json");
    ASSERT_TRUE(tipo);
    EXPECT_EQ(tipo->status, 415);
    // Twelve requests were sent, the eleven cases and the one above, and none of them counted as a
    // query.
    EXPECT_EQ(servico.consultas(), 0);
}

TEST_F(VisilogServiceTest, AnswersTheRoutesOfThePeriodWithTheTPrefix) {
    // An unquoted SOAPAction is taken as well; a period without sent orders gives "[]".
    const auto vazio =
        posta(envelope("getRotasPer", getRotasPer(kLogin, "01/01/2020", "31/01/2020")),
              "http://tempuri.org/getRotasPer");
    ASSERT_TRUE(vazio);
    EXPECT_EQ(vazio->status, 200);
    // An empty period gives the bare list, without the T| that comes before routes.
    EXPECT_EQ(elemento(vazio, "getRotasPerResult"), "[]") << vazio->body;

    // The demo's sent orders of company 2 lie within the last 30 days; the period's ends are
    // included.
    const auto hoje = DateTime::now().civil();
    char fim[16];
    std::snprintf(fim, sizeof fim, "%02d/%02d/%04d", hoje.day, hoje.month, hoje.year);
    const auto resposta = posta(envelope("getRotasPer", getRotasPer(kLogin, "01/01/2000", fim)));
    ASSERT_TRUE(resposta);
    EXPECT_EQ(resposta->status, 200) << resposta->body;
    const std::string resultado = elemento(resposta, "getRotasPerResult");
    // Asserted because the next line drops these two characters unseen before parsing.
    ASSERT_TRUE(resultado.starts_with("T|")) << resposta->body;
    // ordered_json keeps the members as they were sent, so the comparison covers their order too;
    // plain json would sort them and put PED_ROTA before PED_ROTA_SEQ.
    const auto rotas = nlohmann::ordered_json::parse(resultado.substr(2));
    // Orders follow their sequence in the route, not their number: 1004 comes third, after 2005.
    // Route 102 has neither plate nor orders and is still listed.
    EXPECT_EQ(rotas.dump(), R"([{"ROT_CODROTA":101,"ROT_PLACA":"MNO 3456","ROT_LISTPED":[)"
                            R"({"PED_DOC":"2004","PED_ROTA_SEQ":1,"PED_ROTA":101},)"
                            R"({"PED_DOC":"2005","PED_ROTA_SEQ":2,"PED_ROTA":101},)"
                            R"({"PED_DOC":"1004","PED_ROTA_SEQ":3,"PED_ROTA":101}]},)"
                            R"({"ROT_CODROTA":102,"ROT_PLACA":"","ROT_LISTPED":[]}])");
    // The call that found nothing counts as well.
    EXPECT_EQ(servico.consultas(), 2);
}

} // namespace
} // namespace korva::services::visilog
