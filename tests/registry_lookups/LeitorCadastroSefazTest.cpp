// The reading of a registry answer on its own: tags, entities, CEP, town, exception answers and
// the walk of several registrations.
#include "registry_lookups/LeitorCadastroSefaz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::registry {
namespace {

TEST(LeitorCadastroSefaz, GetValueTagTakesTheFirstOpeningAndClosingTags) {
    struct Case {
        const char* name;
        const char* tag;
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", "cStat", "<a><cStat>111</cStat></a>", "111"},
        {"first of several", "IE", "<IE>1</IE><IE>2</IE>", "1"},
        {"empty value", "xCpl", "<xCpl></xCpl>", ""},
        {"missing opening tag", "cSit", "1</cSit>", ""},
        {"missing closing tag", "cSit", "<cSit>1", ""},
        {"closing before opening", "cSit", "</cSit><cSit>1", ""},
        {"case-sensitive", "cstat", "<cStat>111</cStat>", ""},
        {"nested same name: up to the first closing", "infCad",
         "<infCad><x>1</x></infCad><infCad>2</infCad>", "<x>1</x>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetValueTag(c.tag, c.text), c.expected);
    }
    EXPECT_TRUE(FindString("cStat", "<cStat>"));
    EXPECT_FALSE(FindString("CSTAT", "<cStat>"));
}

TEST(LeitorCadastroSefaz, DecodesNamedAndNumericReferences) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"PADARIA S&Atilde;O JO&Atilde;O", "PADARIA SÃO JOÃO"},
        {"COM&#201;RCIO &amp; CIA", "COMÉRCIO & CIA"},
        {"P&#xC3;O", "PÃO"},
        {"a &lt;b&gt; &quot;c&quot; &apos;d&apos;", "a <b> \"c\" 'd'"},
        {"&unknown; & &#; &#x; &#99999999; &#0;", "&unknown; & &#; &#x; &#99999999; &#0;"},
        {"trailing &amp", "trailing &amp"},
        {"N&ordm; 10", "Nº 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodificaEntidadesHtml(c.text), c.expected);
    }
}

TEST(LeitorCadastroSefaz, CepGetsAHyphenBeforeItsSixthDigit) {
    EXPECT_EQ(FormataCep("04010100"), "04010-100");
    EXPECT_EQ(FormataCep("123456"), "12345-6");
    EXPECT_EQ(FormataCep("12345"), "12345");
    EXPECT_EQ(FormataCep(""), "");
}

TEST(LeitorCadastroSefaz, ReadsTheFieldsOfTheFirstRegistration) {
    const std::string answer =
        "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma "
        "ocorr&#234;ncia</xMotivo><UF>SP</UF><CNPJ>1</CNPJ><infCad><IE>110042490114</IE>"
        "<CNPJ>08245317000108</CNPJ><UF>SP</UF><cSit>1</cSit><xNome>BOM PRE&Ccedil;O</xNome>"
        "<xFant>B&amp;P</xFant><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE><ender>"
        "<xLgr>RUA A</xLgr><nro>10</nro><xCpl>SALA 2</xCpl><xBairro>S&Eacute;</xBairro>"
        "<cMun>3550308</cMun><CEP>04010-100</CEP></ender></infCad></infCons></retConsCad>";
    std::vector<std::pair<std::string, std::string>> lookups;
    const auto consulta =
        LeRespostaConsulta(answer, [&](const std::string& code, const std::string& uf) {
            lookups.emplace_back(code, uf);
            return std::string("S&atilde;o Paulo");
        });
    EXPECT_EQ(consulta.XML, answer);
    EXPECT_EQ(consulta.SituacaoRetorno, "111");
    EXPECT_EQ(consulta.SituacaoCadastro, "1");
    EXPECT_EQ(consulta.Nome, "BOM PREÇO");
    EXPECT_EQ(consulta.Fantasia, "B&P");
    EXPECT_EQ(consulta.CNPJ, "08245317000108");
    EXPECT_EQ(consulta.IE, "110042490114");
    EXPECT_EQ(consulta.Endereco, "RUA A, SALA 2");
    EXPECT_EQ(consulta.Numero, "10");
    EXPECT_EQ(consulta.Bairro, "SÉ");
    EXPECT_EQ(consulta.CEP, "04010100"); // the query keeps the digits; the hyphen comes with 111
    EXPECT_EQ(consulta.UF, "SP");
    EXPECT_EQ(consulta.RegimeApuracao, "NORMAL");
    EXPECT_EQ(consulta.CNAE, "4711302");
    EXPECT_EQ(consulta.Cidade, "São Paulo");
    EXPECT_EQ(lookups, (std::vector<std::pair<std::string, std::string>>{{"3550308", "SP"}}));

    TXMLCadastro destino;
    EXPECT_EQ(AvaliaConsulta(consulta, destino, nullptr, nullptr), kCadastroHabilitado);
    EXPECT_EQ(destino.CEP, "04010-100");
}

