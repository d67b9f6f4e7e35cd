// The trip monitoring window, offscreen: the load panel, the progress pane's colours, the busy
// state that keeps a second press out while an operation waits for a service, and the openers.
#include "MonitoramentoFixture.h"

#include "trip_monitoring/ui/U_IntegracaoMonitoramentoViagens.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <thread>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace korva::trip_monitoring::test {
namespace {

using services::monitoring::Servico;

// A copy of one line's text and format, so a check still holds its values after the pane gains
// further lines.
struct PaneLine {
    std::string text;
    QColor colour;
    bool bold;
};

// Walks the document's blocks from first to last, so an index in the result is the position among
// the non-empty lines only.
std::vector<PaneLine> paneLines(const QTextEdit& memo) {
    std::vector<PaneLine> lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        // An empty block has no text fragment to read a format from, so it is skipped and takes no
        // index.
        if (block.text().isEmpty())
            continue;
        // The format of the first fragment stands for the whole line; a line with mixed formats
        // would report only its opening run.
        const QTextCharFormat format = block.begin().fragment().charFormat();
        // Any weight above Normal counts as bold.
        lines.push_back({block.text().toStdString(), format.foreground().color(),
                         format.fontWeight() > QFont::Normal});
    }
    return lines;
}

using MonitoramentoWindowTest = MonitoramentoFixture;

TEST_F(MonitoramentoWindowTest, ShowsTheLoadAndColoursTheProgressLines) {
    TF_IntegracaoMonitoramentoViagens janela(database);
    EXPECT_EQ(janela.windowTitle().toStdString(), "Integração Monitoramento de Viagens");
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.show();
    EXPECT_EQ(janela.dbtRomaneio->text(), "301");
    EXPECT_EQ(janela.dbtCodigoMotorista->text(), "1"); // Pathfind: the employee code
    EXPECT_FALSE(janela.dbtNomeMotorista->text().isEmpty());
    // Qt reports a child as visible only once its window is shown, so these checks have to follow
    // show().
    EXPECT_TRUE(janela.btn_Envia->isVisible());
    EXPECT_FALSE(janela.btnEnviaPedidos->isVisible());
    EXPECT_FALSE(janela.btnProcessaRetorno->isVisible());

    QTest::mouseClick(janela.btn_Envia, Qt::LeftButton);
    // Of the five lines, 0, 2 and 4 are checked below; 1 and 3 count towards the size only.
    const auto lines = paneLines(*janela.memoRetorno);
    // The loading confirmation and the release request of the Pathfind sequence.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Integração Monitoramento de Viagens..");
    EXPECT_EQ(lines[0].colour, QColor(Qt::black));
    EXPECT_FALSE(lines[0].bold);
    EXPECT_EQ(lines[2].text, "Carregamento de Pedidos confirmado");
    EXPECT_EQ(lines[2].colour, QColor(Qt::darkGreen));
    EXPECT_TRUE(lines[2].bold);
    EXPECT_THAT(lines[4].text, StartsWith("Liberação de Viagem enviada"));
    EXPECT_TRUE(lines[4].bold);
    EXPECT_EQ(janela.ultimoResultado(), ResultadoBotao::Concluido);

    // A second "Envia" is refused by the validation: red and bold.
    QTest::mouseClick(janela.btn_Envia, Qt::LeftButton);
    const auto refused = paneLines(*janela.memoRetorno);
    // Calling back() on an empty vector is undefined, so the test stops here if the pane has no
    // lines.
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back().text, "Viagem em Liberação, utilize a opção Resolve");
    EXPECT_EQ(refused.back().colour, QColor(Qt::red));
    EXPECT_TRUE(refused.back().bold);
    EXPECT_EQ(janela.ultimoResultado(), ResultadoBotao::Falhou);
    janela.close();
}

