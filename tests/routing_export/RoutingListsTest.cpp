// The routing window's lists against the demo data (one company per layout) and against rows of
// the test's own for the item formulas and the address choice.
#include "RoutingFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace korva::routing_export {
namespace {

class RoutingListsTest : public test::RoutingFixture {
protected:
    static std::vector<std::int64_t> column(db::Query& query, const std::string& field) {
        return integers(query, field);
    }
    // Moves the cursor to the order as well as reporting whether it is there. The tests wrap it in
    // ASSERT_TRUE, because after a miss the field checks that follow would not be reading the
    // intended row.
    static bool locateOrder(db::Query& query, std::int64_t order) {
        return query.locate("SEQUENCIAL_PEDIDO", Variant(order));
    }
};

using Orders = std::vector<std::int64_t>;

// The vectors are compared element by element, so the order of the rows counts too: each list has
// to come back by ascending order number.
TEST_F(RoutingListsTest, EachCompanyListsItsOrdersByTheDateItsParametersChoose) {
    // Company: 1 invoicing date, 2-4 and 9 issue date, 5 delivery date. Orders issued today
    // (09:00) lie after the period's last day (00:00) and are not listed.
    struct Case {
        int company;
        Orders pendentes, inconsistentes, enviados;
    } cases[] = {
        {1, {1001, 1002, 1003}, {}, {1004}},
        {2, {2001, 2002, 2003}, {}, {2004, 2005}},
        {3, {3001, 3002, 3004, 3005, 3006, 3007}, {3008}, {3014, 3015, 3016, 3017, 3018, 3019}},
        {4, {4001, 4002, 4003}, {}, {4004, 4005, 4006}},
        {5, {5001, 5002, 5003, 5004, 5005}, {5006}, {5007, 5008, 5009, 5010}},
        {9, {9001, 9002}, {}, {9003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("company " + std::to_string(c.company));
        // All three lists are opened before the first check, so opening one must not disturb
        // another. The same queries serve every company in turn, and each opening has to replace
        // the rows of the company before.
        openList(OrderList::Pendentes, c.company);
        openList(OrderList::Inconsistentes, c.company);
        openList(OrderList::Enviados, c.company);
        EXPECT_EQ(column(lists.Q_Pedidos, "SEQUENCIAL_PEDIDO"), c.pendentes);
        EXPECT_EQ(column(lists.Q_PedidosInconsistente, "SEQUENCIAL_PEDIDO"), c.inconsistentes);
        EXPECT_EQ(column(lists.Q_PedidosEnviados, "SEQUENCIAL_PEDIDO"), c.enviados);
    }
}

// Company 3 is used because it has rows in all three lists, so there is a current row to read
// SELECIONADO from.
TEST_F(RoutingListsTest, ListsCarryTheirOwnColumnsWithTheSelectionFirst) {
    openList(OrderList::Pendentes, 3);
    openList(OrderList::Inconsistentes, 3);
    openList(OrderList::Enviados, 3);
    for (db::Query* query :
         {&lists.Q_Pedidos, &lists.Q_PedidosInconsistente, &lists.Q_PedidosEnviados}) {
        ASSERT_FALSE(query->columns().empty());
        // The selection has to be the first column and start at 0, as no order is ticked by a
        // search.
        EXPECT_EQ(query->columns().front().name, "SELECIONADO");
        EXPECT_EQ(query->fieldByName("SELECIONADO").asInteger(), 0);
        for (const char* common :
             {"TOTAL_QTDE", "TOTAL_PESO", "VALOR_TOTAL", "ENDERECO", "CEP", "TELEFONE", "FAX",
              "ID_ENTRADA", "REPRESENTANTE", "DESCRICAO_SETOR_ENTREGA", "NOME", "TEMPO_SERVICO"})
            EXPECT_TRUE(query->findField(common)) << common;
    }
    // Columns that belong to the pending list alone. They are also checked to be absent from the
    // other two, so adding one to a shared part of the queries fails here.
    for (const char* pendingOnly : {"CGC", "CODIGO_EMPRESA", "TIPO_PESSOA", "CONSULTA_SEFAZ",
                                    "DESCRICAO_TIPO_CLIENTE", "INSCRICAO_ESTADUAL", "E_MAIL",
                                    "CONTATO", "ID_INTEGRACAO_RAVEX", "CODIGO_REPRESENTANTE"}) {
        EXPECT_TRUE(lists.Q_Pedidos.findField(pendingOnly)) << pendingOnly;
        EXPECT_FALSE(lists.Q_PedidosInconsistente.findField(pendingOnly)) << pendingOnly;
        EXPECT_FALSE(lists.Q_PedidosEnviados.findField(pendingOnly)) << pendingOnly;
    }
    EXPECT_TRUE(lists.Q_PedidosEnviados.findField("NOME_ARQUIVO"));
    EXPECT_FALSE(lists.Q_PedidosEnviados.findField("SITUACAO_SINTEGRA"));
    EXPECT_FALSE(lists.Q_PedidosEnviados.findField("SEQUENCIAL_ROMANEIO"));

    ASSERT_TRUE(locateOrder(lists.Q_PedidosInconsistente, 3008));
    EXPECT_EQ(text(lists.Q_PedidosInconsistente, "SITUACAO_SINTEGRA"), "Bloqueado na SEFAZ");
    ASSERT_TRUE(locateOrder(lists.Q_PedidosEnviados, 3015));
    EXPECT_EQ(text(lists.Q_PedidosEnviados, "PEDIDO_INATIVO"), "S"); // sent, then cancelled
    // Only the fixed part of the file name is looked for; what surrounds it is left open.
    EXPECT_NE(text(lists.Q_PedidosEnviados, "NOME_ARQUIVO").find("REMESSA_PEDIDO-"),
              std::string::npos);
}

TEST_F(RoutingListsTest, OrderRowShowsClientRemarkServiceTimeAndRepresentative) {
    openList(OrderList::Pendentes, 3);
    ASSERT_TRUE(locateOrder(lists.Q_Pedidos, 3001));
    EXPECT_EQ(text(lists.Q_Pedidos, "OBSERVACAO_PEDIDO"), "Entregar pela doca 2");
    // In minutes: 20 for this order, and 60 for order 3007 below, whose window runs from 08:00 to
    // 09:00.
    EXPECT_EQ(lists.Q_Pedidos.fieldByName("TEMPO_SERVICO").asInteger(), 20);
    EXPECT_EQ(text(lists.Q_Pedidos, "TELEFONE"), "1155712300");
    EXPECT_EQ(text(lists.Q_Pedidos, "FAX"), "1155712300");
    EXPECT_EQ(text(lists.Q_Pedidos, "REPRESENTANTE"), "Carlos Martins");
    EXPECT_EQ(text(lists.Q_Pedidos, "NOME"), "Grande São Paulo");
    EXPECT_EQ(text(lists.Q_Pedidos, "DESCRICAO_SETOR_ENTREGA"), "Zona Sul");
    EXPECT_EQ(lists.Q_Pedidos.fieldByName("CONSULTA_SEFAZ").asInteger(), 1);
    EXPECT_EQ(text(lists.Q_Pedidos, "DESCRICAO_TIPO_CLIENTE"), "Supermercado");
    // An order that was not cancelled has Null here, not a "no" value; the cancelled order 3015 in
    // the test above has "S".
    EXPECT_TRUE(lists.Q_Pedidos.fieldByName("PEDIDO_INATIVO").isNull());

    ASSERT_TRUE(locateOrder(lists.Q_Pedidos, 3007)); // delivery window 08:00 to 09:00
    EXPECT_EQ(lists.Q_Pedidos.fieldByName("TEMPO_SERVICO").asInteger(), 60);
    EXPECT_EQ(text(lists.Q_Pedidos, "OBSERVACAO_PEDIDO"), "Mercearia do Zé"); // no remark

    ASSERT_TRUE(locateOrder(lists.Q_Pedidos, 3004)); // delivered to another client
    // The row carries the client who receives the goods, so both the code and the city are those
    // of client 105.
    EXPECT_EQ(lists.Q_Pedidos.fieldByName("CODIGO_CLIENTE").asInteger(), 105);
    EXPECT_EQ(text(lists.Q_Pedidos, "CIDADE"), "Campinas");
}

// ENDERECO joins street and number with ", ", while NUMERO repeats the number alone: "Rua Bom
// Pastor" and 455 give "Rua Bom Pastor, 455" and "455".
TEST_F(RoutingListsTest, AddressComesFromTheDeliveryPlaceWhenTheOrderNamesOne) {
    struct Case {
        int company;
        std::int64_t order;
        std::string endereco, numero, bairro, cidade, uf, estado, cep;
    } cases[] = {
        {3, 3001, "Rua Domingos de Morais, 1234", "1234", "Vila Mariana", "São Paulo", "SP",
         "São Paulo", "04010100"},
        {3, 3002, "Rua Bom Pastor, 455", "455", "Ipiranga", "São Paulo", "SP", "São Paulo",
         "04203000"},
        // A place without a number: no ", " and NUMERO 0.
        {5, 5005, "Rodovia Anhanguera Km 312", "0", "Distrito Industrial", "Ribeirão Preto", "SP",
         "São Paulo", "14078000"},
        // A place whose fields are all null: single blanks, not the client's address.
        {5, 5004, "", "0", " ", " ", " ", " ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order));
        // Opened anew for each case, since the cases belong to two companies.
        openList(OrderList::Pendentes, c.company);
        ASSERT_TRUE(locateOrder(lists.Q_Pedidos, c.order));
        EXPECT_EQ(text(lists.Q_Pedidos, "ENDERECO"), c.endereco);
        EXPECT_EQ(text(lists.Q_Pedidos, "NUMERO"), c.numero);
        EXPECT_EQ(text(lists.Q_Pedidos, "BAIRRO"), c.bairro);
        EXPECT_EQ(text(lists.Q_Pedidos, "CIDADE"), c.cidade);
        EXPECT_EQ(text(lists.Q_Pedidos, "UF"), c.uf);
        EXPECT_EQ(text(lists.Q_Pedidos, "ESTADO"), c.estado);
        EXPECT_EQ(text(lists.Q_Pedidos, "CEP"), c.cep);
    }
}

// One order of the test's own per case, with one item, in the PathFind company's pending list.
struct ItemCase {
    // Also the suffix of the test name, so it has to be unique and free of blanks.
    const char* name;
    // "U" is counted by the unit, "P" by weight. For a "P" item not yet shipped the quantity is in
    // kilos, and the unit count is derived from it.
    const char* tipo;       // TIPO_UNIDADE_MEDIDA
    int produto;            // 1 unit 0,5 kg; 2 sold by the kilo 4 kg; 4 unit priced by the kilo
    // This and the other SQL texts are pasted unquoted into the INSERT: Null is written "NULL",
    // and a text value brings its own quotes, as in "'N'".
    const char* quantidade; // SQL literals
    // Average weight of a unit, the divisor that turns kilos into units. If Null, the product's
    // weight is used: 12 kg / 4 kg = 3 units. If 0, the count is 1.
    const char* pesoMedio;
    // 1 for a shipped item, whose shipped and weighed quantities then take the place of the
    // ordered ones where they are filled in.
    int expedido;
    const char* quantidadeExpedido;
    const char* quantidadePeso;
    // With "'B'" a shipped item's weight still comes from the ordered quantity: 10 x 0,5 = 5, not
    // the 4.1 weighed. The count and the value keep following the 8 shipped.
    const char* modoEmbarque;
    const char* valorUnitario;
    // Never below 1 in these cases: 2 kg at an average of 4 kg would be half a unit and counts as
    // 1.
    double totalQtde;
    // Empty when the total must be Null. A unit item without a quantity gives Null, whereas an
    // item sold by the kilo without one gives 0.
    std::optional<double> totalPeso;
    // Quantity times price, or kilos times price where the product is priced by the kilo: 30 units
    // of product 4 weigh 6 kg, and 6 x 45 = 270.
    double valorTotal;
};

// The shipped cases show which quantity wins. With 8 shipped and 4.1 weighed, the count is 8, the
// weight 4.1 and the value 8 x 8.9 = 71.2. With 0 shipped and nothing weighed, count and weight
// both take the ordered 10. A shipped "P" item counts its shipped quantity undivided, 12 and not
// 12 / 4. In the last case 3 x 0.3333 = 0.9999 is rounded to 1.
const ItemCase kItemCases[] = {
    {"UnitWithoutQuantityCountsOne", "U", 1, "NULL", "NULL", 0, "NULL", "NULL", "'N'", "8.9", 1,
     std::nullopt, 0},
    {"UnitCountsItsQuantity", "U", 1, "24", "NULL", 0, "NULL", "NULL", "'N'", "8.9", 24, 12, 213.6},
    {"WeightLighterThanOneUnitCountsOne", "P", 2, "2", "4", 0, "NULL", "NULL", "'N'", "38.5", 1, 2,
     77},
    {"WeightDividedByProductWeightWithoutAverage", "P", 2, "12", "NULL", 0, "NULL", "NULL", "'N'",
     "38.5", 3, 12, 462},
    {"WeightWithZeroAverageCountsOne", "P", 2, "12", "0", 0, "NULL", "NULL", "'N'", "38.5", 1, 12,
     462},
    {"WeightWithoutQuantity", "P", 2, "NULL", "4", 0, "NULL", "NULL", "'N'", "38.5", 1, 0, 0},
    {"ShippedUnitCountsShippedAndWeighed", "U", 1, "10", "NULL", 1, "8", "4.1", "'N'", "8.9", 8,
     4.1, 71.2},
    {"ShippedWithoutShippedQuantitiesTakesOrdered", "U", 1, "10", "NULL", 1, "0", "NULL", "'N'",
     "8.9", 10, 10, 89},
    {"ShippedInBulkWeighsAsNotShipped", "U", 1, "10", "NULL", 1, "8", "4.1", "'B'", "8.9", 8, 5,
     71.2},
    {"UnitPricedByTheKilo", "U", 4, "30", "NULL", 0, "NULL", "NULL", "'N'", "45", 30, 6, 270},
    {"ShippedUnitPricedByTheKiloTakesWeighedQuantity", "U", 4, "30", "NULL", 1, "30", "6.3", "'N'",
     "45", 30, 6.3, 283.5},
    {"ShippedUnitPricedByTheKiloWithoutWeighing", "U", 4, "30", "NULL", 1, "30", "NULL", "'N'",
     "45", 30, 30, 270},
    {"ShippedWeightItemTakesWeighedQuantity", "P", 2, "12", "4", 1, "12", "11.8", "'N'", "38.5", 12,
     11.8, 454.3},
    {"ValueRoundedPerItem", "U", 1, "3", "NULL", 0, "NULL", "NULL", "'N'", "0.3333", 3, 1.5, 1},
};

// RoutingListsTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class ItemFormulaTest : public RoutingListsTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemFormulaTest, TotalsFollowTheItemsKindAndShipping) {
    const ItemCase& c = GetParam();
    // The order is closed and issued at the start of yesterday, which puts it inside the period
    // that openList() asks for. Each case runs on a fresh database, so the fixed number 3901 can
    // be inserted every time.
    rawExec("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, FECHADO, SITUACAO, DATA_EMISSAO)"
            " VALUES (3901, 3, 101, 1, 1, 1, 'L', datetime('now', 'localtime', 'start of day',"
            " '-1 days'))");
    // The only item of the order, so the order's totals are this item's own figures.
    rawExec(std::string("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO,"
                        " SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE,"
                        " PESO_MEDIO_ESTOQUE, EXPEDIDO, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,"
                        " MODO_EMBARQUE, VALOR_UNITARIO) VALUES (39011, 3901, ") +
            std::to_string(c.produto) + ", '" + c.tipo + "', " + c.quantidade + ", " + c.pesoMedio +
            ", " + std::to_string(c.expedido) + ", " + c.quantidadeExpedido + ", " +
            c.quantidadePeso + ", " + c.modoEmbarque + ", " + c.valorUnitario + ")");
    // Opened after both inserts, so that the result includes the new order.
    openList(OrderList::Pendentes, 3);
    ASSERT_TRUE(locateOrder(lists.Q_Pedidos, 3901));
    // Compared with a tolerance because values such as 71.2 have no exact binary form.
    EXPECT_NEAR(lists.Q_Pedidos.fieldByName("TOTAL_QTDE").asFloat(), c.totalQtde, 1e-9);
    // Null is checked on its own, so that a weight of 0 cannot pass for a missing one.
    if (c.totalPeso)
        EXPECT_NEAR(lists.Q_Pedidos.fieldByName("TOTAL_PESO").asFloat(), *c.totalPeso, 1e-9);
    else
        EXPECT_TRUE(lists.Q_Pedidos.fieldByName("TOTAL_PESO").isNull());
    EXPECT_NEAR(lists.Q_Pedidos.fieldByName("VALOR_TOTAL").asFloat(), c.valorTotal, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Items, ItemFormulaTest, ::testing::ValuesIn(kItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutingListsTest, TotalsSumEveryItemOfTheOrder) {
    // Order 3001: 24 x 0,5 kg units, 12,5 kg sold by the kilo (average unit 4,2 kg), 48 x 0,17 kg
    // units.
    openList(OrderList::Pendentes, 3);
    ASSERT_TRUE(locateOrder(lists.Q_Pedidos, 3001));
    // The unit count of a weighed item is not rounded: 12.5 / 4.2 is about 2.98, which makes a
    // total of about 74.98.
    EXPECT_NEAR(lists.Q_Pedidos.fieldByName("TOTAL_QTDE").asFloat(), 24 + 12.5 / 4.2 + 48, 1e-9);
    // Kilos: 24 x 0.5 = 12, the 12.5 as sold, and 48 x 0.17 = 8.16, together 32.66.
    EXPECT_NEAR(lists.Q_Pedidos.fieldByName("TOTAL_PESO").asFloat(), 12 + 12.5 + 8.16, 1e-9);
    // The second item is 12.5 kg x 38.5 = 481.25; the three values add up to 807.65.
    EXPECT_NEAR(lists.Q_Pedidos.fieldByName("VALOR_TOTAL").asFloat(), 213.6 + 481.25 + 112.8, 1e-9);
}

TEST_F(RoutingListsTest, OrderWhoseItemsAreAllLabelledLeavesEveryList) {
    // One order from each list: 3001 is pending, 3008 inconsistent and 3014 sent. Each has to
    // vanish from its own list.
    rawExec("UPDATE KORVA_VEN.ITEM_PEDIDO SET ROTULO = 'ETQ' WHERE SEQUENCIAL_PEDIDO IN (3001,"
            " 3008, 3014)");
    // One labelled item among others keeps the order listed.
    rawExec("UPDATE KORVA_VEN.ITEM_PEDIDO SET ROTULO = 'ETQ' WHERE SEQUENCIAL_ITEM_PEDIDO = 30021");
    openList(OrderList::Pendentes, 3);
    openList(OrderList::Inconsistentes, 3);
    openList(OrderList::Enviados, 3);
    // 3002 stays although its item 30021 is labelled, while 3001 is gone.
    EXPECT_EQ(column(lists.Q_Pedidos, "SEQUENCIAL_PEDIDO"), (Orders{3002, 3004, 3005, 3006, 3007}));
    EXPECT_EQ(lists.Q_PedidosInconsistente.recordCount(), 0);
    EXPECT_EQ(column(lists.Q_PedidosEnviados, "SEQUENCIAL_PEDIDO"),
              (Orders{3015, 3016, 3017, 3018, 3019}));
}

TEST_F(RoutingListsTest, CompanyFilteringByNoKnownDateGetsEmptyLists) {
    // 'X' stands for a filter value that selects neither the invoicing, the issue nor the delivery
    // date.
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS_FILTRO = 'X' WHERE"
            " CODIGO_EMPRESA = 3");
    for (OrderList list : {OrderList::Pendentes, OrderList::Inconsistentes, OrderList::Enviados}) {
        openList(list, 3);
        // The query must be open and empty, not closed and not failing, so that callers can go on
        // reading it as usual.
        EXPECT_TRUE(lists.orderQuery(list).active());
        EXPECT_EQ(lists.orderQuery(list).recordCount(), 0);
    }
}

TEST_F(RoutingListsTest, PeriodBoundsAreWholeDays) {
    // The period's last day is taken from midnight, whatever time the editor holds: an order
    // issued yesterday at 09:00 is out when the period ends the day before yesterday.
    const DateTime twoDaysAgo(today.days() - 2 + 0.99);
    lists.openOrderList(OrderList::Pendentes, 3, DateTime(today.days() - 30.5), twoDaysAgo);
    EXPECT_EQ(column(lists.Q_Pedidos, "SEQUENCIAL_PEDIDO"), (Orders{3004, 3005, 3006, 3007}));
}

// Return 1 was imported yesterday and return 2 today, so the one-day periods of company 3 pick out
// one each. Company 5 finds its return over 30 days but not over the last 2, and company 1 has
// none.
TEST_F(RoutingListsTest, RoutedListShowsTheCompanysReturnsImportedInThePeriod) {
    struct Case {
        int company;
        int firstDay, lastDay; // relative to today
        Orders returns;
    } cases[] = {
        {3, -30, 0, {1, 2}}, {3, -1, -1, {1}}, {3, 0, 0, {2}},  {5, -30, 0, {3}},
        {5, -2, 0, {}},      {2, -5, -5, {4}}, {1, -30, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("company " + std::to_string(c.company) + " from " +
                     std::to_string(c.firstDay) + " to " + std::to_string(c.lastDay));
        // The end is handed over as noon of the last day. Further down the period ends at midnight
        // today, and return 2 of today is still found.
        lists.openRetorno(c.company, DateTime(today.days() + c.firstDay),
                          DateTime(today.days() + c.lastDay + 0.5));
        EXPECT_EQ(column(lists.qryRetorno, "ID_RETORNO_ROTEIRIZADOR"), c.returns);
    }
    // The loop ended on company 1 with an empty list, so company 3 has to be opened again before a
    // row can be read.
    lists.openRetorno(3, DateTime(today.days() - 30), today);
    ASSERT_TRUE(lists.qryRetorno.locate("ID_RETORNO_ROTEIRIZADOR", Variant(2)));
    EXPECT_EQ(text(lists.qryRetorno, "SITUACAODESC"), "Finalizado");
    EXPECT_EQ(text(lists.qryRetorno, "NOME_ARQUIVO"), "rotas_pathfind_tarde.txt");
    // The imported file itself is kept in the row as binary data, not as text.
    EXPECT_EQ(lists.qryRetorno.fieldByName("ARQUIVO").value().type(), Variant::Type::Blob);
}

TEST_F(RoutingListsTest, CompanyListShowsCodeAndNameOfTheCompaniesTheUserMaySee) {
    lists.openEmpresas();
    ASSERT_EQ(lists.Q_Empresa.recordCount(), 6);
    EXPECT_EQ(column(lists.Q_Empresa, "CODIGO_EMPRESA"), (Orders{1, 2, 3, 4, 5, 9}));
    // Needed because column() has left the cursor past the last row.
    lists.Q_Empresa.first();
    // The name is shown after the code, which is padded to two digits and preceded by a blank: 1
    // becomes " 01 - ".
    EXPECT_EQ(text(lists.Q_Empresa, "RAZAO_SOCIAL"), " 01 - Korva Alimentos Ltda - Campinas");
}

// A company without a parameter row, such as 77, gives an open query with no rows. The second
// opening also has to drop the row of company 4.
TEST_F(RoutingListsTest, ParametersOpenOnTheCompanysRow) {
    lists.openParametros(Variant(4));
    ASSERT_EQ(lists.Q_Parametros.recordCount(), 1);
    EXPECT_EQ(lists.Q_Parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").asInteger(), 4);
    EXPECT_EQ(text(lists.Q_Parametros, "LAYOUT_INTEGRACAO"), "X");
    lists.openParametros(Variant(77));
    EXPECT_EQ(lists.Q_Parametros.recordCount(), 0);
}

} // namespace
} // namespace korva::routing_export
