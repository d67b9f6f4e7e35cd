// The loads and orders of a return (the master and detail lists of the details window).
#include "DetalhesFixture.h"

#include "Errors.h"
#include "route_import/RoteirizadosDetalhes.h"

namespace korva::route_import::test {
namespace {

using Lines = std::vector<std::string>;

// Opens returns with abrir and compares the two lists it fills, loads and orders, with the demo
// rows.
class DetalhesRoteirizadosTest : public DetalhesFixture {
protected:
    // Walks the query from its first row and leaves it at the end, so position it again before
    // reading a single field. Null becomes "NULL", the same text rawColumn gives.
    static Lines column(db::Query& query, const std::string& field) {
        Lines values;
        for (query.first(); !query.eof(); query.next())
            values.push_back(
                query.fieldByName(field).isNull() ? "NULL" : query.fieldByName(field).asString());
        return values;
    }
    RoteirizadosDetalhes detalhes{database};
};

TEST_F(DetalhesRoteirizadosTest, ListsTheLoadsWithTheirVehicleAndTheOrdersInLoadingOrder) {
    detalhes.abrir(1);
    auto& loads = detalhes.qryRomaneios;
    EXPECT_EQ(column(loads, "SEQUENCIAL_ROMANEIO"), (Lines{"301", "302"}));
    EXPECT_EQ(column(loads, "NUMERO_PLACA"), (Lines{"ABC-1234", "DEF 5678"}));
    EXPECT_EQ(column(loads, "CROSS_DOCKING"), (Lines{"0", "0"}));
    // Load 302 has lots picked: it counts as started.
    EXPECT_FALSE(detalhes.carregamentoIniciado(0));
    EXPECT_TRUE(detalhes.carregamentoIniciado(1));

    auto& orders = detalhes.qryPedidos;
    // Orders are sorted by load and then by loading order: 3017 and 3016 are 1 and 2 of load 301,
    // and the count starts again with 3018 in load 302.
    EXPECT_EQ(column(orders, "SEQUENCIAL_PEDIDO"), (Lines{"3017", "3016", "3018"}));
    EXPECT_EQ(column(orders, "ORDEM_CARREGAMENTO"), (Lines{"1", "2", "1"}));
    EXPECT_EQ(column(orders, "SEQUENCIAL_ROMANEIO"), (Lines{"301", "301", "302"}));
    // Only the presence of these columns is checked, not their values.
    for (const auto* field : {"DATA_EMISSAO", "RAZAO_SOCIAL", "VALOR", "ID_INTEGRACAO_RAVEX"})
        EXPECT_TRUE(orders.findField(field)) << field;
}

TEST_F(DetalhesRoteirizadosTest, ShowsTheVehicleOwnerModelAndRavexIds) {
    detalhes.abrir(5); // the Ravex return of company 4
    auto& loads = detalhes.qryRomaneios;
    ASSERT_EQ(loads.recordCount(), 1);
    // The expected text comes from the tables through plain SQLite. Both joins are outer and a
    // Null description becomes an empty string, so a vehicle without model or owner would still
    // give a row to compare.
    const auto expected = rawColumn(
        "SELECT E.NUMERO_PLACA || '|' || IFNULL(M.DESCRICAO, '') || '|' || IFNULL(P.DESCRICAO, '')"
        " FROM KORVA_FRO.EQUIPAMENTO E LEFT JOIN KORVA_FRO.MODELO M ON M.CODIGO_MODELO ="
        " E.CODIGO_MODELO LEFT JOIN KORVA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO ="
        " E.CODIGO_PROPRIETARIO WHERE E.CODIGO_EQUIPAMENTO = 101");
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(loads.fieldByName("NUMERO_PLACA").asString() + "|" +
                  loads.fieldByName("MODELO").asString() + "|" +
                  loads.fieldByName("PROPRIETARIO").asString(),
              expected[0]);
    EXPECT_EQ(loads.fieldByName("ID_INTEGRACAO_RAVEX").asString(), "66120");
    EXPECT_EQ(loads.fieldByName("HORA_SAIDA").asString(), "07:30");
    EXPECT_EQ(column(detalhes.qryPedidos, "SEQUENCIAL_PEDIDO"), (Lines{"4005", "4006"}));
}

// The lists follow the load an order is in now. Order 3019 came from load 303, but after the move
// return 2 shows 302 alone, at row 0, and 303 is no longer found.
TEST_F(DetalhesRoteirizadosTest, OrdersMovedToAnotherLoadShowThatLoad) {
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 302, ORDEM_CARREGAMENTO = 2 "
            "WHERE SEQUENCIAL_PEDIDO = 3019");
    detalhes.abrir(2);
    EXPECT_EQ(column(detalhes.qryRomaneios, "SEQUENCIAL_ROMANEIO"), Lines{"302"});
    EXPECT_EQ(column(detalhes.qryPedidos, "SEQUENCIAL_ROMANEIO"), Lines{"302"});
    EXPECT_EQ(detalhes.linhaDoRomaneio(302), 0);
    EXPECT_EQ(detalhes.linhaDoRomaneio(303), -1);
}

TEST_F(DetalhesRoteirizadosTest, AnUnknownReturnHasNoLoadsAndNoOrders) {
    detalhes.abrir(999);
    EXPECT_EQ(detalhes.qryRomaneios.recordCount(), 0);
    EXPECT_EQ(detalhes.qryPedidos.recordCount(), 0);
    // With no loads listed, row 0 does not exist, and the change raises an error instead of being
    // ignored.
    EXPECT_THROW(detalhes.alterarCrossDocking(0, 1), Error);
}

} // namespace
} // namespace korva::route_import::test
