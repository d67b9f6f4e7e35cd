// What the picture of a load is drawn from: the demo returns' loads read from the database
// (stops in the list's loading order, the delivery place's coordinates before the client's, the
// stored polyline and distance, the company's depot), and the return preview keeping it after
// its run was rolled back.
#include "DetalhesFixture.h"

#include "FormatSettings.h"
#include "ProgressSink.h"
#include "route_import/ImportacaoPathFindRotas.h"
#include "route_import/MapaRomaneio.h"
#include "route_import/RoteirizadosDetalhes.h"

#include <cstdio>
#include <fstream>

namespace korva::route_import::test {
namespace {

using Lines = std::vector<std::string>;

Lines paradas(const MapaRomaneio& mapa) {
    Lines linhas;
    for (const auto& parada : mapa.paradas)
        linhas.push_back(std::to_string(static_cast<long long>(parada.pedido)) + " " +
                         parada.cliente + " " + parada.latitude + " " + parada.longitude);
    return linhas;
}

class MapaRomaneioTest : public DetalhesFixture {};

TEST_F(MapaRomaneioTest, ALoadOfAStoredReturnWithItsPolylineDistanceAndDepot) {
    RoteirizadosDetalhes detalhes(database);
    detalhes.abrir(1);
    const MapaRomaneio mapa = detalhes.mapaDoRomaneio(301);
    EXPECT_EQ(mapa.romaneio, 301);
    EXPECT_EQ(mapa.titulo, "Romaneio 301 – ABC-1234");
    EXPECT_EQ(paradas(mapa), (Lines{"3017 José Carlos Pereira -23.1864 -46.8842",
                                    "3016 Supermercado Bom Preço Ltda -23.5891 -46.6346"}));
    EXPECT_EQ(mapa.polyline, "hbfnCnzh{GvAoBf@wCbBiEtA}CjA_D");
    EXPECT_EQ(mapa.distanciaRoteirizador, 38.4);
    ASSERT_TRUE(mapa.deposito);
    EXPECT_EQ(mapa.deposito->nome, "Korva São Paulo");
    EXPECT_EQ(mapa.deposito->latitude, "-23.5225");
    EXPECT_EQ(mapa.deposito->longitude, "-46.6911");

    const MapaRomaneio outro = detalhes.mapaDoRomaneio(302);
    EXPECT_EQ(paradas(outro), (Lines{"3018 Restaurante Sabor Mineiro Ltda -23.5558 -46.6596"}));
    EXPECT_EQ(outro.polyline, "");
    EXPECT_EQ(outro.distanciaRoteirizador, 22.7);
}

TEST_F(MapaRomaneioTest, TheDeliveryPlaceComesBeforeTheClientAndMissingDataStaysEmpty) {
    // Order 3019 goes to the bakery's second address (delivery place 1021).
    RoteirizadosDetalhes detalhes(database);
    detalhes.abrir(2);
    EXPECT_EQ(paradas(detalhes.mapaDoRomaneio(303)),
              (Lines{"3019 Padaria São João Ltda -23.5869 -46.6094"}));
    // A delivery place without coordinates: the client's; a client without them: nothing.
    rawExec("UPDATE \"KORVA_FIN.LOCAL_ENTREGA\" SET LATITUDE = NULL WHERE "
            "SEQUENCIAL_LOCAL_ENTREGA = 1021");
    detalhes.abrir(2);
    EXPECT_EQ(paradas(detalhes.mapaDoRomaneio(303)),
              (Lines{"3019 Padaria São João Ltda -23.6167 -46.6393"}));
    rawExec("UPDATE \"KORVA_FIN.CLIENTE\" SET LATITUDE = NULL, LONGITUDE = NULL WHERE "
            "CODIGO_CLIENTE = 102");
    // The company without its own registration as a client: no depot.
    rawExec("UPDATE \"KORVA_FIN.CLIENTE\" SET CGC = NULL WHERE CODIGO_CLIENTE = 903");
    detalhes.abrir(2);
    const MapaRomaneio mapa = detalhes.mapaDoRomaneio(303);
    EXPECT_EQ(paradas(mapa), (Lines{"3019 Padaria São João Ltda  "}));
    EXPECT_FALSE(mapa.deposito);
}

TEST_F(MapaRomaneioTest, TheStopsFollowTheListAfterCrossDocking) {
    RoteirizadosDetalhes detalhes(database);
    detalhes.abrir(1);
    detalhes.marcarCrossDocking(301); // loading order = delivery order: 3016 first
    EXPECT_EQ(paradas(detalhes.mapaDoRomaneio(301)).at(0),
              "3016 Supermercado Bom Preço Ltda -23.5891 -46.6346");
}

TEST_F(MapaRomaneioTest, ThePreviewKeepsWhatItsRolledBackRunBuilt) {
    const std::string arquivo = demo.dir().file("rotas.txt");
    {
        std::ofstream saida(arquivo, std::ios::binary);
        char linha[256];
        std::snprintf(linha, sizeof linha, "%-7s%-8s%9s%02d%49s%8.2f%7.2f\r\n", "HEADER",
                      "ABC-1234", "", 2, "", 41.5, 0.0);
        saida << linha;
        std::snprintf(linha, sizeof linha, "%7s%-8s %3d%15d%9s%15d%3s%-10s %-10s\r\n", "",
                      "ABC-1234", 1, 101, "", 3001, "", "-23.5000", "-46.6000");
        saida << linha;
        std::snprintf(linha, sizeof linha, "%7s%-8s %3d%15d%9s%15d%3s%-10s %-10s\r\n", "",
                      "ABC-1234", 2, 102, "", 3002, "", "-23.5869", "-46.6094");
        saida << linha;
        saida << "POLYLINE        _p~iF~ps|U_ulLnnqC_mqNvxq`@\r\n";
    }
    NullProgress progress;
    ImportacaoPathFindRotas importador(database, progress);
    importador.defineModoPrevia(true);
    ASSERT_GT(importador.processaRetorno(arquivo, 3), 0);
    const auto& previa = importador.previa();
    ASSERT_EQ(previa.qryRomaneios.recordCount(), 1);
    const MapaRomaneio mapa = previa.mapaDoRomaneio(0);
    EXPECT_EQ(rawColumn("SELECT COUNT(*) FROM \"KORVA_VEN.ROMANEIO\" WHERE "
                        "POLYLINE_ROTEIRIZADOR LIKE '_p~iF%'"),
              Lines{"0"})
        << "nothing of the preview stays in the database";
    EXPECT_EQ(mapa.titulo, "Rota 1 – ABC-1234");
    EXPECT_EQ(mapa.polyline, "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    EXPECT_EQ(mapa.distanciaRoteirizador, 41.5);
    // The company takes the planner's coordinates into its clients: the picture shows those
    // the import would store, and the database keeps its own.
    EXPECT_EQ(paradas(mapa), (Lines{"3001 Supermercado Bom Preço Ltda -23.5000 -46.6000",
                                    "3002 Padaria São João Ltda -23.5869 -46.6094"}));
    EXPECT_EQ(rawColumn("SELECT LATITUDE FROM \"KORVA_FIN.CLIENTE\" WHERE CODIGO_CLIENTE = 101"),
              Lines{"-23.5891"});
    ASSERT_TRUE(mapa.deposito);
}

} // namespace
} // namespace korva::route_import::test
