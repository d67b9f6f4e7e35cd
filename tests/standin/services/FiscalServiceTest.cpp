// The fiscal document manager stand-in as a client sees it over HTTP: authentication, group
// checks, the registry's answers and the CNPJ table from JSON.
#include "LoopbackServer.h"
#include "ServicoFiscal.h"

#include <gmock/gmock.h>
#include <httplib.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::services::fiscal {
namespace {

// Each test gets its own service and server, so the counts read from consultas() cover the
// requests of that test alone.
class FiscalServiceTest : public ::testing::Test {
protected:
    FiscalServiceTest() {
        // The routes are mounted before LoopbackServer receives the server, so they are in place
        // for the first request.
        service.mount(server);
        listening = std::make_unique<LoopbackServer>(server);
    }

    // Sends one registry query with a fixed requester CNPJ, giving grupo and cnpj both as headers
    // and in the URL. cliente and uf are pasted into the URL as they are, so a caller must
    // percent-encode reserved characters itself, as in "08.245.317%2F0001-08". Each call opens its
    // own client and carries no state to the next.
    httplib::Result query(const std::string& cliente, const std::string& uf,
                          const std::string& grupo = "KORVA", bool authenticated = true,
                          const std::string& password = "edoc", bool encode = true) {
        httplib::Client client(listening->host(), listening->port());
        if (authenticated)
            client.set_basic_auth("edoc", password);
        httplib::Headers headers{{"grupo", grupo}, {"cnpj", "61.473.528/0003-34"}};
        // With encode false the header is left out altogether, not sent with the value "false".
        if (encode)
            headers.emplace("encode", "true");
        const std::string path = std::string(ServicoFiscal::kCaminhoConsulta) + "?grupo=" + grupo +
                                 "&cnpj=61.473.528%2F0003-34&CNPJConsCad=" + cliente + "&UF=" + uf;
        return client.Get(path, headers);
    }

