// The "Consulta Cliente Sefaz" dialog over the routing window's pending list and the fiscal
// document manager stand-in: when it shows, its rows, colours, label and progress bar.
#include "DateTime.h"
#include "LoopbackServer.h"
#include "RotinasBanco.h"
#include "ServicoFiscal.h"
#include "registry_lookups/ui/U_ConsultaClienteSefazMultiSelecao.h"
#include "routing_export/RoutingLists.h"

#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>

#include <TestSupport.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

namespace {

using korva::DateTime;
using korva::Variant;

// Ribeirão Preto (5): 5001 client 109 (not enabled), 5002 client 110 (enabled), 5003 client 111
// (a person), 5005 category without the check.
class ConsultaClienteSefazWindowTest : public ::testing::Test {
protected:
    // The server must have its routes mounted and be listening before the settings are written,
    // since they need its port. The order list is opened last, on a session that is already on
    // company 5.
    ConsultaClienteSefazWindowTest() {
        dataModule.Database1.attach(korva::db::HandleKind::Sqlite, demo.handle());
        korva::db::Query(dataModule.Database1, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(5); END;")
            .execSql();
        manager.mount(server);
        listening = std::make_unique<korva::services::LoopbackServer>(server);
        // There is no WHERE here, so the settings rows of all companies point at the loopback
        // server, not just that of company 5.
        exec("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
             std::to_string(listening->port()));
        // The period ends on the database's own date and starts 30 days earlier, so the list does
        // not depend on the test machine's clock.
        const DateTime today = korva::DataHoraServidor(dataModule.Database1).date();
        lists.openOrderList(korva::routing_export::OrderList::Pendentes, 5,
                            DateTime(today.days() - 30), today);
    }
    ~ConsultaClienteSefazWindowTest() override {
        listening.reset();
        dataModule.Database1.detach();
    }

    // A failed ASSERT returns from this helper only, so the calling test carries on with the
    // failure recorded.
    void exec(const std::string& sql) {
        ASSERT_EQ(
            sqlite3_exec(demo.handle(), oracle::storageSql(sql).c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK)
            << sql;
    }
    // Marks orders as a user would in the grid. Each order must be in the pending list, because
    // locate positions the row whose recNo is then written. The cursor stays on the last order
    // ticked.
    void tick(std::initializer_list<int> orders) {
        auto& q = lists.Q_Pedidos;
        for (int order : orders) {
            ASSERT_TRUE(q.locate("SEQUENCIAL_PEDIDO", Variant(order))) << order;
            q.setLocalValue(q.recNo(), q.fieldByName("SELECIONADO").index(), Variant(1));
        }
    }
    // The row must already be filled, so check rowCount before calling this.
    QString cell(TF_ConsultaClienteSefazMultiSelecao& form, int row, int column) {
        return form.cxGridConsulta->item(row, column)->text();
    }

    // Declaration order matters: lists is built on dataModule's connection, and listening refers
    // to server, so it has to be declared after it and destroyed before it.
    korva::test::DemoDatabase demo;
    korva::TDataModule_Library dataModule;
    korva::routing_export::RoutingLists lists{dataModule.Database1};
    korva::services::fiscal::ServicoFiscal manager;
    httplib::Server server;
    std::unique_ptr<korva::services::LoopbackServer> listening;
};

// Order 5005 is ticked but its category has no check, so the dialog never reaches the show step
// and the manager receives no query.
TEST_F(ConsultaClienteSefazWindowTest, NotShownWhenNoTickedOrderNeedsTheCheck) {
    tick({5005});
    int shown = 0;
    TF_ConsultaClienteSefazMultiSelecao::ExibicaoInstalada modo(
        [&](TF_ConsultaClienteSefazMultiSelecao&) { ++shown; });
    TF_ConsultaClienteSefazMultiSelecao form(dataModule, lists.Q_Pedidos, nullptr);
    form.gerenciaConsultaClienteSefaz();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(manager.consultas(), 0);
}

// Four orders are ticked and three are checked: 5005 is passed over without a row.
TEST_F(ConsultaClienteSefazWindowTest, ShowingRunsTheCheckAndListsEveryCheckedOrder) {
    tick({5001, 5002, 5003, 5005});
    TF_ConsultaClienteSefazMultiSelecao form(dataModule, lists.Q_Pedidos, nullptr);
    EXPECT_EQ(form.windowTitle(), "Consulta Cliente Sefaz");
    EXPECT_EQ(form.lblConsultandoPedido->text(), "Consultando Pedido...");
    // Column 4 carries the colour's name. It is hidden from the user, but its text can still be
    // read below.
    EXPECT_TRUE(form.cxGridConsulta->isColumnHidden(4));

    int shown = 0;
    {
        // The installed handler stands in for the display of the dialog while modo lives, so the
        // test does not block on a window. The inner block ends that before the form is shown
        // directly further down.
        TF_ConsultaClienteSefazMultiSelecao::ExibicaoInstalada modo(
            [&](TF_ConsultaClienteSefazMultiSelecao& dialog) {
                ++shown;
                dialog.show(); // the show step runs the check
                dialog.B_Sair->click();
            });
        form.gerenciaConsultaClienteSefaz();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(form.isVisible());

    ASSERT_EQ(form.cxGridConsulta->rowCount(), 3);
    // The client code is padded to eight characters, so 109 gets five leading spaces before the
    // hyphen and the name.
    struct Row {
        const char* pedido;
        const char* cliente;
        const char* situacao;
        const char* bloqueado;
        const char* cor;
        QColor texto;
    } expected[] = {
        {"5001", "     109-Fernanda Lima", "BLOQUEADO", "SIM", "Red", QColor(Qt::red)},
        {"5002", "     110-Fernanda Lima", "HABILITADO", "NÃO", "Green", QColor(Qt::darkGreen)},
        {"5003", "     111-João Ribeiro", "HABILITADO", "NÃO", "Green", QColor(Qt::darkGreen)},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(form, row, 0), expected[row].pedido);
        EXPECT_EQ(cell(form, row, 1), expected[row].cliente);
        EXPECT_EQ(cell(form, row, 2), expected[row].situacao);
        EXPECT_EQ(cell(form, row, 3), expected[row].bloqueado);
        EXPECT_EQ(cell(form, row, 4), expected[row].cor);
        // The text colour is checked on the four visible columns only.
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(form.cxGridConsulta->item(row, column)->foreground().color(),
                      expected[row].texto);
    }
    EXPECT_EQ(form.lblConsultandoPedido->text(), "Consultando o Pedido... 5003");
    // The bar runs over the whole pending list, ticked or not, so its maximum is the record count
    // and not the 3 orders checked.
    EXPECT_EQ(form.barraProgressoConsulta->maximum(), lists.Q_Pedidos.recordCount());
    EXPECT_EQ(form.barraProgressoConsulta->value(), lists.Q_Pedidos.recordCount());

    // The blocked order is unticked in the pending list.
    ASSERT_TRUE(lists.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", Variant(5001)));
    EXPECT_EQ(lists.Q_Pedidos.fieldByName("SELECIONADO").asInteger(), 0);

    // A second show starts from an empty table.
    form.show();
    // Orders 5002 and 5003 remain. Rows appended to the earlier ones would have given 5.
    EXPECT_EQ(form.cxGridConsulta->rowCount(), 2); // 5001 is no longer ticked
    form.close();
}

} // namespace
