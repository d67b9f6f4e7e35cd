// The conventions every monitoring call shares: the key lookup on answers, the date text,
// point-decimal numbers and the completion of a resource's address.
#include "trip_monitoring/JsonMonitoramento.h"

#include <gtest/gtest.h>

namespace korva::trip_monitoring {
namespace {

// An empty result covers a missing key, a null, an object and a text that does not parse, so a
// caller cannot tell these apart. A list is entered through its first element only, and one that
// is empty or starts with a scalar stops the whole search: in {"data":[],"id":5} the later 5 is
// not reached. Each character outside ASCII gives one question mark, however many bytes it takes.
TEST(GetCamposJsonString, FollowsDocumentOrderFirstArrayElementAndNeverReturnsObjects) {
    struct Case {
        const char* name;
        const char* json;
        const char* key;
        const char* expected;
    } cases[] = {
        {"nested id", R"({"success":true,"data":{"id":7}})", "id", "7"},
        {"objects are never returned", R"({"success":true,"data":{"id":7}})", "data", ""},
        {"boolean as text", R"({"success":true,"data":{"id":7}})", "success", "true"},
        {"id created by a POST", R"({"success":true,"data":"12"})", "data", "12"},
        {"an empty array ends the lookup", R"({"data":[],"id":5})", "id", ""},
        {"a scalar first element ends the lookup", R"({"ids":[1,2],"id":5})", "id", ""},
        {"first array element only", R"({"rotas":[{"id":"r1"},{"id":"r2"}]})", "id", "r1"},
        {"document order, depth first", R"({"a":{"id":1},"id":2})", "id", "1"},
        {"name trimmed, any case", R"({" Access_Token ":"abc"})", "access_token", "abc"},
        {"accented letters become ?", R"({"cidade":{"nome":"São Paulo – Sé"}})", "nome",
         "S?o Paulo ? S?"},
        {"decimal number text", R"({"peso":12.5})", "peso", "12.5"},
        {"null gives empty", R"({"id":null,"x":1})", "id", ""},
        {"top level array", R"([{"id":1}])", "id", ""},
        {"not JSON", "<html>erro</html>", "id", ""},
        {"missing key", R"({"a":1})", "b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getCamposJsonString(c.json, c.key), c.expected);
    }
}

TEST(JsonMonitoramento, DateTextDecimalPointAndNonObjectAnswers) {
    // Every field is zero-padded, the milliseconds to three digits (42 gives .042), and the hour
    // is written unshifted before the Z.
    EXPECT_EQ(textoDataJson(DateTime::fromCivil({2026, 3, 7, 8, 5, 9, 42})),
              "2026-03-07T08:05:09.042Z");
    // Only the comma changes; a point already in the text stays where it was.
    EXPECT_EQ(decimalPonto("1.234,56"), "1.234.56");
    EXPECT_EQ(decimalPonto("12,5"), "12.5");
    // True needs a text that parses and whose top value is something other than an object, such as
    // a list or a quoted text.
    EXPECT_TRUE(jsonNaoObjeto("[1,2]"));
    EXPECT_TRUE(jsonNaoObjeto("\"texto\""));
    EXPECT_FALSE(jsonNaoObjeto("{}"));
    EXPECT_FALSE(jsonNaoObjeto("Internal Server Error")); // not JSON at all: judged by the call
}

// A placeholder is replaced wherever it occurs, here in the path and again in the query. The slash
// of the value becomes %2F, so it cannot add a path segment.
TEST(CompletaEndereco, FillsEveryPlaceholderAndEncodesEveryValue) {
    ComplementoEndereco rota;
    rota.marcadores = {{":idRoute", "R 12/3"}};
    EXPECT_EQ(completaEndereco("http://h/route/:idRoute/release?again=:idRoute", rota),
              "http://h/route/R%2012%2F3/release?again=R%2012%2F3");

    // A shorter name never eats the start of a longer one, in any order given.
    ComplementoEndereco viagem;
    // The shorter name comes first on purpose: plain replacement in this order would leave
    // "/v/7_monitoramento/e/7".
    viagem.marcadores = {{":id_viagem", "7"}, {":id_viagem_monitoramento", "99"}};
    EXPECT_EQ(completaEndereco("/v/:id_viagem_monitoramento/e/:id_viagem", viagem), "/v/99/e/7");

    // The & and = of a value become %26 and %3D, so it cannot start another query parameter; ã is
    // encoded as its two UTF-8 bytes.
    ComplementoEndereco cidade;
    cidade.marcadores = {{":estadoId", "35"}, {":nome", "São Paulo&x=1"}};
    EXPECT_EQ(completaEndereco("/api/cidade?estadoId=:estadoId&nome=:nome", cidade),
              "/api/cidade?estadoId=35&nome=S%C3%A3o%20Paulo%26x%3D1");

    // Without a placeholder the value goes at the end of the address; dots stay, but the slash is
    // encoded, so ".." does not become a segment of its own.
    ComplementoEndereco placa;
    placa.valor = "DEF 5678/..";
    EXPECT_EQ(completaEndereco("/veiculo/", placa), "/veiculo/DEF%205678%2F..");

    // The address already ends in "?", so the pairs follow directly, in the order given.
    ComplementoEndereco periodo;
    periodo.consulta = {{"pDataInicial", "01/03/2026 00:00:00"}, {"pDataFinal", "02/03/2026"}};
    EXPECT_EQ(completaEndereco("/api/rotas?", periodo),
              "/api/rotas?pDataInicial=01%2F03%2F2026%2000%3A00%3A00&pDataFinal=02%2F03%2F2026");
}

} // namespace
} // namespace korva::trip_monitoring