    ServicoFiscal service;
    httplib::Server server;
    // Declared last and so destroyed first, while the server and the service it relies on still
    // exist.
    std::unique_ptr<LoopbackServer> listening;
};

// The same CNPJ gives two registrations for SP and status 259 for MG, so the state takes part in
// the lookup. A query that finds nothing is still answered with HTTP 200; the outcome is in cStat.
TEST_F(FiscalServiceTest, AnswersTheRegistryQueryAsRetConsCad) {
    struct Case {
        const char* name;
        const char* cnpj;
        const char* uf;
        const char* cStat;
        int blocks;
    } cases[] = {
        {"one registration, CNPJ with its punctuation", "08.245.317%2F0001-08", "SP", "111", 1},
        {"several registrations", "27451983000139", "SP", "112", 2},
        {"another state", "27451983000139", "MG", "259", 0},
        {"unknown CNPJ", "11111111000111", "SP", "259", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = query(c.cnpj, c.uf);
        // The result is empty when no response arrived, so this has to be a fatal check before
        // anything is read through the arrow.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_THAT(result->get_header_value("Content-Type"), HasSubstr("text/xml"));
        EXPECT_THAT(result->body, HasSubstr(std::string("<cStat>") + c.cStat + "</cStat>"));
        int blocks = 0;
        // Counts the opening tags; continuing at at + 1 steps off the match just found, which
        // would otherwise be found again forever.
        for (auto at = result->body.find("<infCad>"); at != std::string::npos;
             at = result->body.find("<infCad>", at + 1))
            ++blocks;
        EXPECT_EQ(blocks, c.blocks);
    }
    // All four requests count, including the two answered with 259.
    EXPECT_EQ(service.consultas(), 4);
}

TEST_F(FiscalServiceTest, EncodeHeaderTurnsAccentsIntoCharacterReferences) {
    const auto encoded = query("08245317000108", "SP");
    ASSERT_TRUE(encoded);
    // Ç is U+00C7, decimal 199, hence the reference &#199;. Without the encode header the same
    // name arrives with the letter itself.
    EXPECT_THAT(encoded->body, HasSubstr("<xNome>SUPERMERCADO BOM PRE&#199;O LTDA</xNome>"));
    const auto plain = query("08245317000108", "SP", "KORVA", true, "edoc", false);
    ASSERT_TRUE(plain);
    EXPECT_THAT(plain->body, HasSubstr("<xNome>SUPERMERCADO BOM PREÇO LTDA</xNome>"));
    // The town name is left out where the table has only the municipality code.
    const auto noTown = query("15367294000161", "SP");
    ASSERT_TRUE(noTown);
    EXPECT_THAT(noTown->body, HasSubstr("<cMun>3550308</cMun>"));
    EXPECT_THAT(noTown->body, Not(HasSubstr("<xMun>")));
}

TEST_F(FiscalServiceTest, RefusesWithoutCredentialsOrGroup) {
    struct Case {
        const char* name;
        const char* cnpj;
        const char* grupo;
        bool authenticated;
        const char* password;
        int status;
        const char* body;
    } cases[] = {
        {"no credentials", "08245317000108", "KORVA", false, "", 401, "Acesso negado"},
        {"wrong password", "08245317000108", "KORVA", true, "x", 401, "Acesso negado"},
        {"unknown group", "08245317000108", "OUTRO", true, "edoc", 500,
         "EspdManNFeException|Grupo OUTRO não encontrado no gerenciador;"},
        {"failing CNPJ", "73549281000100", "KORVA", true, "edoc", 500,
         "EspdManNFeException|Falha na comunicação"},
        {"missing state", "08245317000108", "KORVA", true, "edoc", 500, "Parâmetros obrigatórios"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table has no column for the state, so the one case that needs a different UF is
        // recognised by its name; renaming it means changing this line as well. The std::string
        // makes this a comparison of text and not of two pointers.
        const auto result = query(c.cnpj, c.name == std::string("missing state") ? "" : "SP",
                                  c.grupo, c.authenticated, c.password);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_THAT(result->body, HasSubstr(c.body));
    }
    // Refused requests leave the counter alone, even those with valid credentials, such as the
    // unknown group and the failing CNPJ.
    EXPECT_EQ(service.consultas(), 0);
}

// The first key is written with punctuation but found by its digits, so both spellings name one
// entry. The merged entry replaces the demo one, which the new UF shows, and the second key is
// added.
TEST(CadastroContribuintes, FromJsonAddsAndReplacesEntries) {
    auto cadastro = CadastroContribuintes::demo();
    cadastro.merge(CadastroContribuintes::fromJson(nlohmann::json::parse(R"({
        "08.245.317/0001-08": {"UF": "RJ", "inscricoes": [{"IE": "1", "cSit": "0", "xNome": "N"}]},
        "22222222000122": {"UF": "SP", "excecao": "fora do ar"}
    })")));
    ASSERT_NE(cadastro.find("08245317000108"), nullptr);
    EXPECT_EQ(cadastro.find("08245317000108")->UF, "RJ");
    EXPECT_EQ(cadastro.find("22222222000122")->excecao, "fora do ar");
    EXPECT_THAT(RespostaConsultaCadastro(cadastro, "08245317000108", "RJ", false, "agora"),
                HasSubstr("<cSit>0</cSit>"));

    // In turn: an array at the top level, an entry with the field x, an entry with no fields, and
    // an IE given as a number. The JSON library's own exceptions do not derive from
    // std::runtime_error, so letting one escape from fromJson would fail this test.
    for (const char* bad : {R"([])", R"({"1": {"UF": "SP", "x": 1}})", R"({"1": {}})",
                            R"({"1": {"UF": "SP", "inscricoes": [{"IE": 5}]}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CadastroContribuintes::fromJson(nlohmann::json::parse(bad)),
                     std::runtime_error);
    }
}

TEST(Base64, Decodes) {
    // The decoded text has the user:password form that HTTP Basic authentication sends, with the
    // credentials query uses by default.
    EXPECT_EQ(decodificaBase64("ZWRvYzplZG9j"), "edoc:edoc");
    // Two padding signs mean that the last group carries a single byte.
    EXPECT_EQ(decodificaBase64("YQ=="), "a");
    EXPECT_EQ(decodificaBase64("a*b"), "");
}

} // namespace
} // namespace korva::services::fiscal
