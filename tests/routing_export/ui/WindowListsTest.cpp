// Searching, selecting, display formats and colours of the routing window's lists.
#include "WindowFixture.h"

#include "FormatSettings.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace korva::routing_export::test {
namespace {

using Integers = std::vector<std::int64_t>;

// Drives the order lists of the routing window through its real buttons and then reads both the
// queries and the grids behind them. The constructor opens the window for company 3, so a test
// starts with a visible form whose lists are still closed. search picks a page and presses the
// search button, while column and ticked walk a query to collect what it holds. Grid and query
// share their rows: a tick set in the grid is read back from SELECIONADO, and a query's record
// number serves as the grid's row.
class WindowListsTest : public WindowFixture {
protected:
    WindowListsTest() {
        setSessionCompany(3);
        openWindow();
    }
    void search(QWidget* page) {
        // The page has to be current before the click, because the button decides by the active
        // page which list to open.
        form->pgPedidos->setCurrentWidget(page);
        form->B_Localizar->click();
    }
    // Moves the query's cursor and leaves it on the last row, so a test that needs a certain
    // record must locate it afterwards. Values come in query order, which makes the expected lists
    // order-sensitive too.
    static Integers column(db::Query& query, const std::string& field) {
        Integers values;
        for (int row = 0; row < query.recordCount(); ++row) {
            query.moveTo(row);
            values.push_back(query.fieldByName(field).asInteger());
        }
        return values;
    }
    // SEQUENCIAL_PEDIDO of the ticked orders.
    static Integers ticked(db::Query& query) {
        // Walks the query and not the grid's display rows, so ticks on rows hidden by a filter are
        // collected as well.
        Integers orders;
        for (int row = 0; row < query.recordCount(); ++row) {
            query.moveTo(row);
            if (query.fieldByName("SELECIONADO").asInteger() == 1)
                orders.push_back(query.fieldByName("SEQUENCIAL_PEDIDO").asInteger());
        }
        return orders;
    }
};

TEST_F(WindowListsTest, LocalizarOpensTheActiveListAndTheRoutedOne) {
    search(form->tabPedidoPendente);
    EXPECT_EQ(column(form->Q_Pedidos, "SEQUENCIAL_PEDIDO"),
              (Integers{3001, 3002, 3004, 3005, 3006, 3007}));
    EXPECT_EQ(form->cxGridPendentes->displayRows().size(), 6u);
    EXPECT_FALSE(form->Q_PedidosEnviados.active());
    EXPECT_FALSE(form->Q_PedidosInconsistente.active());
    // The routed list opens along with the active one, although its page was not chosen.
    EXPECT_EQ(column(form->qryRetorno, "ID_RETORNO_ROTEIRIZADOR"), (Integers{1, 2}));

    search(form->tabPedidoEnviado);
    EXPECT_EQ(form->Q_PedidosEnviados.recordCount(), 6);
    search(form->tabPedidosInconsistente);
    EXPECT_EQ(column(form->Q_PedidosInconsistente, "SEQUENCIAL_PEDIDO"), Integers{3008});
    // Row 0 is order 3008, the one record in this list.
    EXPECT_EQ(form->cxGridInconsistentes->displayText(0, "SITUACAO_SINTEGRA").toStdString(),
              "Bloqueado na SEFAZ");
    EXPECT_FALSE(form->pnlProgressBar->isVisibleTo(form.get()));
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowListsTest, LocalizarOnRoutedOrInitialLoadLeavesTheOrderListsAlone) {
    search(form->tabPedidoPendente);
    // The tick on the first row, order 3001, is a marker: finding it later shows that the search
    // left Q_Pedidos alone.
    form->cxGridPendentes->setChecked(0, "SELECIONADO", true);

    // Only the routed list is reopened: a return imported meanwhile shows, the tick stays.
    rawExec("INSERT INTO KORVA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR,"
            " CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (9, 3,"
            " datetime('now', 'localtime'), 'novo.txt', 'F')");
    search(form->tabPedidoRoteirizado);
    EXPECT_EQ(column(form->qryRetorno, "ID_RETORNO_ROTEIRIZADOR"), (Integers{1, 2, 9}));
    EXPECT_EQ(ticked(form->Q_Pedidos), Integers{3001});

    // On "Carga Inicial" only the client list opens.
    rawExec("DELETE FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = 9");
    form->pgPrincipal->setCurrentWidget(form->tbCargaInicial);
    form->B_Localizar->click();
    EXPECT_EQ(form->Q_CargaIinicialCliente.recordCount(), 7);
    EXPECT_EQ(form->cxGridClientes->displayRows().size(), 7u);
    // Still three although return 9 has just been deleted from the table; reopening the routed
    // list would have given two.
    EXPECT_EQ(form->qryRetorno.recordCount(), 3);
    EXPECT_EQ(ticked(form->Q_Pedidos), Integers{3001});
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowListsTest, SearchFailureReachesTheHandlerAndLeavesTheListClosed) {
    // This first search succeeds and fills the list, so the closed query and empty grid below show
    // that a failed search does not keep the earlier rows.
    search(form->tabPedidoPendente);
    // Renaming a table the pending search reads makes its SQL fail without touching the window.
    rawExec("ALTER TABLE KORVA_VEN.CATEGORIA_PEDIDO RENAME TO CATEGORIA_PEDIDO_OLD");
    search(form->tabPedidoPendente);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(form->Q_Pedidos.active());
    EXPECT_EQ(form->cxGridPendentes->displayRows().size(), 0u);
}

TEST_F(WindowListsTest, WeightAndVolumesShowWithTheirFormats) {
    search(form->tabPedidoPendente);
    form->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", Variant(3001));
    // Taken right after locate, the record number is the row index that displayText expects.
    const int row = form->Q_Pedidos.recNo();
    EXPECT_EQ(form->cxGridPendentes->displayText(row, "TOTAL_PESO").toStdString(), "32,66");
    EXPECT_EQ(form->cxGridPendentes->displayText(row, "TOTAL_QTDE").toStdString(), "75");
    search(form->tabPedidoEnviado);
    form->Q_PedidosEnviados.locate("SEQUENCIAL_PEDIDO", Variant(3015));
    // The expected text is built from the record's own value, so this checks the format with its
    // two decimals and not a particular weight.
    EXPECT_EQ(
        form->cxGridEnviados->displayText(form->Q_PedidosEnviados.recNo(), "TOTAL_PESO")
            .toStdString(),
        formatFloat("##,##0.00", form->Q_PedidosEnviados.fieldByName("TOTAL_PESO").asFloat()));
}

TEST_F(WindowListsTest, SelectionButtonsChangeOnlyTheRowsTheFilterShows) {
    search(form->tabPedidoPendente);
    // Client 101 ("Supermercado Bom Preço") has orders 3001 and 3006.
    form->cxGridPendentes->setColumnFilter("RAZAO_SOCIAL", QStringLiteral("supermercado"));
    ASSERT_EQ(form->cxGridPendentes->displayRows().size(), 2u);

    // Inverting under the filter ticks the two visible orders; inverting again without it flips
    // all six, which leaves the other four ticked.
    form->b_InverterSelecao->click();
    EXPECT_EQ(ticked(form->Q_Pedidos), (Integers{3001, 3006}));
    form->cxGridPendentes->clearFilters();
    form->b_InverterSelecao->click();
    EXPECT_EQ(ticked(form->Q_Pedidos), (Integers{3002, 3004, 3005, 3007}));

    form->cxGridPendentes->setColumnFilter("RAZAO_SOCIAL", QStringLiteral("supermercado"));
    // Adds the two visible orders to the four already ticked, and the next button takes the same
    // two away again. The hidden four keep their ticks both times.
    form->b_SelecionarTodos->click();
    EXPECT_EQ(ticked(form->Q_Pedidos), (Integers{3001, 3002, 3004, 3005, 3006, 3007}));
    form->b_DesmarcarTodos->click();
    EXPECT_EQ(ticked(form->Q_Pedidos), (Integers{3002, 3004, 3005, 3007}));

    // The hand-over takes every ticked row, also those the filter hides.
    EXPECT_EQ(form->MarcarPedidosSelecionados(form->Q_Pedidos), 4);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowListsTest, SentListSelectionButtonsActOnTheSentGrid) {
    search(form->tabPedidoPendente);
    search(form->tabPedidoEnviado);
    form->b_SelecionarTodosEnviados->click();
    EXPECT_EQ(ticked(form->Q_PedidosEnviados).size(), 6u);
    // The pending list is open with its six rows, so an empty result means that the sent list's
    // buttons did not reach it.
    EXPECT_TRUE(ticked(form->Q_Pedidos).empty());
    form->b_InverterSelecaoEnviados->click();
    EXPECT_TRUE(ticked(form->Q_PedidosEnviados).empty());
    // Ticks all six again, so that the following button has something to clear.
    form->b_InverterSelecaoEnviados->click();
    form->b_DesmarcarTodosEnviados->click();
    EXPECT_TRUE(ticked(form->Q_PedidosEnviados).empty());
}

TEST_F(WindowListsTest, CancelledOrdersAreDrawnInRed) {
    // The change must come before the search, since the colour is worked out from the rows the
    // list has loaded. Order 3015 is expected in red without any change made here, and 3016 stays
    // black as the counter-example.
    rawExec("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'R' WHERE SEQUENCIAL_PEDIDO = 3014");
    search(form->tabPedidoEnviado);
    struct Case {
        std::int64_t order;
        QColor colour;
    } cases[] = {{3014, Qt::red}, {3015, Qt::red}, {3016, Qt::black}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Fatal on purpose: if the order were not found, recNo would point to some other row and
        // the colour would say nothing.
        ASSERT_TRUE(form->Q_PedidosEnviados.locate("SEQUENCIAL_PEDIDO", Variant(c.order)));
        EXPECT_EQ(
            form->cxGridEnviadosDBTVCustomDrawCell(form->Q_PedidosEnviados.recNo(), "RAZAO_SOCIAL"),
            c.colour);
    }
    search(form->tabPedidoPendente);
    EXPECT_EQ(form->cxGridPendentesDBTVCustomDrawCell(0, "RAZAO_SOCIAL"), QColor(Qt::black));
}

} // namespace
} // namespace korva::routing_export::test
