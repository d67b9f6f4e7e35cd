// The registration query against the fiscal document manager stand-in on loopback: the answers
// of the demo table, the one-day cache, and every failure ending in -1 with its reason.
#include "SefazFixture.h"

#include "registry_lookups/U_SEFAZ.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace korva::registry::test {
namespace {

class ConsultaCnpjTest : public SefazFixture {
protected:
    // Counts the rows of one CNPJ over all states. The text is compared as stored, so pass the
    // punctuated form; digits alone would match nothing.
    int cacheRows(const std::string& cnpj) const {
        return std::stoi(
            rawValue("SELECT COUNT(*) FROM KORVA.CACHE_CADASTRO WHERE CNPJ = '" + cnpj + "'"));
    }

    // The base class is constructed first, so its database is ready for this initializer. One
    // object serves a whole test, and its XMLCadastro holds the outcome of the latest query.
    TF_SEFAZ sefaz{database};
};

// One query and the record it must leave in XMLCadastro. The result is 0 when the deciding
// registration is enabled, 1 when it is not, and -1 when the state knows no such registration.
struct AnswerCase {
    const char* name;
    const char* cnpj; // as the client record stores it
    const char* uf;
    int result;
    const char* cStat;
    const char* ie;
    const char* nome;
    const char* endereco;
    const char* cidade;
    const char* cep;
};

TEST_F(ConsultaCnpjTest, AnswersOfTheRegistry) {
    const AnswerCase cases[] = {
        {"one enabled registration, entities decoded, complement, CEP hyphen", "08.245.317/0001-08",
         "SP", 0, "111", "110042490114", "SUPERMERCADO BOM PREÇO LTDA",
         "RUA DOMINGOS DE MORAIS, LOJA 1", "SÃO PAULO", "04010-100"},
        {"no xMun: the town of cMun in the same state", "15.367.294/0001-61", "SP", 0, "111",
         "111222333444", "PADARIA SÃO JOÃO LTDA", "AVENIDA JABAQUARA", "São Paulo", "04046-200"},
        {"one registration not enabled", "44.127.639/0001-08", "SP", 1, "111", "117330221118",
         "MERCADINHO ESTRELA LTDA", "RUA VOLUNTÁRIOS DA PÁTRIA", "SÃO PAULO", "02402-100"},
        {"112: the second block is enabled", "27.451.983/0001-39", "SP", 0, "112", "116558742119",
         "RESTAURANTE SABOR MINEIRO LTDA", "RUA AUGUSTA", "SÃO PAULO", "01304-001"},
        {"112: no block enabled nor the client's own", "50.893.416/0001-54", "SP", 1, "112",
         "582114376999", "ATACADÃO RIBEIRÃO PRETO LTDA", "RUA GARIBALDI", "RIBEIRÃO PRETO",
         "14010-170"},
        {"unknown in the state", "95.182.736/0001-34", "MG", -1, "259", "", "", "", "", ""},
        {"registered in another state", "08.245.317/0001-08", "RJ", -1, "259", "", "", "", "", ""},
    };
    // All cases run through the same object, so the last two, which expect blank fields, also show
    // that values of the earlier answers do not linger. The first and last cases ask for one CNPJ
    // in two states and must get different answers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sefaz.ConsultaCNPJ(c.cnpj, c.uf), c.result);
        const auto& cadastro = sefaz.XMLCadastro;
        EXPECT_EQ(cadastro.SituacaoRetorno, c.cStat);
        EXPECT_EQ(cadastro.IE, c.ie);
        EXPECT_EQ(cadastro.Nome, c.nome);
        EXPECT_EQ(cadastro.Endereco, c.endereco);
        EXPECT_EQ(cadastro.Cidade, c.cidade);
        EXPECT_EQ(cadastro.CEP, c.cep);
        // The raw answer is kept even when the result is -1, as with status 259.
        EXPECT_THAT(cadastro.XML, HasSubstr("<retConsCad"));
    }
}

TEST_F(ConsultaCnpjTest, SeveralRegistrationsStopAtTheClientsOwnOne) {
    // The client's own registration (client 102, IE 111.222.333.444) comes first and is not
    // enabled: it decides, although an enabled one follows.
    services::fiscal::Contribuinte two;
    two.UF = "SP";
    two.inscricoes.resize(2);
    // The same digits as the client's own number, which the client record holds with dots; the
    // match must therefore ignore punctuation.
    two.inscricoes[0].IE = "111222333444";
    two.inscricoes[0].cSit = "0";
    two.inscricoes[0].xNome = "PROPRIA";
    two.inscricoes[1].IE = "999999999999";
    two.inscricoes[1].cSit = "1";
    two.inscricoes[1].xNome = "OUTRA";
    manager.configuracao().cadastro.add("15367294000161", two);

    // Taking the first enabled block would give 0 and OUTRA; stopping at the client's own gives 1
    // and PROPRIA.
    EXPECT_EQ(sefaz.ConsultaCNPJ("15.367.294/0001-61", "SP"), 1);
    EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, "112");
    EXPECT_EQ(sefaz.XMLCadastro.Nome, "PROPRIA");
}

