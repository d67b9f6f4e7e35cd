// The judgement of a load's data before it is drawn: each kind of wrong coordinate is listed
// with its reason and never placed, the planner's line or straight legs, its length, stops far
// off the line, the depot, and the notes on a bad polyline and a load of one stop.
#include "route_picture/AnaliseMapa.h"
#include "MapaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korva::route_picture::test {
namespace {

using Lines = std::vector<std::string>;

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool temNota(const AnaliseMapa& analise, const std::string& inicio) {
    return std::any_of(analise.notas.begin(), analise.notas.end(),
                       [&](const std::string& nota) { return nota.rfind(inicio, 0) == 0; });
}

// One row of the table below, with the coordinates as text, just as the analysis receives them.
// The nome becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct CasoCoordenada {
    const char* nome;
    std::string latitude;
    std::string longitude;
    std::string problema; // empty: placed
};

class CoordenadaTest : public ::testing::TestWithParam<CasoCoordenada> {};

// The judged stop sits between two good ones, so the line's size tells whether it was placed:
// three points with it, two without. A rejected stop stays in paradas with its number, its reason
// and an empty ponto.
TEST_P(CoordenadaTest, IsPlacedOrListedWithItsReason) {
    const auto& caso = GetParam();
    // The second stop is the one judged; the others are sound São Paulo addresses.
    const auto analise = analisaMapa(mapaDe(
        {{"-23.5505", "-46.6333"}, {caso.latitude, caso.longitude}, {"-23.5600", "-46.6500"}}));
    const auto& parada = analise.paradas.at(1);
    EXPECT_EQ(parada.numero, 2);
    EXPECT_EQ(parada.problema, caso.problema);
    EXPECT_EQ(parada.ponto.has_value(), caso.problema.empty());
    if (caso.problema.empty()) {
        EXPECT_EQ(analise.linha.size(), 3u) << "straight legs through every placed stop";
    } else {
        EXPECT_EQ(analise.linha.size(), 2u) << "the legs skip the stop not placed";
        // Only the start is compared, because the note goes on with a full stop after the reason.
        EXPECT_TRUE(temNota(analise, "Parada 2 (pedido 2) fora do mapa: " + caso.problema));
    }
}

// One missing half is enough for "sem coordenadas", and "0.000" counts as zero and is written back
// as 0. A swap is reported when the point falls outside Brazil but its exchanged values fall
// inside: -46.6094; -23.5870 exchanged is a São Paulo address. Being abroad is not an error in
// itself: 38.7223; -9.1393 is placed, as exchanging it does not lead to Brazil either. A latitude
// of 123.5 exceeds 90 and is out of range.
INSTANTIATE_TEST_SUITE_P(
    Casos, CoordenadaTest,
    ::testing::Values(
        CasoCoordenada{"Sound", "-23.5870", "-46.6094", ""},
        CasoCoordenada{"DecimalCommaAndBlanks", " -23,5870 ", "-46,6094", ""},
        CasoCoordenada{"Missing", "", "-46.6094", "sem coordenadas"},
        CasoCoordenada{"Blank", "   ", "  ", "sem coordenadas"},
        CasoCoordenada{"ZeroZero", "0", "0.000", "sem coordenadas (0; 0)"},
        CasoCoordenada{"Unreadable", "-23.58.70", "W46", "coordenadas ilegíveis (-23.58.70; W46)"},
        // A Brazilian client with latitude and longitude swapped lands in the Atlantic.
        CasoCoordenada{"SwappedInTheAtlantic", "-46.6094", "-23.5870",
                       "latitude e longitude trocadas? (-46.6094; -23.5870) cairia fora do "
                       "Brasil"},
        // Swapped in the far west (Acre): the point would be in Antarctica.
        CasoCoordenada{"SwappedFarSouth", "-67.8243", "-9.9754",
                       "latitude e longitude trocadas? (-67.8243; -9.9754) cairia fora do "
                       "Brasil"},
        CasoCoordenada{"OutOfRange", "123.5", "-46.6", "coordenadas fora da faixa (123.5; -46.6)"},
        CasoCoordenada{"AbroadButSound", "38.7223", "-9.1393", ""}),
    [](const ::testing::TestParamInfo<CasoCoordenada>& info) { return info.param.nome; });

// Without a polyline the line is made of the stops themselves, in the order given.
TEST(AnaliseMapaTest, StraightLegsInLoadingOrderWithTheirLength) {
    const auto analise = analisaMapa(
        mapaDe({{"-23.5500", "-46.6500"}, {"-23.5500", "-46.5500"}, {"-23.4600", "-46.5500"}}));
    EXPECT_FALSE(analise.linhaDoRoteirizador);
    ASSERT_EQ(analise.linha.size(), 3u);
    EXPECT_EQ(analise.linha[2], (PontoGeo{-23.46, -46.55}));
    // 0.1° of longitude at 23.55° S and 0.09° of latitude.
    EXPECT_NEAR(analise.distanciaLinhaKm, 10.19 + 10.01, 0.02);
    // The planner's own distance comes with the load and is kept apart from the measured length,
    // here about 20.2 km; the difference gives no note.
    EXPECT_EQ(analise.distanciaRoteirizadorKm, 38.4);
    EXPECT_TRUE(analise.notas.empty());
}

