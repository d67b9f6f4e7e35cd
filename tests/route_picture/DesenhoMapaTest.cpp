// The picture of a fixture load: markers at the projected stop positions, the line's colour
// between them, the same scale on both axes with north up, the ring of a stop far off the
// planner's line, the depot, and pictures of loads that have nothing to place.
#include "route_picture/DesenhoMapa.h"
#include "MapaFixture.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>

namespace korva::route_picture::test {
namespace {

QColor cor(const QImage& imagem, const QPointF& ponto) {
    return imagem.pixelColor(ponto.toPoint());
}

// Three stops: A, B about 10 km east of A, C about 10 km north of B.
route_import::MapaRomaneio tresParadas(std::string polyline = {}) {
    return mapaDe({{"-23.5500", "-46.6500"}, {"-23.5500", "-46.5520"}, {"-23.4600", "-46.5520"}},
                  std::move(polyline));
}

TEST(DesenhoMapaTest, MarkersAtTheStopsAndTheLineBetweenThem) {
    const ImagemMapa desenho = desenhaMapa(tresParadas());
    ASSERT_EQ(desenho.imagem.size(), kTamanhoImagemMapa);
    ASSERT_EQ(desenho.posicoes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(desenho.posicoes[i]);
        EXPECT_TRUE(desenho.areaMapa.contains(*desenho.posicoes[i]));
        // Inside the marker, above and below its number.
        EXPECT_EQ(cor(desenho.imagem, *desenho.posicoes[i] + QPointF(0, 7)), kCorParada) << i;
        EXPECT_EQ(cor(desenho.imagem, *desenho.posicoes[i] - QPointF(0, 7)), kCorParada) << i;
    }
    const QPointF a = *desenho.posicoes[0], b = *desenho.posicoes[1], c = *desenho.posicoes[2];
    EXPECT_EQ(cor(desenho.imagem, (a + b) / 2), kCorLinha);
    EXPECT_EQ(cor(desenho.imagem, (b + c) / 2), kCorLinha);
    EXPECT_EQ(cor(desenho.imagem, (a + c) / 2), kCorFundoMapa) << "no leg from A straight to C";
    // North up, east right, and one scale on both axes: 10.0 km east and 10.0 km north are
    // equally long.
    EXPECT_NEAR(b.y(), a.y(), 0.5);
    EXPECT_GT(b.x(), a.x());
    EXPECT_NEAR(c.x(), b.x(), 0.5);
    EXPECT_LT(c.y(), b.y());
    const double leste = distanciaKm({-23.55, -46.65}, {-23.55, -46.552});
    const double norte = distanciaKm({-23.55, -46.552}, {-23.46, -46.552});
    EXPECT_NEAR(QLineF(a, b).length() / leste, QLineF(b, c).length() / norte, 0.01 * 60);
    // The picture is fitted: the longer side fills most of the map.
    EXPECT_GT(std::max(QLineF(a, b).length(), QLineF(b, c).length()),
              0.6 * std::min(desenho.areaMapa.width(), desenho.areaMapa.height()));
}

TEST(DesenhoMapaTest, AStopFarOffThePlannersLineIsRinged) {
    // The planner's line runs from A to B; C lies 10 km north of its end.
    const auto polyline = route_import::codificaPolyline({{-23.55, -46.65}, {-23.55, -46.552}});
    const ImagemMapa desenho = desenhaMapa(tresParadas(polyline));
    ASSERT_TRUE(desenho.analise.linhaDoRoteirizador);
    const QPointF a = *desenho.posicoes[0], b = *desenho.posicoes[1], c = *desenho.posicoes[2];
    EXPECT_EQ(cor(desenho.imagem, (a + b) / 2), kCorLinha);
    EXPECT_EQ(cor(desenho.imagem, (b + c) / 2), kCorFundoMapa) << "no leg is drawn to C";
    EXPECT_EQ(cor(desenho.imagem, c + QPointF(15, 0)), kCorLongeDaLinha);
    EXPECT_EQ(cor(desenho.imagem, c - QPointF(15, 0)), kCorLongeDaLinha);
    EXPECT_NE(cor(desenho.imagem, b + QPointF(15, 0)), kCorLongeDaLinha);
}

TEST(DesenhoMapaTest, TheDepotIsDrawnAndFitted) {
    auto mapa = tresParadas();
    mapa.deposito = route_import::DepositoMapa{"Korva São Paulo", "-23.6000", "-46.7000"};
    const ImagemMapa desenho = desenhaMapa(mapa);
    ASSERT_TRUE(desenho.deposito);
    EXPECT_TRUE(desenho.areaMapa.contains(*desenho.deposito));
    EXPECT_EQ(cor(desenho.imagem, *desenho.deposito), kCorDeposito);
    // South-west of A.
    EXPECT_LT(desenho.deposito->x(), desenho.posicoes[0]->x());
    EXPECT_GT(desenho.deposito->y(), desenho.posicoes[0]->y());
}

TEST(DesenhoMapaTest, StopsWithoutPlaceAreNotDrawnAndTheRestIs) {
    // The second stop swapped (in the Atlantic), the third without coordinates.
    const ImagemMapa desenho = desenhaMapa(mapaDe(
        {{"-23.5500", "-46.6500"}, {"-46.5520", "-23.5500"}, {"", ""}, {"-23.46", "-46.55"}}));
    ASSERT_EQ(desenho.posicoes.size(), 4u);
    EXPECT_TRUE(desenho.posicoes[0]);
    EXPECT_FALSE(desenho.posicoes[1]);
    EXPECT_FALSE(desenho.posicoes[2]);
    ASSERT_TRUE(desenho.posicoes[3]);
    // The leg joins the placed stops 1 and 4, which keep their loading-order numbers.
    EXPECT_EQ(cor(desenho.imagem, (*desenho.posicoes[0] + *desenho.posicoes[3]) / 2), kCorLinha);
    EXPECT_EQ(desenho.analise.paradas[3].numero, 4);
    EXPECT_EQ(desenho.analise.notas.size(), 2u);
}

TEST(DesenhoMapaTest, LoadsWithNothingToPlaceStillGiveAPicture) {
    for (const auto& mapa : {mapaDe({}), mapaDe({{"", ""}}), mapaDe({{"-23.55", "-46.65"}}),
                             mapaDe({{"-23.55", "-46.65"}, {"-23.55", "-46.65"}})}) {
        const ImagemMapa desenho = desenhaMapa(mapa, QSize(400, 300));
        EXPECT_EQ(desenho.imagem.size(), QSize(400, 300));
        for (const auto& posicao : desenho.posicoes) {
            if (posicao) {
                EXPECT_TRUE(desenho.areaMapa.contains(*posicao));
            }
        }
    }
    // A tiny window still gets a picture of the smallest size.
    EXPECT_EQ(desenhaMapa(mapaDe({}), QSize(10, 10)).imagem.size(), QSize(320, 240));
}

TEST(DesenhoMapaTest, TheProjectionIsEquirectangularAroundTheCentre) {
    const QRectF area(0, 0, 400, 200);
    // 2° of longitude near the equator against 1° of latitude: the width decides.
    const ProjecaoMapa projecao({{0, -1}, {1, 1}}, area);
    const QPointF oeste = projecao.ponto({0, -1});
    const QPointF leste = projecao.ponto({1, 1});
    EXPECT_NEAR(oeste.x(), 0, 0.01);
    EXPECT_NEAR(leste.x(), 400, 0.01);
    EXPECT_NEAR(oeste.y() - leste.y(), 200, 0.1);
    EXPECT_NEAR(projecao.ponto({0.5, 0}).x(), 200, 1e-6);
    EXPECT_NEAR(projecao.ponto({0.5, 0}).y(), 100, 1e-6);
    // At 60° S a degree of longitude is half as long as one of latitude.
    const ProjecaoMapa sul({{-60.5, -1}, {-59.5, 1}}, QRectF(0, 0, 1000, 1000));
    EXPECT_NEAR(2 * (sul.ponto({-60, 1}).x() - sul.ponto({-60, 0}).x()),
                sul.ponto({-60, 0}).y() - sul.ponto({-59, 0}).y(), 1);
}

} // namespace
} // namespace korva::route_picture::test