TEST_F(ConsultaCnpjTest, SecondQueryWithinADayComesFromTheCache) {
    ASSERT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), 0);
    const std::string first = sefaz.XMLCadastro.XML;
    EXPECT_EQ(manager.consultas(), 1);
    EXPECT_EQ(cacheRows("08.245.317/0001-08"), 1);

    // A new object has no memory of the first query, so an unchanged count of 1 at the manager
    // shows that the answer came from the database table.
    TF_SEFAZ other(database);
    EXPECT_EQ(other.ConsultaCNPJ("08.245.317/0001-08", "SP"), 0);
    EXPECT_EQ(manager.consultas(), 1);
    EXPECT_EQ(other.XMLCadastro.XML, first);
    EXPECT_EQ(other.XMLCadastro.CEP, "04010-100");
    // Another state is another question.
    other.ConsultaCNPJ("08.245.317/0001-08", "RJ");
    EXPECT_EQ(manager.consultas(), 2);
}

TEST_F(ConsultaCnpjTest, StaleOrUnusableCacheRowsAreAskedAgainAndReplaced) {
    // Three rows, each with its own defect: a readable answer that is two days old, a fresh row
    // without a status, and an old row of a CNPJ that this test never queries, which can vanish
    // only through the cleanup done when another row is written.
    rawExec("INSERT INTO KORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES "
            "('44.127.639/0001-08', 'SP', '<retConsCad><cStat>111</cStat></retConsCad>', "
            "datetime('now', 'localtime', '-2 days')), "
            "('08.245.317/0001-08', 'SP', 'sem status', datetime('now', 'localtime')), "
            "('00.000.000/0001-00', 'SP', '<cStat>111</cStat>', "
            "datetime('now', 'localtime', '-3 days'))");

    EXPECT_EQ(sefaz.ConsultaCNPJ("44.127.639/0001-08", "SP"), 1);
    // This row is dated now, so only its unreadable content can force a new question.
    EXPECT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), 0);
    EXPECT_EQ(manager.consultas(), 2);
    // The cache write replaced the rows of each CNPJ and dropped those older than two days.
    EXPECT_EQ(cacheRows("44.127.639/0001-08"), 1);
    EXPECT_EQ(cacheRows("08.245.317/0001-08"), 1);
    EXPECT_EQ(cacheRows("00.000.000/0001-00"), 0);
    // The planted row had no name in it, so finding one proves that the new answer took its place.
    EXPECT_THAT(rawValue("SELECT XML FROM KORVA.CACHE_CADASTRO WHERE CNPJ = '44.127.639/0001-08'"),
                HasSubstr("MERCADINHO ESTRELA"));
}

TEST_F(ConsultaCnpjTest, AnswerOverFourThousandCharactersIsUsedButNotCached) {
    services::fiscal::Contribuinte many;
    many.UF = "SP";
    // Twelve registrations with long texts push the answer past the cache limit. Only the last
    // one, i == 11, is enabled, so the search has to pass eleven others to return 0 with the name
    // FILIAL 11.
    for (int i = 0; i < 12; ++i) {
        services::fiscal::Inscricao inscricao;
        inscricao.IE = "5000000000" + std::to_string(10 + i);
        inscricao.cSit = i == 11 ? "1" : "0";
        inscricao.xNome = "FILIAL " + std::to_string(i) + " DE UMA REDE COM NOME BEM COMPRIDO LTDA";
        inscricao.xLgr = "AVENIDA DE UM ENDEREÇO QUE TAMBÉM É BEM COMPRIDO";
        inscricao.xBairro = "BAIRRO";
        inscricao.xMun = "SÃO PAULO";
        inscricao.CEP = "01000000";
        many.inscricoes.push_back(inscricao);
    }
    manager.configuracao().cadastro.add("33912845000102", many);

    EXPECT_EQ(sefaz.ConsultaCNPJ("33.912.845/0001-02", "SP"), 0);
    EXPECT_GT(sefaz.XMLCadastro.XML.size(), TF_SEFAZ::kTamanhoMaximoCache);
    EXPECT_EQ(sefaz.XMLCadastro.Nome, "FILIAL 11 DE UMA REDE COM NOME BEM COMPRIDO LTDA");
    EXPECT_EQ(cacheRows("33.912.845/0001-02"), 0);
    sefaz.ConsultaCNPJ("33.912.845/0001-02", "SP");
    // The same question reaches the manager twice because the first answer left no cache row.
    EXPECT_EQ(manager.consultas(), 2);
}

struct FailureCase {
    const char* name;
    const char* arrange; // SQL on the demo database, with %PORT% for a closed port
    const char* reason;  // part of MotivoRetorno
    const char* secret;  // a text that must not appear in the reason
};