// With a readable polyline the line follows the planner and each stop is measured against it. At
// about 111.2 km per degree of latitude, the second stop is 0.003° or 0.33 km off, and the third
// 0.09° or 10.0 km north of the line's end.
TEST(AnaliseMapaTest, ThePlannersLineAndTheStopsFarFromIt) {
    // The line runs along the first two stops; the third lies about 10 km north of it.
    const auto polyline = route_import::codificaPolyline(
        {{-23.5500, -46.6500}, {-23.5500, -46.6000}, {-23.5500, -46.5500}});
    const auto analise = analisaMapa(mapaDe(
        {{"-23.5500", "-46.6500"}, {"-23.5530", "-46.6000"}, {"-23.4600", "-46.5500"}}, polyline));
    EXPECT_TRUE(analise.linhaDoRoteirizador);
    // These are the polyline's points, not the stops, which also happen to be three;
    // linhaDoRoteirizador tells the two cases apart.
    EXPECT_EQ(analise.linha.size(), 3u);
    EXPECT_FALSE(analise.paradas[0].longeDaLinha);
    EXPECT_NEAR(*analise.paradas[1].distanciaDaLinhaKm, 0.33, 0.01);
    EXPECT_FALSE(analise.paradas[1].longeDaLinha) << "a few hundred metres off is normal";
    EXPECT_TRUE(analise.paradas[2].longeDaLinha);
    EXPECT_NEAR(*analise.paradas[2].distanciaDaLinhaKm, 10.0, 0.05);
    // Only the stop marked longeDaLinha gives a note, with its distance rounded to one decimal.
    EXPECT_EQ(analise.notas, (Lines{"Parada 3 (pedido 3) a 10,0 km da linha do roteirizador."}));
}

// A polyline that breaks off is dropped whole: the two points of the line are the two stops, and
// the note tells the user why straight legs are shown.
TEST(AnaliseMapaTest, AnUndecodablePolylineIsSaidAndTheLegsAreDrawn) {
    const auto analise =
        analisaMapa(mapaDe({{"-23.5500", "-46.6500"}, {"-23.5500", "-46.5500"}}, "_p~iF~ps|U_ulL"));
    EXPECT_FALSE(analise.linhaDoRoteirizador);
    EXPECT_EQ(analise.linha.size(), 2u);
    EXPECT_EQ(analise.notas, (Lines{"Polyline com latitude sem longitude no fim: o trajeto é "
                                    "desenhado em linhas retas entre as paradas."}));
}

// The whole list is compared each time, so an extra note would fail too. A load without orders
// gets its own note and not the one about missing valid coordinates.
TEST(AnaliseMapaTest, OneStopNoStopsAndNoCoordinatesAreSaid) {
    EXPECT_EQ(analisaMapa(mapaDe({{"-23.55", "-46.65"}})).notas,
              (Lines{"Romaneio com uma só parada."}));
    EXPECT_EQ(analisaMapa(mapaDe({})).notas, (Lines{"Romaneio sem pedidos."}));
    // Notes on single stops come first, in loading order, and the summary that nothing could be
    // placed comes last.
    EXPECT_EQ(analisaMapa(mapaDe({{"", ""}, {"0", "0"}})).notas,
              (Lines{"Parada 1 (pedido 1) fora do mapa: sem coordenadas.",
                     "Parada 2 (pedido 2) fora do mapa: sem coordenadas (0; 0).",
                     "Nenhuma parada com coordenadas válidas."}));
}

// The depot goes through the same swap check as the stops, but its note names it instead of giving
// a stop number.
TEST(AnaliseMapaTest, TheDepotIsPlacedWhenItsCoordinatesAreSound) {
    auto mapa = mapaDe({{"-23.55", "-46.65"}, {"-23.56", "-46.66"}});
    mapa.deposito = route_import::DepositoMapa{"Korva São Paulo", "-23.5225", "-46.6911"};
    auto analise = analisaMapa(mapa);
    EXPECT_EQ(analise.deposito, (PontoGeo{-23.5225, -46.6911}));
    EXPECT_EQ(analise.nomeDeposito, "Korva São Paulo");
    EXPECT_TRUE(analise.notas.empty());
    // The same values exchanged: the second analysis must lose the point, while the two stops
    // still give no note.
    mapa.deposito->latitude = "-46.6911";
    mapa.deposito->longitude = "-23.5225";
    analise = analisaMapa(mapa);
    EXPECT_FALSE(analise.deposito);
    EXPECT_EQ(analise.notas, (Lines{"Depósito Korva São Paulo não desenhado: latitude e longitude "
                                    "trocadas? (-46.6911; -23.5225) cairia fora do Brasil."}));
}

TEST(AnaliseMapaTest, NumbersAreWrittenAsTheSystemWritesThem) {
    EXPECT_EQ(numeroTexto(38.4, 2), "38,40");
    EXPECT_EQ(numeroTexto(1234.56, 1), "1.234,6");
    EXPECT_EQ(numeroTexto(-1234567, 0), "-1.234.567");
    EXPECT_EQ(numeroTexto(0.26, 1), "0,3");
}

} // namespace
} // namespace korva::route_picture::test
