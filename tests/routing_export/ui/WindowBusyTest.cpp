// What the routing window shows while "Gerar" runs: the pending grid keeps its rows and its
// filter row, dimmed, while the registry check runs and while the export asks its question; the
// window's progress bar moves through a Ravex order send.
#include "WindowFixture.h"

#include "LoopbackServer.h"
#include "RavexServico.h"
#include "ServicoFiscal.h"
#include "ServicosMonitoramento.h"
#include "registry_lookups/ui/U_ConsultaClienteSefazMultiSelecao.h"
#include "routing_export/ExportacaoRemessa.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korva::routing_export::test {
namespace {

// What the grid shows: its rows, whether its filter row is on screen, and the darkest text of
// its rows as painted (0 black, 255 white; 255 when nothing is painted there).
struct GridOnScreen {
    int rows = 0;
    bool filterRowShown = false;
    int darkestText = 255;
};

GridOnScreen onScreen(ui::DataGrid& grid) {
    GridOnScreen seen;
    QTableView* view = grid.view();
    seen.rows = view->model()->rowCount();
    const QLineEdit* filter = grid.filterEditor("SEQUENCIAL_PEDIDO");
    seen.filterRowShown = filter && filter->isVisible();
    // The window's picture as the screen has it, cut to the rows of the grid.
    QWidget* window = grid.window();
    const QImage picture = window->grab().toImage();
    const QRect rows(view->viewport()->mapTo(window, QPoint(0, 0)),
                     QSize(view->viewport()->width(),
                           std::min(view->viewport()->height(), view->verticalHeader()->length())));
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        for (int x = rows.left(); x <= rows.right(); ++x)
            seen.darkestText = std::min(seen.darkestText, qGray(picture.pixel(x, y)));
    return seen;
}

class WindowBusyTest : public WindowFixture {
protected:
    void tick(ui::DataGrid& grid, const std::vector<int>& orders) {
        for (int row = 0; row < grid.recordCount(); ++row) {
            const auto number = grid.value(row, "SEQUENCIAL_PEDIDO").number();
            if (number && std::count(orders.begin(), orders.end(), static_cast<int>(*number)))
                grid.setChecked(row, "SELECIONADO", true);
        }
    }

    korva::test::TempDir temp;
    httplib::Server server;
};

TEST_F(WindowBusyTest, ThePendingGridStaysShownDuringTheCheckAndTheQuestion) {
    // Ribeirão Preto (5): the clients of 5001 and 5002 are checked at the registry stand-in.
    services::fiscal::ServicoFiscal manager;
    manager.mount(server);
    services::LoopbackServer listening(server);
    rawExec("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " +
            std::to_string(listening.port()));
    rawExec("UPDATE KORVA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = '" +
            temp.path().string() + "'");
    setSessionCompany(5);
    openWindow();
    form->resize(1200, 700);
    form->B_Localizar->click();
    tick(*form->cxGridPendentes, {5001, 5002});
    QApplication::processEvents();
    const GridOnScreen before = onScreen(*form->cxGridPendentes);
    ASSERT_GT(before.rows, 2);
    ASSERT_TRUE(before.filterRowShown);
    ASSERT_LT(before.darkestText, 60) << "the rows are painted in dark text";

    std::optional<GridOnScreen> duringCheck;
    TF_ConsultaClienteSefazMultiSelecao::ExibicaoInstalada modo(
        [&](TF_ConsultaClienteSefazMultiSelecao& check) {
            check.show(); // the check runs as it shows
            QApplication::processEvents();
            duringCheck = onScreen(*form->cxGridPendentes);
            check.close();
        });
    std::optional<GridOnScreen> duringQuestion;
    dialogs->onLine = [&](const std::string& line) {
        if (line == std::string("question: ") + kConfirmaGerarRemessa)
            duringQuestion = onScreen(*form->cxGridPendentes);
    };
    dialogs->answers = {false};
    form->B_Gerar->click();
    dialogs->onLine = nullptr;

    ASSERT_TRUE(duringCheck.has_value()) << "the registry check did not run";
    ASSERT_TRUE(duringQuestion.has_value()) << "the export did not ask";
    for (const GridOnScreen& during : {*duringCheck, *duringQuestion}) {
        // The orders the clerk is asked about stay on screen, with the filter row, dimmed.
        EXPECT_EQ(during.rows, before.rows);
        EXPECT_TRUE(during.filterRowShown);
        EXPECT_LT(during.darkestText, 230) << "the grid's rows are not painted";
        EXPECT_GT(during.darkestText, before.darkestText + 40) << "the busy grid is not dimmed";
    }
    // Afterwards the window works again, undimmed.
    EXPECT_TRUE(form->cxGridPendentes->view()->isEnabled());
    EXPECT_LT(onScreen(*form->cxGridPendentes).darkestText, 60);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowBusyTest, TheProgressBarCountsTheOrdersOfARavexSend) {
    rawExec("UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
    services::monitoring::ServicosMonitoramento servicos;
    services::monitoring::RavexServico ravex{servicos};
    servicos.mount(server);
    ravex.mount(server);
    services::LoopbackServer listening(server);
    rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" +
            std::to_string(listening.port()) + "/ravex' WHERE ID_INTEGRACAO_API = 3");
    ravex.carregaIdsDoBanco(dataModule.Database1);
    setSessionCompany(4);
    openWindow();
    form->B_Localizar->click();
    tick(*form->cxGridPendentes, {4001, 4002});

    std::vector<int> positions;
    QObject::connect(form->cxProgressBar, &QProgressBar::valueChanged,
                     [&](int value) { positions.push_back(value); });
    int maximum = 0;
    bool shownDuringTheSend = false;
    trip_monitoring::ui::ExibicaoMonitoramento modo([&](TF_IntegracaoMonitoramentoViagens&) {
        maximum = form->cxProgressBar->maximum();
        shownDuringTheSend = form->pnlProgressBar->isVisible();
    });
    form->B_Gerar->click();

    EXPECT_EQ(ravex.recebidos("pedido").size(), 2u);
    EXPECT_TRUE(shownDuringTheSend);
    EXPECT_EQ(maximum, 2);
    // One step as each order starts, the whole bar once the send ended.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::routing_export::test