TEST_F(MonitoramentoWindowTest, TheEnviaResolveLoopOfPathfindEndsReleased) {
    // Load 301 (Pathfind): "Envia" twice, then "Resolve" until the trip is released. A refusal
    // of the second "Envia" stops that press only: "Resolve" then does its work.
    TF_IntegracaoMonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.show();
    // Reads the pane afresh at each call and returns the text by value, so nothing refers to the
    // temporary vector. The pane must already hold a non-empty line.
    const auto ultimaLinha = [&] { return paneLines(*janela.memoRetorno).back().text; };

    QTest::mouseClick(janela.btn_Envia, Qt::LeftButton);
    EXPECT_THAT(ultimaLinha(), StartsWith("Liberação de Viagem enviada"));
    QTest::mouseClick(janela.btn_Envia, Qt::LeftButton);
    EXPECT_EQ(ultimaLinha(), "Viagem em Liberação, utilize a opção Resolve");
    EXPECT_EQ(janela.ultimoResultado(), ResultadoBotao::Falhou);

    // The same button gives a different answer at each press: pending, then concluded, then
    // already released. The order of the presses is therefore part of the test.
    QTest::mouseClick(janela.btnCorrige, Qt::LeftButton);
    EXPECT_EQ(ultimaLinha(), "Processo de Liberação Viagem pendente no Pathfind");
    EXPECT_EQ(janela.ultimoResultado(), ResultadoBotao::Concluido);
    QTest::mouseClick(janela.btnCorrige, Qt::LeftButton);
    EXPECT_EQ(ultimaLinha(), "Processo de Liberação de Viagem Concluído");
    EXPECT_EQ(paneLines(*janela.memoRetorno).back().colour, QColor(Qt::darkGreen));
    // The release must also reach the load's row, not just the pane.
    EXPECT_EQ(rawValue("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE "
                       "SEQUENCIAL_ROMANEIO = 301"),
              "3");
    // Released: "Envia" and "Resolve" now say so.
    QTest::mouseClick(janela.btnCorrige, Qt::LeftButton);
    EXPECT_EQ(ultimaLinha(), "Viagem Liberada");
    for (const PaneLine& line : paneLines(*janela.memoRetorno))
        EXPECT_EQ(line.text.find("houve falha anterior"), std::string::npos) << line.text;
    janela.close();
}

TEST_F(MonitoramentoWindowTest, ASecondPressWhileAnOperationWaitsStartsNothing) {
    // A Pathfind login that takes its time.
    httplib::Server slow;
    // Atomic because the handler counts on a server thread while the test reads the total on its
    // own.
    std::atomic<int> logins{0};
    slow.Post("/pf/auth/login", [&](const httplib::Request&, httplib::Response& response) {
        ++logins;
        // The reply is held for 900 ms and the timer below fires at 300 ms, which leaves about 600
        // ms for the checks made during the operation.
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        response.set_content(R"({"token":"tok-lento"})", "application/json");
    });
    slow.set_keep_alive_timeout(1);
    // Declared after the server and the counter, so it is destroyed before both; the handler holds
    // a reference to the counter.
    services::LoopbackServer listeningSlow(slow);
    pointApiAt(kApiPathfind, listeningSlow.port(), "/pf");

    TF_IntegracaoMonitoramentoViagens janela(database);
    janela.vCodigoEmpresa = 3;
    janela.vSequencialRomaneio = 301;
    janela.show();

    bool checked = false;
    // Scheduled before the press because the click returns only when the operation has ended. The
    // lambda runs from the event loop while the operation is still waiting.
    QTimer::singleShot(300, &janela, [&] {
        // Mid-operation: the buttons are disabled, presses and closing are kept out.
        EXPECT_FALSE(janela.btn_Envia->isEnabled());
        EXPECT_FALSE(janela.btnCorrige->isEnabled());
        QTest::mouseClick(janela.btn_Envia, Qt::LeftButton);
        QTest::mouseClick(janela.btnCorrige, Qt::LeftButton);
        // Qt drops mouse clicks on a disabled button, so only a direct call reaches the handler's
        // own check.
        janela.btnCancelaClick(); // even a direct call starts nothing
        EXPECT_FALSE(janela.close());
        checked = true;
    });
    QTest::mouseClick(janela.btn_Envia, Qt::LeftButton);
    // Shows that the timer's lambda ran; without this, its expectations could be skipped
    // unnoticed.
    EXPECT_TRUE(checked);
    EXPECT_EQ(logins.load(), 1);
    EXPECT_TRUE(dialogs->answers.empty());
    // ElementsAre matches the whole log: two clicks, one direct call and one close leave exactly
    // one warning.
    EXPECT_THAT(dialogs->log,
                ElementsAre("warning: Atenção! Aguarde o término da operação em andamento."));
    // One operation's lines only (the loading confirmation is not served: a failure, then the
    // abort's line).
    EXPECT_EQ(paneLines(*janela.memoRetorno).size(), 4u);
    EXPECT_TRUE(janela.btn_Envia->isEnabled());
    EXPECT_TRUE(janela.isVisible());
    // The close refused during the operation is accepted once it has ended.
    EXPECT_TRUE(janela.close());
}

