// The limits put on texts from outside: how deep a JSON answer nests (brackets inside strings do
// not count) and the cut of a stored text to its column with its mark.
#include "JsonProfundidade.h"
#include "TextoCortado.h"

#include <gtest/gtest.h>

#include <string>

namespace korva {
namespace {

TEST(ProfundidadeJson, CountsTheNestingOutsideStrings) {
    const struct {
        const char* nome;
        std::string texto;
        std::size_t profundidade;
    } casos[] = {
        {"scalar", "42", 0},
        {"flat object", R"({"a":1,"b":[1,2]})", 2},
        {"brackets in a string", R"({"a":"[[[[{{{{"})", 1},
        {"escaped quote in a string", R"({"a":"\"[[[", "b":[[1]]})", 3},
        {"escaped backslash ends the string", R"({"a":"\\", "b":[[1]]})", 3},
        {"closing without opening", "]]]}}[", 1},
        {"not JSON at all", "texto [com] {chaves}", 1},
        {"unterminated", std::string(100, '['), 65}, // counting stops past the limit
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(profundidadeJson(caso.texto), caso.profundidade);
    }
    EXPECT_FALSE(jsonProfundoDemais(std::string(64, '[') + std::string(64, ']')));
    EXPECT_TRUE(jsonProfundoDemais(std::string(65, '[') + std::string(65, ']')));
    EXPECT_TRUE(jsonProfundoDemais(std::string(30000, '[') + std::string(30000, ']')));
    EXPECT_EQ(mensagemJsonProfundo("Ravex"),
              "A resposta do serviço Ravex tem mais de 64 níveis de aninhamento e foi recusada.");
}

TEST(CortaTexto, KeepsWhatFitsAndMarksTheCut) {
    EXPECT_EQ(cortaTexto("curto", 100), "curto");
    EXPECT_EQ(cortaTexto(std::string(100, 'a'), 100), std::string(100, 'a'));
    const std::string cortado = cortaTexto(std::string(1000, 'a'), 100);
    EXPECT_EQ(cortado.size(), 100u);
    EXPECT_EQ(cortado, std::string(72, 'a') + " [texto cortado: 1000 bytes]");
    // Never half a character: "ã" is two bytes; a cut at byte 75 falls back to 74.
    std::string acentos;
    for (int i = 0; i < 100; ++i)
        acentos += "ã";
    const std::string semMeio = cortaTexto(acentos, 102);
    EXPECT_EQ(semMeio, std::string(acentos, 0, 74) + " [texto cortado: 200 bytes]");
    // A limit smaller than the mark keeps the mark's beginning only.
    EXPECT_EQ(cortaTexto(std::string(1000, 'a'), 10), " [texto co");
}

} // namespace
} // namespace korva
