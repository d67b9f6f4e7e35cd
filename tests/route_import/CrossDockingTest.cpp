// Marking and clearing cross docking on the loads of a return.
#include "DetalhesFixture.h"

#include "route_import/RoteirizadosDetalhes.h"

#include <sqlite3.h>

namespace korva::route_import::test {
namespace {

using Lines = std::vector<std::string>;

// Works on load 303 of return 2 in most tests, and on return 1 where a started load is needed.
// Effects are read from the tables and, where the window's lists matter, from the open queries as
// well.
class CrossDockingTest : public DetalhesFixture {
protected:
    // Return 2 gets orders 3001 to 3003 in its load 303 (besides 3019, which leaves the load),
    // with the given delivery and loading orders.
    void cargaDeTres(const std::string& entrega, const std::string& carregamento) {
        // Order 3019 is taken out of the load first, otherwise it would be numbered along with the
        // three new orders.
        rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = "
                "NULL WHERE SEQUENCIAL_PEDIDO = 3019");
        rawExec(
            "DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = 2");
        const int pedidos[] = {3001, 3002, 3003};
        // Both arguments are single digits separated by one blank, and digit i sits at position 2
        // * i. With "3 1 2", order 3002 (i = 1) takes position 2, which is "1". A number of two
        // digits would shift the rest.
        for (int i = 0; i < 3; ++i) {
            const std::string pedido = std::to_string(pedidos[i]);
            rawExec("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 303, ORDEM_ENTREGA = " +
                    entrega.substr(static_cast<size_t>(i) * 2, 1) +
                    ", ORDEM_CARREGAMENTO = " + carregamento.substr(static_cast<size_t>(i) * 2, 1) +
                    " WHERE SEQUENCIAL_PEDIDO = " + pedido);
            rawExec(
                "INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO,"
                " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO,"
                " SEQUENCIAL_PEDIDO) VALUES (" +
                std::to_string(900 + i) + ", 2, 3, 'ABC-1234', " + std::to_string(i + 1) + ", " +
                pedido + ")");
        }
    }
    // The load must exist: at(0) throws when no row is found. A Null flag reads as "NULL",
    // distinct from "0".
    std::string crossDocking(int romaneio) const {
        return rawColumn("SELECT IFNULL(CROSS_DOCKING, 'NULL') FROM KORVA_VEN.ROMANEIO WHERE "
                         "SEQUENCIAL_ROMANEIO = " +
                         std::to_string(romaneio))
            .at(0);
    }
    // Gives the orders in the sequence the open list shows them, whereas ordensCarregamento reads
    // the table sorted by order number. It leaves the list's cursor at the end.
    std::string pedidosNaLista() {
        std::string result;
        auto& q = detalhes.qryPedidos;
        for (q.first(); !q.eof(); q.next())
            result += (result.empty() ? "" : " ") + q.fieldByName("SEQUENCIAL_PEDIDO").asString() +
                      ":" + q.fieldByName("ORDEM_CARREGAMENTO").asString();
        return result;
    }
    RoteirizadosDetalhes detalhes{database};
};

// The load starts as 3001:3 3002:1 3003:2. Marking copies the delivery orders 1, 2, 3 into the
// loading orders; clearing then turns them round, so the last one loaded becomes the first.
TEST_F(CrossDockingTest, MarkingLoadsInDeliveryOrderAndClearingReversesIt) {
    cargaDeTres("1 2 3", "3 1 2");
    detalhes.abrir(2);
    ASSERT_EQ(detalhes.qryRomaneios.recordCount(), 1);

    // The first argument is the row in qryRomaneios, not the load number; the second is the new
    // flag.
    EXPECT_TRUE(detalhes.alterarCrossDocking(0, 1));
    EXPECT_EQ(ordensCarregamento(303), "3001:1 3002:2 3003:3");
    EXPECT_EQ(crossDocking(303), "1");
    EXPECT_EQ(detalhes.qryRomaneios.fieldByName("CROSS_DOCKING").asInteger(), 1);
    // The orders' list was reopened.
    EXPECT_EQ(pedidosNaLista(), "3001:1 3002:2 3003:3");

    EXPECT_TRUE(detalhes.alterarCrossDocking(0, 0));
    EXPECT_EQ(ordensCarregamento(303), "3001:3 3002:2 3003:1");
    EXPECT_EQ(crossDocking(303), "0");
    EXPECT_EQ(pedidosNaLista(), "3003:1 3002:2 3001:3");
    EXPECT_TRUE(dialogs->log.empty());
}

// Clearing reverses the current loading order, not the delivery order, which would have given
// 3001:3 3002:2 3003:1. It takes the load number, so no return has to be opened first.
TEST_F(CrossDockingTest, ClearingNumbersTheReversedOrderWithoutGaps) {
    cargaDeTres("1 2 3", "5 9 7");
    detalhes.desmarcarCrossDocking(303);
    // 9 -> 1, 7 -> 2, 5 -> 3
    EXPECT_EQ(ordensCarregamento(303), "3001:3 3002:1 3003:2");
    EXPECT_EQ(crossDocking(303), "0");
}

TEST_F(CrossDockingTest, TheChangesAreCommittedAtOnce) {
    cargaDeTres("1 2 3", "3 2 1");
    detalhes.abrir(2);
    detalhes.alterarCrossDocking(0, 1);
    // SQLite reports a nonzero autocommit state when no transaction is open.
    EXPECT_NE(sqlite3_get_autocommit(demo.handle()), 0) << "work left uncommitted";
    EXPECT_EQ(crossDocking(303), "1");

    // Inside a transaction that someone owns the block's COMMIT ends it: the owner's next
    // statement says so instead of running outside of it.
    database.startTransaction();
    // The exception does not mean that nothing changed. The flag is already committed when the
    // error is raised, so the rollback below only closes the connection's view of the transaction
    // and the flag stays "0".
    EXPECT_THROW(detalhes.alterarCrossDocking(0, 0), db::DatabaseError);
    EXPECT_NE(sqlite3_get_autocommit(demo.handle()), 0) << "work left uncommitted";
    EXPECT_THROW(database.commit(), db::DatabaseError);
    database.rollback();
    EXPECT_EQ(crossDocking(303), "0");
}

TEST_F(CrossDockingTest, AStartedLoadIsRefusedAndKeepsItsValue) {
    detalhes.abrir(1); // load 301 free, 302 started
    const int started = detalhes.linhaDoRomaneio(302);
    // linhaDoRomaneio answers -1 for a load that is not listed, which must not be passed on as a
    // row.
    ASSERT_GE(started, 0);
    EXPECT_FALSE(detalhes.alterarCrossDocking(started, 1));
    EXPECT_EQ(dialogs->log, Lines{std::string("warning: ") + kCarregamentoIniciado});
    EXPECT_EQ(crossDocking(302), "0");
    EXPECT_EQ(ordensCarregamento(302), "3018:1");
    detalhes.qryRomaneios.moveTo(started);
    EXPECT_EQ(detalhes.qryRomaneios.fieldByName("CROSS_DOCKING").asInteger(), 0);
}

// The started state is checked again at the moment of the change. The list was opened while load
// 303 was free; one lot picked for its order 3019 is enough to refuse the change and to make the
// row show as started.
TEST_F(CrossDockingTest, LotsPickedAfterTheListOpenedStillRefuseTheChange) {
    detalhes.abrir(2);
    ASSERT_FALSE(detalhes.carregamentoIniciado(0));
    rawExec("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO,"
            " LOTE, QUANTIDADE, DATA) SELECT 990, SEQUENCIAL_ITEM_PEDIDO, 'LT-X', 1, '2024-01-01'"
            " FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3019 LIMIT 1");
    EXPECT_FALSE(detalhes.alterarCrossDocking(0, 1));
    EXPECT_TRUE(detalhes.carregamentoIniciado(0));
    EXPECT_EQ(crossDocking(303), "0");
}

// Unlike a change to a single load, which warns, the bulk operations pass over a started load
// silently, hence the empty dialog log at the end.
TEST_F(CrossDockingTest, BulkOperationsSkipStartedLoads) {
    // Return 1 gets a third load (303, from return 2's order 3019); 302 has started.
    rawExec("INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO,"
            " ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO,"
            " SEQUENCIAL_PEDIDO) VALUES (950, 1, 3, 'ABC-1234', 1, 3019)");
    detalhes.abrir(1);
    ASSERT_EQ(detalhes.qryRomaneios.recordCount(), 3);

    detalhes.definirCrossDockingTodos(1);
    EXPECT_EQ(crossDocking(301), "1");
    EXPECT_EQ(crossDocking(302), "0");
    EXPECT_EQ(crossDocking(303), "1");
    // Load 301: delivery orders 2 (3017) and 1 (3016).
    EXPECT_EQ(ordensCarregamento(301), "3016:1 3017:2");

    // Only the rows given (display order) are visited.
    detalhes.inverterCrossDocking({detalhes.linhaDoRomaneio(303), detalhes.linhaDoRomaneio(302)});
    // Load 301 keeps its flag because its row was not given. Load 302 was given but has started,
    // so only 303 is inverted.
    EXPECT_EQ(crossDocking(301), "1");
    EXPECT_EQ(crossDocking(302), "0");
    EXPECT_EQ(crossDocking(303), "0");

    detalhes.definirCrossDockingTodos(0);
    EXPECT_EQ(crossDocking(301), "0");
    EXPECT_EQ(ordensCarregamento(301), "3016:2 3017:1");
    EXPECT_TRUE(dialogs->log.empty());
}

} // namespace
} // namespace korva::route_import::test
