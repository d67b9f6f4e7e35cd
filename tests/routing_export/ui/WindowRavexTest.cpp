// The routing window under layout 4 (Ravex 2.0, company 4): "Enviar" with ticked orders, the
// vehicle "Enviar" of "Carga Inicial" and "Processar Retorno" open the monitoring window embedded,
// press its hidden button and show its log modally; the Ravex stand-in (korva-services' code)
// answers on a loopback port.
#include "WindowFixture.h"

#include "LoopbackServer.h"
#include "RavexServico.h"
#include "ServicosMonitoramento.h"
#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"
#include "ui/DataGrid.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTextEdit>

#include <httplib.h>

#include <string>
#include <vector>

namespace korva::routing_export::test {
namespace {

using Lines = std::vector<std::string>;

class WindowRavexTest : public WindowFixture {
protected:
    WindowRavexTest() {
        rawExec("UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
        servicos.mount(server);
        ravex.mount(server);
        // Starts after both services are mounted, and before the URL update, which needs the port
        // that exists once the server is listening.
        listening = std::make_unique<services::LoopbackServer>(server);
        rawExec("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" +
                std::to_string(listening->port()) + "/ravex' WHERE ID_INTEGRACAO_API = 3");
        ravex.carregaIdsDoBanco(dataModule.Database1);
        setSessionCompany(4);
        openWindow();
    }
    // Drops the listener first, while the server and the mounted services it uses are still alive.
    ~WindowRavexTest() override { listening.reset(); }

    // The log the monitoring window shows modally, one entry per opening.
    std::vector<std::string> logsMostrados;
    // The callback writes to logsMostrados, which is declared before it and therefore outlives it.
    // Its checks run at every opening: both panels must be hidden in the embedded window.
    trip_monitoring::ui::ExibicaoMonitoramento modo{[this](TF_IntegracaoMonitoramentoViagens& j) {
        EXPECT_FALSE(j.pnlRomaneio->isVisible());
        EXPECT_FALSE(j.pnlOperacoes->isVisible());
        logsMostrados.push_back(j.memoRetorno->toPlainText().toStdString());
    }};

    // Ticks the rows whose value in the given column is among the keys. Null values are skipped,
    // and a key that is not in the grid is passed over without a failure, so the counts checked
    // afterwards have to reveal it.
    void tick(ui::DataGrid& grid, const char* campo, const std::vector<int>& chaves) {
        for (int row = 0; row < grid.recordCount(); ++row) {
            const auto chave = grid.value(row, campo).number();
            if (chave && std::count(chaves.begin(), chaves.end(), static_cast<int>(*chave)))
                grid.setChecked(row, "SELECIONADO", true);
        }
    }

    services::monitoring::ServicosMonitoramento servicos;
    services::monitoring::RavexServico ravex{servicos};
    httplib::Server server;
    std::unique_ptr<services::LoopbackServer> listening;
};

TEST_F(WindowRavexTest, EnviarSendsTheTickedOrdersThenProcessarRetornoLoadsThem) {
    form->B_Localizar->click();
    // Counted before sending, because the list is read again during the click.
    const int pendentes = form->cxGridPendentes->recordCount();
    tick(*form->cxGridPendentes, "SEQUENCIAL_PEDIDO", {4001, 4002});
    form->B_Gerar->click();

    // Fatal, since the next lines index the log; one click with two ticked orders opens the
    // monitoring window once.
    ASSERT_EQ(logsMostrados.size(), 1u);
    EXPECT_NE(logsMostrados[0].find("Pedido 4001 integrado com sucesso..."), std::string::npos);
    EXPECT_NE(logsMostrados[0].find("Pedido 4002 integrado com sucesso..."), std::string::npos);
    EXPECT_EQ(ravex.recebidos("pedido").size(), 2u);
    // The lists were searched again: the sent orders left "Pendentes".
    EXPECT_EQ(form->cxGridPendentes->recordCount(), pendentes - 2);
    EXPECT_TRUE(errors.empty());

    // The yes answer has to be queued before the click, which runs the whole return before it
    // comes back.
    dialogs->answers.push_back(true);
    form->B_ProcessarRetorno->click();
    ASSERT_EQ(logsMostrados.size(), 2u);
    EXPECT_NE(logsMostrados[1].find("concluída..."), std::string::npos) << logsMostrados[1];
    // Lists those of the two sent orders that now belong to a load with a Ravex id, in order; if
    // one had not been loaded, its number would be absent from the text.
    EXPECT_EQ(
        rawText("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO, ' ') FROM (SELECT P.SEQUENCIAL_PEDIDO "
                "FROM KORVA_VEN.PEDIDO P JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO "
                "= P.SEQUENCIAL_ROMANEIO WHERE R.ID_INTEGRACAO_RAVEX IS NOT NULL AND "
                "P.SEQUENCIAL_PEDIDO IN (4001, 4002) ORDER BY 1)"),
        "4001 4002");
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowRavexTest, VehicleEnviarSendsEachTickedVehicleAndShowsTheirIds) {
    form->pgPrincipal->setCurrentWidget(form->tbCargaInicial);
    form->pgCargaInicial->setCurrentWidget(form->tbVeiculos);
    // Vehicles are ticked without pressing the search button first: this grid already has its
    // rows.
    tick(*form->cxGridVeiculos, "CODIGO", {102, 103});
    dialogs->answers.push_back(true);
    form->btnCargaVeiculos->click();

    ASSERT_EQ(logsMostrados.size(), 1u);
    // One opening of the monitoring window, but one request per ticked vehicle.
    EXPECT_EQ(ravex.recebidos("veiculo").size(), 2u) << logsMostrados[0];
    EXPECT_EQ(rawText("SELECT COUNT(*) FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO IN "
                      "(102, 103) AND ID_INTEGRACAO_RAVEX IS NOT NULL"),
              "2");
    // The list was read again: the new ids are on screen.
    int comId = 0;
    for (int row = 0; row < form->cxGridVeiculos->recordCount(); ++row)
        if (!form->cxGridVeiculos->value(row, "ID_INTEGRACAO_RAVEX").isNull())
            ++comId;
    // The two vehicles just sent plus one that was not ticked here and has an id as well.
    EXPECT_EQ(comId, 3);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace korva::routing_export::test
