// The readers of the route files, without the database: lines, columns, conversions and the
// errors that end an import.
#include "Errors.h"
#include "FormatSettings.h"
#include "FrameFixture.h"
#include "TextRoutines.h"
#include "Windows1252.h"
#include "route_import/LeitorLinhas.h"
#include "route_import/LeitorPathFind.h"
#include "route_import/LeitorRoadnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::route_import::test {
namespace {

using Linhas = std::vector<std::string_view>;

// Calls the line splitter and the PathFind and Roadnet line readers directly, without a database
// or an importer. PathFind lines are built in fixed columns by helper functions and then read back
// or damaged at known columns; Roadnet lines are written out with their semicolons. A line that
// does not convert must raise Error with the offending text. The readers take no separator as a
// parameter but follow the library's global setting, so the fixture holds that at the point during
// each test.
class LeitorRotasTest : public ::testing::Test {
protected:
    // As a member it is set before the test body runs and released when the fixture is destroyed,
    // even if an assertion ends the test early.
    DecimalSeparatorGuard separador{'.'}; // as while a route file is read
};

TEST_F(LeitorRotasTest, LinesEndAtCrLfLfOrCr) {
    struct Caso {
        const char* nome;
        std::string conteudo;
        // Holds views on string literals, which live for the whole program, so keeping them in the
        // table is valid.
        Linhas esperadas;
    } casos[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf and no final end", "a\nb", {"a", "b"}},
        {"lone cr", "a\rb\r", {"a", "b"}},
        {"empty lines kept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"empty file", "", {}},
        {"only a line end", "\r\n", {""}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // CR LF counts as one end, and an end at the close of the file adds no extra line. In
        // "a\r\n\r\n\nb\r\n" the first pair closes a, the second pair and the lone LF close one
        // empty line each, and the last pair closes b.
        EXPECT_EQ(separaLinhas(caso.conteudo), caso.esperadas);
    }
}

TEST_F(LeitorRotasTest, PathFindHeaderIsReadByPosition) {
    const std::string linha = cabecalhoPathFind("ABC-1234", 12, 1038.4, 112.5);
    // Ninety is the exact length the first-line check demands; with any other, the column
    // positions read below would mean nothing.
    ASSERT_EQ(linha.size(), 90u);
    EXPECT_TRUE(ehCabecalhoPathFind(linha));
    EXPECT_FALSE(ehPolylinePathFind(linha));
    // This function returns the reason for refusal, so an empty result means that the line is
    // accepted.
    EXPECT_FALSE(recusaPrimeiraLinhaPathFind(linha));
    const auto cabecalho = lerCabecalhoPathFind(linha);
    EXPECT_EQ(cabecalho.placa, "ABC-1234");
    EXPECT_EQ(cabecalho.quantidadeEntregas, 12);
    EXPECT_DOUBLE_EQ(cabecalho.distancia, 1038.4);
    EXPECT_DOUBLE_EQ(cabecalho.pedagio, 112.5);
}

TEST_F(LeitorRotasTest, FirstPathFindLineMustBeAHeaderOfNinetyCharacters) {
    const std::string valido = cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5);
    const std::string tamanho = "Não foi possível importar o arquivo!\nO arquivo selecionado não "
                                "é válido. Cabeçalho com tamanho diferente de 90";
    const std::string header = "Não foi possível importar o arquivo!\nO arquivo selecionado não "
                               "é um arquivo de retorno. Cabeçalho não inicia como HEADER";
    // The cases start from a valid header and change one thing each: its length, or the word at
    // its start. Replacing the first seven characters with seven others keeps the length at 90, so
    // the refusal there can only be about the word.
    struct Caso {
        const char* nome;
        std::string linha;
        std::string recusa;
    } casos[] = {
        {"89 characters", valido.substr(0, 89), tamanho},
        {"91 characters", valido + " ", tamanho},
        {"delivery of 90 characters", "DELIVER" + valido.substr(7), header},
        {"lower case", "header " + valido.substr(7), header},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // An accepted line would give "" here and fail the comparison, since no case expects an
        // empty refusal.
        EXPECT_EQ(recusaPrimeiraLinhaPathFind(caso.linha).value_or(""), caso.recusa);
    }
    // "HEADER" may stand anywhere in columns 1 to 7.
    EXPECT_FALSE(recusaPrimeiraLinhaPathFind(" HEADER" + valido.substr(7)));
}

TEST_F(LeitorRotasTest, PathFindDeliveryOfBothVersions) {
    const auto basica =
        lerEntregaPathFind(entregaPathFind("DEF 5678", 7, 104, 3018, "-23.5558", "-46.6596"));
    EXPECT_EQ(basica.placa, "DEF 5678");
    EXPECT_EQ(basica.ordemCarregamento, 7);
    EXPECT_EQ(basica.codigoCliente, 104);
    EXPECT_EQ(basica.pedido, 3018);
    // Coordinates stay text exactly as written and are not converted to numbers, so their digits
    // cannot change.
    EXPECT_EQ(basica.latitude, "-23.5558");
    EXPECT_EQ(basica.longitude, "-46.6596");

    const std::string linha =
        entregaPathFind14_6("R0001", "6650f1c2a9e4b7d3c8a1f0e2", "ABC-1234", 2, 102, 3002,
                            "Mercado Sé", "-23.5869", "-46.6094");
    // The é takes two bytes in UTF-8 but one in the file. Had the line been left in UTF-8 it would
    // have 126 bytes, and the coordinates after the name would be read one column off.
    ASSERT_EQ(linha.size(), 125u); // one byte per character in the file's code page
    const auto monitorada = lerEntregaPathFind14_6(linha);
    EXPECT_EQ(monitorada.rotaCodigo, "R0001");
    EXPECT_EQ(monitorada.rotaId, "6650f1c2a9e4b7d3c8a1f0e2");
    EXPECT_EQ(monitorada.placa, "ABC-1234");
    EXPECT_EQ(monitorada.ordemCarregamento, 2);
    EXPECT_EQ(monitorada.codigoCliente, 102);
    EXPECT_EQ(monitorada.pedido, 3002);
    EXPECT_EQ(monitorada.pontoInteresse, "Mercado Sé"); // back in UTF-8
    EXPECT_EQ(monitorada.latitude, "-23.5869");
    EXPECT_EQ(monitorada.longitude, "-46.6094");
}

TEST_F(LeitorRotasTest, PolylineIsEverythingFromColumnSeventeen) {
    const std::string linha = polylinePathFind("hbfnCnzh{GvAoBf@ wC ");
    EXPECT_TRUE(ehPolylinePathFind(linha));
    // Blanks inside the polyline and at its end are kept; unlike the other fields, this one is not
    // trimmed.
    EXPECT_EQ(lerPolylinePathFind(linha), "hbfnCnzh{GvAoBf@ wC ");
    // "POLY" anywhere makes a polyline line, even inside a delivery's field.
    EXPECT_TRUE(ehPolylinePathFind(entregaPathFind("ABC-1234", 1, 101, 3001, "POLY")));
    // A line that ends before column 17 gives an empty polyline instead of an error.
    EXPECT_EQ(lerPolylinePathFind("POLY"), "");
}

TEST_F(LeitorRotasTest, PathFindNumbersThatDoNotConvertEndTheImport) {
    const std::string valida = entregaPathFind("ABC-1234", 1, 101, 3001);
    // The cuts show the columns: the order number fills 44 to 58, replaced here by fifteen other
    // characters, and the loading order 17 to 19. Cutting the line at 40 leaves the order field
    // empty, which is refused like a blank one and not read as 0.
    struct Caso {
        const char* nome;
        std::string linha;
        const char* erro;
    } casos[] = {
        {"empty line", "", "'' não é um número válido"},
        {"blank line", std::string(90, ' '), "'' não é um número válido"},
        {"letters in the order", valida.substr(0, 43) + "      PEDIDO301" + valida.substr(58),
         "'PEDIDO301' não é um número válido"},
        {"decimal comma in the loading order", valida.substr(0, 16) + "1,5" + valida.substr(19),
         "'1,5' não é um número válido"},
        {"cut before the order", valida.substr(0, 40), "'' não é um número válido"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            (void)lerEntregaPathFind(caso.linha);
            // Without this a line that was read with no error would let the case pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const Error& erro) {
            // The message quotes the field after trimming: the blanks before PEDIDO301 are gone,
            // and a line of 90 blanks gives ''.
            EXPECT_STREQ(erro.what(), caso.erro);
        }
    }
    // A header cut short is refused the same way.
    EXPECT_THROW((void)lerCabecalhoPathFind("HEADER ABC-1234"), Error);
}

TEST_F(LeitorRotasTest, RoadnetLineFields) {
    // Blanks around the fields are dropped, and 85,3 converts although the separator in force is
    // the point, because the reader turns the comma into a point first.
    const auto linha = lerLinhaRoadnet(" GHI1J23 ; 85,3 ;2; 2024-02-29 ;5009; 17 ;extra;more");
    EXPECT_EQ(linha.placa, "GHI1J23");
    EXPECT_DOUBLE_EQ(linha.distancia, 85.3);
    EXPECT_EQ(linha.sequencia, 2);
    EXPECT_EQ(linha.data, DateTime::fromDate(2024, 2, 29));
    EXPECT_EQ(linha.pedido, 5009);
    EXPECT_EQ(linha.rota, 17);
    // The last field needs no trailing ";", and may have one.
    EXPECT_EQ(lerLinhaRoadnet("A;1;1;2024-1-2;5;6;").rota, 6);
    // An exact comparison works because 1.25 has an exact binary form; 85.3 above does not, hence
    // the tolerant check there.
    EXPECT_EQ(lerLinhaRoadnet("A;1.25;1;2024-1-2;5;6").distancia, 1.25);
}

TEST_F(LeitorRotasTest, RoadnetLinesThatEndTheImport) {
    // The quoted texts show how a date is split at its first two hyphens: 2024-02-01-5 leaves 01-5
    // as the day, 2024-02 leaves an empty day, and 30/01/2024 has no hyphen and is taken whole as
    // the year. In 1.085,3 the comma becomes a point, so the text refused is 1.085.3.
    struct Caso {
        const char* nome;
        std::string linha;
        const char* erro;
    } casos[] = {
        {"february 30", "GHI1J23;85,3;1;2024-02-30;5009;1", "'2024-02-30' não é uma data válida"},
        {"month 13", "GHI1J23;85,3;1;2024-13-01;5009;1", "'2024-13-01' não é uma data válida"},
        {"day first", "GHI1J23;85,3;1;30/01/2024;5009;1",
         "'30/01/2024' não é um número inteiro válido"},
        {"missing day", "GHI1J23;85,3;1;2024-02;5009;1", "'' não é um número inteiro válido"},
        {"four parts", "GHI1J23;85,3;1;2024-02-01-5;5009;1",
         "'01-5' não é um número inteiro válido"},
        {"title line", "Placa;Distancia;Sequencia;Data;Pedido;Rota",
         "'Distancia' não é um número válido"},
        {"empty line", "", "'' não é um número válido"},
        {"missing route number", "GHI1J23;85,3;1;2024-02-01;5009", "'' não é um número válido"},
        {"thousands separator", "GHI1J23;1.085,3;1;2024-02-01;5009;1",
         "'1.085.3' não é um número válido"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            (void)lerLinhaRoadnet(caso.linha);
            ADD_FAILURE() << "read";
        } catch (const Error& erro) {
            // These are the reader's own messages; the whole import reports such a line with its
            // number, the field and the expected form.
            EXPECT_STREQ(erro.what(), caso.erro);
        }
    }
}

TEST_F(LeitorRotasTest, NumbersFollowTheLibraryDecimalSeparator) {
    // Outside an import the separator is the comma, and a point does not convert.
    const DecimalSeparatorGuard virgula(',');
    // PathFind numbers are not adapted to the separator as Roadnet distances are, so a header read
    // outside the point setting fails instead of giving a wrong distance.
    EXPECT_THROW((void)lerCabecalhoPathFind(cabecalhoPathFind("ABC-1234", 2, 38.4, 12.5)), Error);
    EXPECT_EQ(campoNumero(" 38,4 ", formatSettings()), 38.4);
}

// Whole numbers (read without the general conversion) give what the framework's conversion
// gives, leading zeros and blanks included; other texts still go through it.
TEST_F(LeitorRotasTest, WholeNumbersReadAsTheFrameworkReadsThem) {
    const DecimalSeparatorGuard ponto('.');
    // The long values sit around the limits of a double: 9007199254740993 is 2^53 + 1, which has
    // no exact double, so both ways must round it alike. 12.5, -4 and +4 are not plain digits and
    // take the general conversion.
    for (const char* texto : {"0", "007", " 3001 ", "123456789012345", "1234567890123456",
                              "9007199254740993", "12.5", "-4", "+4"}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(campoNumero(texto, formatSettings()), strToFloat(Trim(texto), formatSettings()));
    }
    // Leading digits are not enough: 12a must be refused, not read as 12.
    EXPECT_THROW((void)campoNumero("12a", formatSettings()), Error);
    // A field of blanks is an error, not zero.
    EXPECT_THROW((void)campoNumero("   ", formatSettings()), Error);
}

} // namespace
} // namespace korva::route_import::test
