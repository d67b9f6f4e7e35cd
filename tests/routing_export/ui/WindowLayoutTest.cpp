// The routing window as each company's layout shows it, and the company change rule.
#include "WindowFixture.h"

#include "RotinasBanco.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace korva::routing_export::test {
namespace {

// Checks what the routing window shows for a session company: visible pages, buttons and grid
// column, and the texts it carries. shownBy reads the open form into a Shown value and expectShown
// compares that with the expected one. The table-driven test opens a new window for one company
// per row of kCases; the single tests cover the default periods, a company change in an open
// window and a company without a parameter row. The session company must be set before openWindow,
// because the window preselects it while opening.
struct Shown {
    // The rows of kCases fill these members by position, so reordering the flags still compiles
    // but silently gives the expected values another meaning.
    bool processarRetorno, roteirizados, cargaInicial, produtos, veiculos, clientes, idRavex;
    std::string caption, gerar, cargaVeiculos;
};

Shown shownBy(const TF_IntegracaoPedidosRoteirizacao& form) {
    const auto tab = [](QTabWidget* tabs, QWidget* page) {
        // A hidden tab stays in its QTabWidget, so indexOf still finds the page; its visibility
        // has to be asked of the tab, not of the page.
        return tabs->isTabVisible(tabs->indexOf(page));
    };
    return {form.B_ProcessarRetorno->isVisibleTo(&form),
            tab(form.pgPedidos, form.tabPedidoRoteirizado),
            tab(form.pgPrincipal, form.tbCargaInicial),
            tab(form.pgCargaInicial, form.tbProdutos),
            tab(form.pgCargaInicial, form.tbVeiculos),
            tab(form.pgCargaInicial, form.tbCargaClientes),
            form.cxGridVeiculos->isColumnVisible("ID_INTEGRACAO_RAVEX"),
            form.windowTitle().toStdString(),
            form.B_Gerar->text().toStdString(),
            form.btnCargaVeiculos->text().toStdString()};
}

void expectShown(const Shown& actual, const Shown& expected) {
    // Non-fatal checks, member by member, let one run report several differences, each under its
    // own member name.
    EXPECT_EQ(actual.processarRetorno, expected.processarRetorno);
    EXPECT_EQ(actual.roteirizados, expected.roteirizados);
    EXPECT_EQ(actual.cargaInicial, expected.cargaInicial);
    EXPECT_EQ(actual.produtos, expected.produtos);
    EXPECT_EQ(actual.veiculos, expected.veiculos);
    EXPECT_EQ(actual.clientes, expected.clientes);
    EXPECT_EQ(actual.idRavex, expected.idRavex);
    EXPECT_EQ(actual.caption, expected.caption);
    EXPECT_EQ(actual.gerar, expected.gerar);
    EXPECT_EQ(actual.cargaVeiculos, expected.cargaVeiculos);
}

struct LayoutWindowCase {
    const char* name;
    // Keep the code to one digit: the test expects the combo text to begin with " 0", the code and
    // " - ", which is exactly the six characters it cuts off, such as " 04 - " for company 4.
    int company; // the demo company's code is its layout
    Shown shown;
};

const LayoutWindowCase kCases[] = {
    {"Generic",
     1,
     {false, false, false, true, true, true, false, "Integração Pedidos Roteirizador", "&Gerar",
      "Gerar Carga"}},
    {"Visilog",
     2,
     {true, true, false, true, true, true, false, "Integração Pedidos - Visilog", "&Gerar",
      "Gerar Carga"}},
    {"PathFind",
     3,
     {true, true, true, true, true, true, false, "Integração Pedidos Pathfind", "&Gerar",
      "Gerar Carga"}},
    {"Ravex",
     4,
     {true, true, true, false, true, false, true, "Integração Pedidos Ravex 2.0", "Enviar",
      "Enviar"}},
    {"Roadnet",
     5,
     {true, true, true, true, true, true, false, "Integração Pedidos Roadnet", "&Gerar",
      "Gerar Carga"}},
    {"OtherLayout",
     9,
     {false, false, false, true, true, true, false, "Integração Roteirização", "&Gerar",
      "Gerar Carga"}},
};

class WindowLayoutTest : public WindowFixture,
                         public ::testing::WithParamInterface<LayoutWindowCase> {};

TEST_P(WindowLayoutTest, ShowsThePagesButtonsAndCaptionOfTheSessionsCompany) {
    const auto& c = GetParam();
    setSessionCompany(c.company);
    auto& window = openWindow();
    expectShown(shownBy(window), c.shown);

    // The host's company is preselected and Q_Empresa stands on its row.
    EXPECT_EQ(window.cmbEmpresa->currentText().toStdString().substr(0, 6),
              " 0" + std::to_string(c.company) + " - ");
    EXPECT_EQ(window.Q_Empresa.fieldByName("CODIGO_EMPRESA").asInteger(), c.company);
    EXPECT_EQ(window.Q_Parametros.fieldByName("CODIGO_EMPRESA").asInteger(), c.company);
    // "Pedidos" and "Pendentes" active, no list open, no progress panel.
    EXPECT_EQ(window.pgPrincipal->currentWidget(), window.tabPedidos);
    EXPECT_EQ(window.pgPedidos->currentWidget(), window.tabPedidoPendente);
    EXPECT_FALSE(window.Q_Pedidos.active());
    EXPECT_FALSE(window.qryRetorno.active());
    EXPECT_FALSE(window.pnlProgressBar->isVisibleTo(&window));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WindowLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLayoutTest, PeriodsStartFromTheServersDay) {
    auto& window = openWindow();
    // The expected dates come from the database server's clock, the same source the window is held
    // to, and not from the local machine's date.
    const auto day = DataHoraServidor(dataModule.Database1).civil();
    const QDate today(day.year, day.month, day.day);
    // Counted in days, not months: a server day of 13/12/2026 gives 13/11/2026 here and 18/12/2025
    // for the 360 days of the initial load.
    EXPECT_EQ(window.edtDataInicial->date(), today.addDays(-30));
    EXPECT_EQ(window.edtDataFinal->date(), today);
    EXPECT_EQ(window.cxDtInicialCargaDados->date(), today.addDays(-360));
    EXPECT_EQ(window.cxDtFinalCargaDados->date(), today);
    EXPECT_EQ(window.edtDataInicial->displayFormat(), "dd/MM/yyyy");
}

TEST_F(WindowLayoutTest, CompanyChangeFollowsTheNewLayoutButKeepsTheShowTimeTexts) {
    setSessionCompany(4);
    auto& window = openWindow();

    chooseCompany(3);
    EXPECT_EQ(window.Q_Empresa.fieldByName("CODIGO_EMPRESA").asInteger(), 3);
    // Company 3 opened directly would show products and clients and hide the Ravex column; after a
    // change from company 4 these three keep their state, as do the texts.
    expectShown(shownBy(window), {true, true, true, false, true, false, true,
                                  "Integração Pedidos Ravex 2.0", "Enviar", "Enviar"});

    chooseCompany(1);
    EXPECT_EQ(window.Q_Parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").asInteger(), 1);
    // The return button, the routed page and the initial load do follow the change: company 1 has
    // none of them.
    expectShown(shownBy(window), {false, false, false, false, true, false, true,
                                  "Integração Pedidos Ravex 2.0", "Enviar", "Enviar"});

    // Shown again: the layout step runs for the company chosen now.
    window.hide();
    setSessionCompany(1);
    window.show();
    // Showing again renews the caption and button texts, but products, clients and the Ravex
    // column stay as company 4 left them. A new window for company 1 would differ in exactly those
    // three.
    expectShown(shownBy(window), {false, false, false, false, true, false, true,
                                  "Integração Pedidos Roteirizador", "&Gerar", "Gerar Carga"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowLayoutTest, CompanyWithoutParametersHasNoReturnNorInitialLoad) {
    rawExec("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3");
    setSessionCompany(3);
    auto& window = openWindow();
    // Without a parameter row the window looks as it does for company 9 in kCases, and opening it
    // reports no error.
    expectShown(shownBy(window), {false, false, false, true, true, true, false,
                                  "Integração Roteirização", "&Gerar", "Gerar Carga"});
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::routing_export::test
