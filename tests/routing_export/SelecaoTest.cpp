// The selection column and the hand-over of the selected orders through KORVA.CLAUSULA_IN.
#include "routing_export/Selecao.h"

#include "RoutingFixture.h"

#include <string>
#include <vector>

namespace korva::routing_export {
namespace {

using Strings = std::vector<std::string>;

// Selecionar and Desmarcar ignore the current value. Inverter turns a zero of any listed number
// type into 1, and other values into 0: 2 counts as ticked, just like 1.
TEST(SelectionValueTest, EachActionGivesTheNewTick) {
    struct Case {
        SelectionAction action;
        Variant current;
        int expected;
    } cases[] = {
        {SelectionAction::Selecionar, Variant(0), 1},
        {SelectionAction::Selecionar, Variant(1), 1},
        {SelectionAction::Desmarcar, Variant(1), 0},
        {SelectionAction::Desmarcar, Variant(0), 0},
        {SelectionAction::Inverter, Variant(0), 1},
        {SelectionAction::Inverter, Variant(1), 0},
        {SelectionAction::Inverter, Variant(0.0), 1},
        {SelectionAction::Inverter, Variant(2), 0},
        {SelectionAction::Inverter, Variant(std::int64_t{0}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        EXPECT_EQ(selectionValue(c.action, c.current), c.expected);
    }
}

class MarcarPedidosTest : public test::RoutingFixture {
protected:
    // Reads past the library's connection, straight from the demo database, and returns the
    // numbers as text.
    Strings clausulaIn(int key) const {
        return rawColumn("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = " +
                         std::to_string(key) + " ORDER BY NUMERO");
    }
};

TEST_F(MarcarPedidosTest, StoresEveryTickedOrderUnderKeyOneAndCountsThem) {
    // 777 is a leftover of an earlier selection under key 1 and must be gone after the call; 888
    // under key 2 must survive.
    rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 777), (2, 888)");
    openList(OrderList::Pendentes, 3); // 3001 3002 3004 3005 3006 3007
    // Positions count from 0, so 0, 2 and 5 tick 3001, 3004 and 3007.
    applySelection(lists.Q_Pedidos, {0, 2, 5}, SelectionAction::Selecionar);
    applySelection(lists.Q_Pedidos, {2, 3}, SelectionAction::Inverter); // 3004 off, 3005 on
    // Parks the cursor on a known row; the recNo() check below requires that the pass over the
    // list puts it back there.
    lists.Q_Pedidos.moveTo(1);

    EXPECT_EQ(MarcarPedidosSelecionados(database, lists.Q_Pedidos), 3);
    EXPECT_EQ(clausulaIn(1), (Strings{"3001", "3005", "3007"}));
    EXPECT_EQ(clausulaIn(2), Strings{"888"}); // other keys untouched
    EXPECT_EQ(lists.Q_Pedidos.recNo(), 1);
    // The selection never reached the database: a new search starts unticked.
    openList(OrderList::Pendentes, 3);
    // Six rows, all with SELECIONADO 0.
    EXPECT_EQ(integers(lists.Q_Pedidos, "SELECIONADO"), (std::vector<std::int64_t>(6, 0)));
}

TEST_F(MarcarPedidosTest, ClosedEmptyOrUntickedListLeavesKeyOneEmpty) {
    // A leftover is planted again before the second call as well, because the first one clears it.
    // This shows that key 1 is emptied even when there is nothing to store.
    rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 777)");
    EXPECT_EQ(MarcarPedidosSelecionados(database, lists.Q_Pedidos), 0); // never opened
    EXPECT_TRUE(clausulaIn(1).empty());

    rawExec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 777)");
    openList(OrderList::Inconsistentes, 1); // no rows
    EXPECT_EQ(MarcarPedidosSelecionados(database, lists.Q_PedidosInconsistente), 0);
    EXPECT_TRUE(clausulaIn(1).empty());

    // Here the list has rows but none is ticked, so nothing may be stored.
    openList(OrderList::Enviados, 3);
    EXPECT_EQ(MarcarPedidosSelecionados(database, lists.Q_PedidosEnviados), 0);
    EXPECT_TRUE(clausulaIn(1).empty());
}

} // namespace
} // namespace korva::routing_export