TEST(LeitorCadastroSefaz, TownRule) {
    struct Case {
        const char* name;
        const char* ender;
        const char* expected;
        bool looksUp;
    } cases[] = {
        {"xMun given", "<cMun>1</cMun><xMun>CAMPINAS</xMun>", "CAMPINAS", false},
        {"xMun is a dash", "<cMun>1</cMun><xMun>-</xMun>", "Cidade 1", true},
        {"xMun empty", "<cMun>1</cMun><xMun></xMun>", "Cidade 1", true},
        {"xMun missing", "<cMun>1</cMun>", "Cidade 1", true},
        {"neither", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        TXMLCadastro cadastro;
        LeCamposCadastro(std::string("<UF>SP</UF>") + c.ender, cadastro,
                         [&](const std::string& code, const std::string&) {
                             looked = true;
                             return "Cidade " + code;
                         });
        EXPECT_EQ(cadastro.Cidade, c.expected);
        EXPECT_EQ(looked, c.looksUp);
    }
}

TEST(LeitorCadastroSefaz, ExceptionAnswerLeavesTheSituationsEmpty) {
    const auto consulta = LeRespostaConsulta(
        "EspdManNFeException|Grupo X não encontrado;<cStat>111</cStat>", nullptr);
    EXPECT_EQ(consulta.SituacaoRetorno, "");
    EXPECT_EQ(consulta.SituacaoCadastro, "");
    EXPECT_EQ(consulta.MotivoRetorno, "Grupo X não encontrado<cStat>111</cStat>");
    EXPECT_EQ(MensagemExcecao("java.lang.EXCEPTION: a|b;c exception"), "java.lang.: abc ");
    // The markers are case-sensitive; their removal is not.
    EXPECT_FALSE(RespostaComExcecao("<xMotivo>Exception</xMotivo>"));
}

struct Block {
    const char* ie;
    const char* cSit;
};

std::string answer112(std::initializer_list<Block> blocks) {
    std::string xml = "<retConsCad><infCons><cStat>112</cStat><xMotivo>varias</xMotivo>";
    for (const auto& b : blocks)
        xml += std::string("<infCad><IE>") + b.ie + "</IE><cSit>" + b.cSit + "</cSit><xNome>N" +
               b.ie + "</xNome><ender><CEP>01001000</CEP></ender></infCad>";
    return xml + "</infCons></retConsCad>";
}

TEST(LeitorCadastroSefaz, SeveralRegistrations) {
    struct Case {
        const char* name;
        std::string xml;
        const char* clientIe;
        int result;
        const char* nome; // the block that decided
    } cases[] = {
        {"first not enabled with another IE, second enabled",
         answer112({{"111", "0"}, {"222", "1"}}), "333", kCadastroHabilitado, "N222"},
        {"both not enabled, neither the client's", answer112({{"111", "0"}, {"222", "0"}}), "333",
         kCadastroNaoHabilitado, "N222"},
        {"the client's own registration decides", answer112({{"111", "0"}, {"222", "1"}}), "111",
         kCadastroNaoHabilitado, "N111"},
        {"the client's registration given with punctuation",
         answer112({{"111", "0"}, {"222", "1"}}), "1.1-1", kCadastroNaoHabilitado, "N111"},
        {"an enabled one stops the walk", answer112({{"111", "1"}, {"222", "0"}}), "222",
         kCadastroHabilitado, "N111"},
        {"no block", answer112({}), "111", kCadastroHabilitado, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto consulta = LeRespostaConsulta(c.xml, nullptr);
        TXMLCadastro destino;
        EXPECT_EQ(AvaliaConsulta(
                      consulta, destino, [&] { return std::string(c.clientIe); }, nullptr),
                  c.result);
        EXPECT_EQ(destino.Nome, c.nome);
        EXPECT_EQ(destino.SituacaoRetorno, "112");
        EXPECT_EQ(destino.XML, c.xml);
        if (*c.nome) {
            EXPECT_EQ(destino.CEP, "01001-000");
        }
    }
}

TEST(LeitorCadastroSefaz, OtherStatusesGiveMinusOne) {
    for (const char* status : {"259", "", "999", "1111"}) {
        SCOPED_TRACE(status);
        TXMLCadastro consulta;
        consulta.SituacaoRetorno = status;
        consulta.Nome = "X";
        TXMLCadastro destino;
        EXPECT_EQ(AvaliaConsulta(consulta, destino, nullptr, nullptr), kCadastroIndefinido);
        EXPECT_EQ(destino.Nome, "");
        EXPECT_EQ(destino.SituacaoRetorno, status);
    }
}

TEST(LeitorCadastroSefaz, MalformedBlocksEndTheWalk) {
    // Closing tags without opening ones, and the reverse: the walk ends without looping.
    const std::string xml = "<cStat>112</cStat></infCad></infCad><infCad><cSit>0</cSit>";
    TXMLCadastro destino;
    EXPECT_EQ(AvaliaConsulta(LeRespostaConsulta(xml, nullptr), destino, nullptr, nullptr),
              kCadastroNaoHabilitado);
}

} // namespace
} // namespace korva::registry
