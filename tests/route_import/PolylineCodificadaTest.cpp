// The encoded polyline of the planners' returns: the format's published example, the demo's
// PathFind line, the way back, and texts that are no polyline (said, never thrown).
#include "route_import/PolylineCodificada.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korva::route_import {
namespace {

// The size is asserted first because a failed ASSERT leaves this helper, which keeps the loop from
// indexing past a shorter result. It does not end the calling test, which goes on after the call.
void esperaPontos(const std::vector<PontoGeo>& obtidos, const std::vector<PontoGeo>& esperados) {
    ASSERT_EQ(obtidos.size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_NEAR(obtidos[i].latitude, esperados[i].latitude, 1e-9) << "point " << i;
        EXPECT_NEAR(obtidos[i].longitude, esperados[i].longitude, 1e-9) << "point " << i;
    }
}

TEST(PolylineCodificadaTest, DecodesTheFormatsReferenceExample) {
    const auto linha = decodificaPolyline("_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(linha.erro, "");
    // Points after the first are stored as differences from the one before, so the second and
    // third also prove that the decoder adds them up.
    esperaPontos(linha.pontos, {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}});
}

TEST(PolylineCodificadaTest, DecodesTheDemoPathFindLine) {
    // The POLYLINE line of the demo's morning PathFind file (load 301), with the blanks the
    // fixed-width line leaves after it.
    const auto linha = decodificaPolyline("hbfnCnzh{GvAoBf@wCbBiEtA}CjA_D  \r\n");
    // The trailing blanks and the line end must be dropped before decoding, or they would be
    // reported as invalid characters.
    EXPECT_EQ(linha.erro, "");
    esperaPontos(linha.pontos, {{-23.46549, -46.58104},
                                {-23.46593, -46.58048},
                                {-23.46613, -46.57972},
                                {-23.46663, -46.57871},
                                {-23.46706, -46.57792},
                                {-23.46744, -46.57712}});
}

TEST(PolylineCodificadaTest, EncodingAndDecodingGiveThePointsBack) {
    std::vector<PontoGeo> pontos;
    for (int i = 0; i < 500; ++i)
        pontos.push_back({-23.5 + 0.01 * std::sin(i * 0.1), -46.6 + 0.00731 * i});
    // A jump from the curve to almost the south pole and the date line, then back to zero: large
    // differences of both signs, next to the small steps of the 500 points before.
    pontos.push_back({-89.99999, 179.99999});
    pontos.push_back({0, 0});
    const auto linha = decodificaPolyline(codificaPolyline(pontos));
    EXPECT_EQ(linha.erro, "");
    ASSERT_EQ(linha.pontos.size(), pontos.size());
    for (std::size_t i = 0; i < pontos.size(); ++i) {
        // The format keeps five decimals, so half a unit of the fifth is the largest rounding
        // error. Holding it up to the last of 502 points shows that the error does not build up,
        // as it would if differences of unrounded values were rounded one by one.
        EXPECT_NEAR(linha.pontos[i].latitude, pontos[i].latitude, 0.5e-5);
        EXPECT_NEAR(linha.pontos[i].longitude, pontos[i].longitude, 0.5e-5);
    }
    // The round trip would also pass if encoder and decoder shared the same mistake; the known
    // text pins the encoder on its own.
    EXPECT_EQ(codificaPolyline({{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}}),
              "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
}

// The name becomes part of the test's name, so it may hold letters, digits and underscores but no
// blanks. pontosAntes is the number of complete points read before the fault, which stay in the
// result beside the error.
struct CasoInvalido {
    const char* nome;
    std::string texto;
    std::string erroComeca;
    std::size_t pontosAntes;
};

class PolylineInvalidaTest : public ::testing::TestWithParam<CasoInvalido> {};

TEST_P(PolylineInvalidaTest, IsSaidNotThrown) {
    const auto& caso = GetParam();
    PolylineDecodificada linha;
    ASSERT_NO_THROW(linha = decodificaPolyline(caso.texto));
    EXPECT_EQ(linha.erro.rfind(caso.erroComeca, 0), 0u) << linha.erro;
    EXPECT_EQ(linha.pontos.size(), caso.pontosAntes);
}

// The last case matters to callers: text from another field can begin with legal characters and
// yield a point before the fault, so having points does not mean that the line is valid. A value
// cut short in the first longitude gives 0 points, since a point counts once both its coordinates
// are read.
INSTANTIATE_TEST_SUITE_P(
    Casos, PolylineInvalidaTest,
    ::testing::Values(
        CasoInvalido{"CharacterOutsideTheAlphabet", "_p~iF~ps|U_ulL nqC",
                     "Polyline com caractere inválido", 1},
        CasoInvalido{"CutInsideAValue", "_p~iF~ps|", "Polyline cortada no meio de um valor", 0},
        CasoInvalido{"LatitudeWithoutLongitude", "_p~iF~ps|U_ulL",
                     "Polyline com latitude sem longitude", 1},
        CasoInvalido{"PointOutsideTheGlobe", codificaPolyline({{10, 10}}) + "_qxeO?",
                     "Polyline com ponto fora do globo", 1},
        CasoInvalido{"EndlessValue", std::string(40, '~'), "Polyline com valor longo demais", 0},
        CasoInvalido{"TextOfAnotherField", "ABC-1234;38,4", "Polyline com caractere inválido", 1}),
    [](const ::testing::TestParamInfo<CasoInvalido>& info) { return info.param.nome; });

TEST(PolylineCodificadaTest, AnEmptyTextIsAnEmptyLine) {
    const auto linha = decodificaPolyline("   ");
    // A blank text is no error, so a return without a polyline can be told from one with a broken
    // polyline.
    EXPECT_EQ(linha.erro, "");
    EXPECT_TRUE(linha.pontos.empty());
}

} // namespace
} // namespace korva::route_import