TEST_F(MonitoramentoWindowTest, EmbeddedUseHidesBothPanelsAndShowsTheLogModally) {
    bool shown = false;
    ui::ExibicaoMonitoramento modo([&](TF_IntegracaoMonitoramentoViagens& janela) {
        // Set before the assertion below, because a failed ASSERT leaves only this lambda and the
        // test goes on after the opener.
        shown = true;
        EXPECT_FALSE(janela.pnlRomaneio->isVisible());
        EXPECT_FALSE(janela.pnlOperacoes->isVisible());
        const auto lines = paneLines(*janela.memoRetorno);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "Localizando Rotas");
        EXPECT_EQ(lines[1].text, "Nenhuma Roteirização Disponível...");
    });
    // This action runs before the window is displayed, so its two lines are already in the pane
    // when the callback above reads it.
    ui::abreMonitoramentoEmbutido(database, 4, nullptr, [](TF_IntegracaoMonitoramentoViagens& j) {
        EXPECT_EQ(j.core().vIdApi, kApiRavex);
        j.btnProcessaRetornoClick();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(services.pedidosToken(Servico::Ravex), 1);
}

TEST_F(MonitoramentoWindowTest, OneLoadOpenerForInvoicing) {
    bool shown = false;
    ui::ExibicaoMonitoramento modo([&](TF_IntegracaoMonitoramentoViagens& janela) {
        janela.show();
        shown = true;
        EXPECT_EQ(janela.core().vForm, "Faturamento");
        EXPECT_EQ(janela.dbtRomaneio->text(), "401"); // Ravex from invoicing shows the load
        // The refusal is queued before the click, since click() runs the handler at once and the
        // confirmation takes its answer from here.
        dialogs->answers.push_back(false);
        janela.btnCancela->click();
        EXPECT_EQ(janela.ultimoResultado(), ResultadoBotao::NaoConfirmado);
        // A refused confirmation writes nothing, so the lines read after the next click belong to
        // that click alone.
        EXPECT_TRUE(paneLines(*janela.memoRetorno).empty());
        janela.btn_Envia->click();
        // The invoiced trip of the load: looked up, then sent.
        const auto linhas = paneLines(*janela.memoRetorno);
        // Only a minimum is required: index 2 must exist, and further lines are allowed.
        ASSERT_GE(linhas.size(), 3u);
        EXPECT_EQ(linhas[0].text, "Localizando Viagem Faturada");
        EXPECT_EQ(linhas[2].text, "Enviando Viagem Faturada");
        janela.close();
    });
    ui::abreMonitoramentoRomaneio(database, 4, 401, "Faturamento", nullptr);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace korva::trip_monitoring::test
