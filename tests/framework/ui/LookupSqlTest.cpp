// The statements of the lookup dialogs, built without widgets: the wrapped query and its markers,
// the search predicate and its bound value, TF_PesquisaGlobal's reordering, and the call
// parameters of TF_PesquisaGlobal5Report.
#include "Errors.h"
#include "PesquisaSql.h"

#include <gtest/gtest.h>

namespace korva::pesquisa {
namespace {

// Compares generated SQL text with exact expected strings, so no database is opened.
// CondicaoPesquisa writes the column and operator into the statement and ValorPesquisa prepares
// what the user typed for the bind variable; both take the same operator and case mode, and the
// two halves only fit together if those agree. SqlPesquisa keeps its statement as lines that can
// be redefined one by one, while ReordenaSql rewrites a flat string and accepts its own earlier
// output as input. The last tests cover the parameter block, its reset and the filter on the
// active column.
TEST(SqlPesquisa, WrapsTheCallersQueryBetweenTheMarkers) {
    SqlPesquisa sql("SELECT CODIGO, NOME FROM T", "  NOME ");
    EXPECT_EQ(sql.Texto(), "SELECT * FROM (\n"
                           "SELECT CODIGO, NOME FROM T\n"
                           ")\n"
                           "/* Clausula WHERE */\n"
                           "/* Clausula ORDER BY */\n"
                           "ORDER BY \"NOME\"");

    sql.DefineWhere("Upper(\"NOME\") LIKE :VALOR_PESQUISA");
    sql.DefineWhere("\"CODIGO\" = :VALOR_PESQUISA"); // a second search replaces the first
    // Replaces the ORDER BY "NOME" that came from the constructor, so the statement still has a
    // single ordering line.
    sql.DefineOrdem("CODIGO");
    EXPECT_EQ(sql.Linhas(),
              (std::vector<std::string>{"SELECT * FROM (", "SELECT CODIGO, NOME FROM T", ")",
                                        kMarcadorWhere, "WHERE \"CODIGO\" = :VALOR_PESQUISA",
                                        kMarcadorOrderBy, "ORDER BY \"CODIGO\""}));

    sql.DefineWhere("");
    EXPECT_EQ(sql.Linhas()[4], kMarcadorOrderBy);
    // Without an order column the marker is the last line and no ORDER BY follows it.
    EXPECT_EQ(SqlPesquisa("SELECT 1 FROM DUAL").Linhas().back(), kMarcadorOrderBy);
}

// One search: typed is the raw user input, predicate the expected SQL condition on NOME, and bound
// the expected value after trimming, case folding and wildcards.
struct SearchCase {
    const char* name;
    Operador operador;
    ModoCaixa modo;
    const char* typed;
    const char* predicate;
    const char* bound;
};

class SearchPredicate : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchPredicate, ValueIsBoundNeverWritten) {
    const SearchCase& c = GetParam();
    const std::string predicate = CondicaoPesquisa("NOME", c.operador, c.modo);
    EXPECT_EQ(predicate, c.predicate);
    EXPECT_EQ(ValorPesquisa(c.typed, c.operador, c.modo), c.bound);
    // The search is case-sensitive, which the cases rely on: a typed "m" is not found in NOME, but
    // "M" would be, and the check would fail although nothing leaked. An empty typed value would
    // also fail, being found at position 0.
    EXPECT_EQ(predicate.find(c.typed), std::string::npos);
}

// The three LIKE operators put the wildcard where text may vary: both sides for Contendo, the end
// for Iniciado, the start for Finalizado. The comparison operators add none. The case mode must
// change column and value alike: "  ação " becomes %AÇÃO% against Upper("NOME"), accented letters
// included. Quotes stay undoubled because the value is bound, not written.
INSTANTIATE_TEST_SUITE_P(
    Operators, SearchPredicate,
    ::testing::Values(SearchCase{"ContendoMaiusculas", Operador::Contendo, ModoCaixa::Maiusculas,
                                 "  ação ", "Upper(\"NOME\") LIKE :VALOR_PESQUISA", "%AÇÃO%"},
                      SearchCase{"IniciadoMinusculas", Operador::Iniciado, ModoCaixa::Minusculas,
                                 "MERC", "Lower(\"NOME\") LIKE :VALOR_PESQUISA", "merc%"},
                      SearchCase{"FinalizadoIdentico", Operador::Finalizado, ModoCaixa::Identico,
                                 "Sol", "\"NOME\" LIKE :VALOR_PESQUISA", "%Sol"},
                      SearchCase{"IgualComAspas", Operador::Igual, ModoCaixa::Identico, "O'Hara",
                                 "\"NOME\" = :VALOR_PESQUISA", "O'Hara"},
                      SearchCase{"Menor", Operador::Menor, ModoCaixa::Maiusculas, "m",
                                 "Upper(\"NOME\") < :VALOR_PESQUISA", "M"},
                      SearchCase{"MenorIgual", Operador::MenorIgual, ModoCaixa::Identico, "m",
                                 "\"NOME\" <= :VALOR_PESQUISA", "m"},
                      SearchCase{"Maior", Operador::Maior, ModoCaixa::Identico, "m",
                                 "\"NOME\" > :VALOR_PESQUISA", "m"},
                      SearchCase{"MaiorIgual", Operador::MaiorIgual, ModoCaixa::Identico, "m",
                                 "\"NOME\" >= :VALOR_PESQUISA", "m"},
                      SearchCase{"Diferente", Operador::Diferente, ModoCaixa::Minusculas,
                                 "X' OR '1'='1", "Lower(\"NOME\") <> :VALOR_PESQUISA",
                                 "x' or '1'='1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchPredicate, OperatorListsOfTheMembers) {
    std::vector<std::string> cinco, dois;
    for (const auto operador : OperadoresPesquisa5())
        cinco.push_back(NomeOperador(operador));
    for (const auto operador : OperadoresPesquisa2())
        dois.push_back(NomeOperador(operador));
    // Order counts here as well as content: both lists hold the same nine operators and differ
    // only in the first three places.
    EXPECT_EQ(cinco, (std::vector<std::string>{"Iniciado", "Finalizado", "Contendo", "=", "<",
                                               "<=", ">", ">=", "<>"}));
    EXPECT_EQ(dois, (std::vector<std::string>{"Contendo", "Iniciado", "Finalizado", "=", "<",
                                              "<=", ">", ">=", "<>"}));
}

// A column name cannot be a bind variable, so it has to be written into the statement; that is why
// a blank name, or one holding a double quote or a line break, throws instead of being repaired.
TEST(SearchPredicate, AColumnNameThatCouldLeaveItsQuotesIsRefused) {
    for (const char* name : {"", "   ", "NOME\" OR 1=1 --", "NOME\nOR", "A\"B"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ColunaEntreAspas(name), Error);
        EXPECT_THROW(CondicaoPesquisa(name, Operador::Igual, ModoCaixa::Identico), Error);
    }
    // Outer blanks are trimmed, while inner spaces and accents are legal inside a quoted
    // identifier and stay.
    EXPECT_EQ(ColunaEntreAspas(" Razão Social "), "\"Razão Social\"");
}

TEST(ReordenaSql, RepeatedClicksAlternateAndKeepTheCondition) {
    // The line break and the capital WHERE are deliberate input: the result has one space and a
    // lower-case where in their place, with the condition itself unchanged.
    const std::string base = "select CODIGO, NOME from KORVA.T\nWHERE Upper(NOME) LIKE :WordSearch";
    const std::string nome1 = ReordenaSql(base, "NOME");
    EXPECT_EQ(nome1, "select CODIGO, NOME from KORVA.T where Upper(NOME) LIKE :WordSearch"
                     " order by \"NOME\" ASC /* ORDER ASC */");
    const std::string nome2 = ReordenaSql(nome1, "NOME");
    EXPECT_EQ(nome2, "select CODIGO, NOME from KORVA.T where Upper(NOME) LIKE :WordSearch"
                     " order by \"NOME\" DESC /* ORDER DESC */");
    // The third click gives back exactly the first result, so the old ordering and its comment are
    // replaced and the text does not grow with each click.
    EXPECT_EQ(ReordenaSql(nome2, "NOME"), nome1);
    // nome1 is already ascending by NOME, yet a different column starts at ASC rather than taking
    // the opposite direction.
    EXPECT_EQ(ReordenaSql(nome1, "CODIGO"),
              "select CODIGO, NOME from KORVA.T where Upper(NOME) LIKE :WordSearch"
              " order by \"CODIGO\" ASC /* ORDER ASC */");
}

TEST(ReordenaSql, FindsTheKeywordsAsWholeWordsInAnyCase) {
    struct Case {
        const char* name;
        const char* sql;
        const char* expected;
    };
    // Each case ends up ascending by A. NOWHERE_X and BORDER_BY contain the keywords and must not
    // be cut there. In the last case the old order is on "AB": if A matched as a mere prefix, the
    // statement would count as already ascending by A and turn to DESC.
    const Case cases[] = {
        {"NoWhereNoOrder", "SELECT A FROM T", "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */"},
        {"OrderOnly", "SELECT A FROM T Order  By B DESC",
         "SELECT A FROM T order by \"A\" ASC /* ORDER ASC */"},
        {"NamesThatHoldTheWords", "SELECT NOWHERE_X, BORDER_BY FROM T",
         "SELECT NOWHERE_X, BORDER_BY FROM T order by \"A\" ASC /* ORDER ASC */"},
        {"OrderedByAnotherFieldAscending", "SELECT A FROM T WHERE B = 1 ORDER BY \"AB\" ASC",
         "SELECT A FROM T where B = 1 order by \"A\" ASC /* ORDER ASC */"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReordenaSql(c.sql, "A"), c.expected);
    }
}

TEST(ValorWordSearch, UpperCasedTrimmedWithTheWildcardsOfTheMode) {
    EXPECT_EQ(ValorWordSearch("  merc ", Operador::Contendo), "%MERC%");
    EXPECT_EQ(ValorWordSearch("merc", Operador::Iniciado), "MERC%");
    EXPECT_EQ(ValorWordSearch("merc", Operador::Finalizado), "%MERC");
    // A typed percent sign is kept as it is, between the two that Contendo adds.
    EXPECT_EQ(ValorWordSearch("%", Operador::Contendo), "%%%");
}

TEST(TParametrosPesquisa, DefaultsAndTheActiveColumn) {
    // Fields get values other than their defaults first, so that the checks after Reinicia can
    // tell a reset from a field that was never touched.
    TParametrosPesquisa parametros;
    parametros.Sql = "SELECT CODIGO, NOME, ATIVO FROM T";
    parametros.ResultField = 4;
    parametros.DefaultField = 1;
    parametros.DefaultOperator = 9;
    parametros.Style = pgSingle;
    parametros.utilizaMultiplasSelecao = true;
    EXPECT_EQ(CampoAtivo(parametros), "ATIVO");
    parametros.nomeCampoAtivo = " SITUACAO_ATIVA ";
    EXPECT_EQ(CampoAtivo(parametros), "SITUACAO_ATIVA");
    // The name goes into the filter unquoted, as in ATIVO = 1, so text that is more than a plain
    // name throws.
    parametros.nomeCampoAtivo = "ATIVO = 1 OR 1";
    EXPECT_THROW(CampoAtivo(parametros), Error);

    parametros.Reinicia();
    EXPECT_TRUE(parametros.Sql.empty());
    EXPECT_EQ(parametros.ResultField, 1);
    EXPECT_EQ(parametros.DefaultField, 2);
    EXPECT_EQ(parametros.DefaultOperator, 3);
    EXPECT_TRUE(parametros.nomeCampoAtivo.empty());
    EXPECT_EQ(parametros.Style, pgWordSearch);
    EXPECT_FALSE(parametros.utilizaMultiplasSelecao);
    EXPECT_EQ(CampoAtivo(parametros), "");
}

// The flags are the active box, then the inactive one. With both ticked the filter is an empty
// string, meaning no restriction; with neither it is nullopt, which callers must keep apart from
// the empty string.
TEST(TParametrosPesquisa, ActiveFilterOfTheTwoBoxes) {
    EXPECT_EQ(FiltroAtivo("ATIVO", true, false), "ATIVO = 1");
    EXPECT_EQ(FiltroAtivo("ATIVO", false, true), "ATIVO = 0");
    EXPECT_EQ(FiltroAtivo("ATIVO", true, true), "");
    EXPECT_EQ(FiltroAtivo("ATIVO", false, false), std::nullopt);
}

} // namespace
} // namespace korva::pesquisa