TEST_F(ConsultaCnpjTest, FailuresEndInMinusOneWithTheirReason) {
    // A port where nothing listens: bound once, then released.
    int closedPort = 0;
    {
        httplib::Server gone;
        services::LoopbackServer once(gone);
        closedPort = once.port();
    }
    // Each statement breaks one setting of company 3. The order matters at the end: a deleted row
    // cannot be brought back by the updates that open each round.
    const FailureCase cases[] = {
        {"manager unreachable",
         "UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = %PORT% WHERE CODIGO_EMPRESA = 3",
         "Não foi possível conectar ao servidor", ""},
        {"wrong password",
         "UPDATE KORVA_NFE.PARAMETROS SET EDOC_SENHA = 'S3gr3d0-Err4d0' WHERE CODIGO_EMPRESA = 3",
         "401", "S3gr3d0-Err4d0"},
        {"group unknown to the manager: exception answer",
         "UPDATE KORVA_NFE.PARAMETROS SET EDOC_GRUPO = 'OUTRO' WHERE CODIGO_EMPRESA = 3",
         "Grupo OUTRO não encontrado no gerenciador", "EspdManNFeException"},
        {"https to a server without TLS",
         "UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = 'https://127.0.0.1' WHERE CODIGO_EMPRESA = 3",
         "TLS", "edoc:"},
        // Last: the settings row is gone for good.
        {"no manager settings for the company",
         "DELETE FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 3",
         "Parametros NFE não configurado para a empresa", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case's change of host, port, password or group, so that each round
        // fails for its own reason alone.
        pointManagerAt("127.0.0.1", listening->port());
        rawExec("UPDATE KORVA_NFE.PARAMETROS SET EDOC_SENHA = 'edoc', EDOC_GRUPO = 'KORVA'");
        std::string arrange = c.arrange;
        // The closed port is known only at run time, so it is put in here; statements without the
        // placeholder stay as they are. The 6 is the length of %PORT%.
        if (auto at = arrange.find("%PORT%"); at != std::string::npos)
            arrange.replace(at, 6, std::to_string(closedPort));
        rawExec(arrange);

        EXPECT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), -1);
        EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, "");
        EXPECT_EQ(sefaz.XMLCadastro.SituacaoCadastro, "");
        EXPECT_THAT(sefaz.XMLCadastro.MotivoRetorno, HasSubstr(c.reason));
        // An empty text is contained in any string, so without this guard the check would fail for
        // a case that names nothing to hide.
        if (*c.secret) {
            EXPECT_THAT(sefaz.XMLCadastro.MotivoRetorno, Not(HasSubstr(c.secret)));
        }
        // A failure must not be cached. A row left here could answer the next case's identical
        // query and hide the failure it arranges.
        EXPECT_EQ(cacheRows("08.245.317/0001-08"), 0);
    }
}

TEST_F(ConsultaCnpjTest, ExceptionAnswerBecomesTheReasonWithoutItsMarkers) {
    EXPECT_EQ(sefaz.ConsultaCNPJ("73.549.281/0001-00", "PR"), -1);
    EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, "");
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno,
              "Falha na comunicação com o webservice de consulta cadastro da SEFAZ PR: serviço "
              "paralisado momentaneamente");
    // Only the reason is cleaned up: XML still holds the answer as received, marker included.
    EXPECT_THAT(sefaz.XMLCadastro.XML, HasSubstr("EspdManNFeException|"));
}

TEST_F(ConsultaCnpjTest, SlowManagerTimesOut) {
    // The manager waits 1500 ms against a read limit of 300 ms, so the limit runs out first. The
    // reason quotes that limit, and XML stays empty because no answer arrived.
    manager.configuracao().atraso = std::chrono::milliseconds(1500);
    sefaz.setTempoLeitura(std::chrono::milliseconds(300));
    EXPECT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), -1);
    EXPECT_THAT(sefaz.XMLCadastro.MotivoRetorno, HasSubstr("Tempo de espera esgotado (300 ms)"));
    EXPECT_EQ(sefaz.XMLCadastro.XML, "");
}

TEST_F(ConsultaCnpjTest, EveryQueryStartsFromAnEmptyRecord) {
    ASSERT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), 0);
    // The first query has just succeeded and its answer is in the cache, yet the second must still
    // give -1: a query without manager settings does not fall back on the cached row. The fields
    // filled by the first query must be blank again, or a caller could take old data for the
    // failed query's result.
    rawExec("DELETE FROM KORVA_NFE.PARAMETROS");
    EXPECT_EQ(sefaz.ConsultaCNPJ("08.245.317/0001-08", "SP"), -1);
    EXPECT_EQ(sefaz.XMLCadastro.XML, "");
    EXPECT_EQ(sefaz.XMLCadastro.Nome, "");
    EXPECT_EQ(sefaz.XMLCadastro.CEP, "");
}

} // namespace
} // namespace korva::registry::test
