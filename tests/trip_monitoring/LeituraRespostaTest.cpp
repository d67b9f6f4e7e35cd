// The checked readers of the services' answers: which ids, tokens and numbers an answer may give
// back, one table each. Pure logic.
#include "trip_monitoring/LeituraResposta.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace korva::trip_monitoring::test {
namespace {

using Json = nlohmann::ordered_json;
using Situacao = IdResposta::Situacao;

// Forty characters is the longest text id accepted; the same digits unquoted are a JSON number too
// large for 64 bits, which the parser holds as floating point, so that row expects the "inteiro"
// reason.
const std::string k40Digitos(40, '7');

// Ausente means no usable scalar was found (no member, null, empty text, object or list); Invalido
// means a scalar was found but refused. Twenty digits still pass as a number because
// 18446744073709551615 is the largest unsigned 64-bit value and keeps every digit.
TEST(LeituraResposta, AnIdIsKeptExactlyOrRefusedWithItsReason) {
    struct Caso {
        const char* nome;
        std::string data; // the JSON text of "data" in {"success":true,"data":...}
        Situacao situacao;
        std::string id; // kept, or a part of the reason
    } casos[] = {
        {"text kept as text", R"("ab-12_X")", Situacao::Valido, "ab-12_X"},
        {"leading zeros of a text kept", R"("0042")", Situacao::Valido, "0042"},
        {"forty characters of text", "\"" + k40Digitos + "\"", Situacao::Valido, k40Digitos},
        {"integer", "70001", Situacao::Valido, "70001"},
        {"twenty digits kept exactly", "18446744073709551615", Situacao::Valido,
         "18446744073709551615"},
        {"missing", "", Situacao::Ausente, "não veio"},
        {"null", "null", Situacao::Ausente, "nulo"},
        {"empty text", R"("")", Situacao::Ausente, "vazio"},
        {"object", R"({"x":1})", Situacao::Ausente, "não veio"},
        {"list", "[1]", Situacao::Ausente, "não veio"},
        {"negative", "-5", Situacao::Invalido, "negativo"},
        {"negative as text", R"("-5")", Situacao::Invalido, "negativo"},
        {"zero", "0", Situacao::Invalido, "zero"},
        {"zero as text", R"("000")", Situacao::Invalido, "zero"},
        {"1e308", "1e308", Situacao::Invalido, "inteiro"},
        {"forty digits as a number", k40Digitos, Situacao::Invalido, "inteiro"},
        {"fraction", "12.5", Situacao::Invalido, "inteiro"},
        {"boolean", "true", Situacao::Invalido, "lógico"},
        {"forty-one characters", "\"" + k40Digitos + "x\"", Situacao::Invalido, "40"},
        {"CR LF", R"("7\r\nX-Injected: yes")", Situacao::Invalido, "caracteres"},
        {"space", R"("7 8")", Situacao::Invalido, "caracteres"},
        {"outside ASCII", R"("ação")", Situacao::Invalido, "caracteres"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // An empty data text leaves the member out altogether; pasting it in would give a body
        // that does not parse instead of one with a missing member.
        const std::string corpo = caso.data.empty()
                                      ? std::string(R"({"success":true})")
                                      : R"({"success":true,"data":)" + caso.data + "}";
        const IdResposta id = idDaResposta(corpo, "data");
        EXPECT_EQ(id.situacao, caso.situacao);
        if (caso.situacao == Situacao::Valido) {
            EXPECT_EQ(id.id, caso.id);
        } else {
            // A refused id is left empty, so the bad value is not available through id. The reason
            // is matched by a fragment, which leaves its wording free, and the refusal text has to
            // quote the complete answer.
            EXPECT_EQ(id.id, "");
            EXPECT_NE(id.motivo.find(caso.id), std::string::npos) << id.motivo;
            EXPECT_NE(textoIdRecusado("data", id, corpo).find(corpo), std::string::npos);
        }
    }
    // The lookup's walk: the first scalar "id" in document order, inside objects.
    EXPECT_EQ(idDaResposta(R"({"success":true,"data":{"id":35}})", "id").id, "35");
}

// The length may run from 1 to kTamanhoToken inclusive. Spaces, line breaks, NUL and bytes outside
// ASCII are refused wherever they stand, even as the last character.
TEST(LeituraResposta, ATokenMustFitAHeaderAndItsColumn) {
    EXPECT_TRUE(tokenAceitavel("eyJhbGciOi.J9-_~+/="));
    EXPECT_TRUE(tokenAceitavel(std::string(kTamanhoToken, 'a')));
    EXPECT_FALSE(tokenAceitavel(""));
    EXPECT_FALSE(tokenAceitavel(std::string(kTamanhoToken + 1, 'a')));
    EXPECT_FALSE(tokenAceitavel("tok\r\nX-Injected: yes"));
    EXPECT_FALSE(tokenAceitavel("tok\n"));
    EXPECT_FALSE(tokenAceitavel("tok en"));
    // The explicit length keeps the NUL inside the string; built from the literal alone it would
    // end at "tok", which holds no refused character.
    EXPECT_FALSE(tokenAceitavel(std::string("tok\0en", 6)));
    EXPECT_FALSE(tokenAceitavel("tokên"));
}

TEST(LeituraResposta, NumbersMustBeWhatTheirColumnsHold) {
    struct Caso {
        const char* nome;
        Json valor;
        std::optional<long long> ordem; // a loading order, 0 to 99999
    } casos[] = {
        {"integer", 3, 3},
        {"zero", 0, 0},
        {"text of digits", "12", 12},
        {"whole float", 7.0, 7},
        {"largest", 99999, 99999},
        {"too large", 100000, std::nullopt},
        {"1e308", 1e308, std::nullopt},
        {"negative", -1, std::nullopt},
        {"fraction", 2.5, std::nullopt},
        {"text with sign", "-3", std::nullopt},
        {"other text", "três", std::nullopt},
        {"null", nullptr, std::nullopt},
        {"object", Json::object(), std::nullopt},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both limits are inclusive and nothing is clamped: 99999 passes and 100000 gives nullopt.
        EXPECT_EQ(inteiroJson(caso.valor, 0, 99999), caso.ordem);
    }
    // This limit does not fit 32 bits (at most 2147483647), so the value and its bounds have to
    // stay long long all the way.
    EXPECT_EQ(inteiroJson(Json(9999999999LL), 1, 9999999999LL), 9999999999LL);
    // numeroJson takes fractions too, from a number or from a text with a decimal point; a decimal
    // comma, a null or a value outside the range gives nullopt.
    EXPECT_EQ(numeroJson(Json(12500), 0, 1e11), 12500.0);
    EXPECT_EQ(numeroJson(Json("12500.5"), 0, 1e11), 12500.5);
    EXPECT_EQ(numeroJson(Json(1e308), 0, 1e11), std::nullopt);
    EXPECT_EQ(numeroJson(Json(-1), 0, 1e11), std::nullopt);
    EXPECT_EQ(numeroJson(Json("12,5"), 0, 1e11), std::nullopt);
    EXPECT_EQ(numeroJson(Json(nullptr), 0, 1e11), std::nullopt);
}

// An empty list still gives a pointer, which lets a caller tell "no entries" from "no list"; a
// missing member and one of another type both give nullptr.
TEST(LeituraResposta, OnlyAListIsAList) {
    const Json documento = Json::parse(R"({"data":[],"obj":{},"nulo":null,"texto":"x"})");
    EXPECT_NE(listaJson(documento, "data"), nullptr);
    for (const char* nome : {"obj", "nulo", "texto", "ausente"})
        EXPECT_EQ(listaJson(documento, nome), nullptr) << nome;
    // The document itself may be a list: looking up a member by name there has to give nullptr,
    // not an exception.
    EXPECT_EQ(listaJson(Json::array(), "data"), nullptr);
}

} // namespace
} // namespace korva::trip_monitoring::test
