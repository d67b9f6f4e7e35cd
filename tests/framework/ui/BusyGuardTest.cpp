#include "UiTestSupport.h"

#include "ui/BusyGuard.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace korva::ui::test {
namespace {

// A window with two buttons, an action and a combo box; "Gerar" runs a long action that lets
// events run between records, as the progress sinks do.
class BusyWindow : public QDialog {
public:
    BusyWindow() {
        auto* layout = new QVBoxLayout(this);
        gerar = new QPushButton("Gerar", this);
        excluir = new QPushButton("Excluir", this);
        parado = new QPushButton("Parado", this);
        parado->setEnabled(false);
        empresa = new QComboBox(this);
        empresa->addItems({"1", "3"});
        for (QWidget* w : std::initializer_list<QWidget*>{gerar, excluir, parado, empresa})
            layout->addWidget(w);
        sair = new QAction("Sair", this);
        addAction(sair);
        connect(excluir, &QPushButton::clicked, this, [this] { ++exclusions; });
        connect(gerar, &QPushButton::clicked, this, [this] { runLongAction(); });
    }

    void runLongAction() {
        ++started;
        BusyGuard guard(*this);
        if (duringAction)
            duringAction();
        processPendingEvents();
    }

    QPushButton* gerar;
    QPushButton* excluir;
    QPushButton* parado;
    QComboBox* empresa;
    QAction* sair;
    int started = 0;
    int exclusions = 0;
    std::function<void()> duringAction;
};

TEST(BusyGuardTest, ClicksDuringAnActionStartNothingNowOrLater) {
    ScriptedDialogsScope dialogs;
    BusyWindow window;
    window.show();
    window.duringAction = [&window] {
        QTest::mouseClick(window.excluir, Qt::LeftButton);
        QTest::mouseClick(window.gerar, Qt::LeftButton);
        window.excluir->click(); // programmatic: a disabled button ignores it too
        QTest::keyClick(&window, Qt::Key_Escape);
    };
    QTest::mouseClick(window.gerar, Qt::LeftButton);
    EXPECT_EQ(window.started, 1);
    EXPECT_EQ(window.exclusions, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.exclusions, 0);
    // Afterwards the window works again.
    QTest::mouseClick(window.excluir, Qt::LeftButton);
    EXPECT_EQ(window.exclusions, 1);
}

TEST(BusyGuardTest, ControlsAreDisabledForTheActionAndOnlyTheirsAreEnabledAgain) {
    BusyWindow window;
    window.duringAction = [&window] {
        EXPECT_TRUE(BusyGuard::busy(window));
        EXPECT_TRUE(BusyGuard::busy(*window.excluir));
        EXPECT_FALSE(window.gerar->isEnabled());
        EXPECT_FALSE(window.excluir->isEnabled());
        EXPECT_FALSE(window.empresa->isEnabled());
        EXPECT_FALSE(window.sair->isEnabled());
        {
            BusyGuard inner(window); // a nested action keeps the window busy
        }
        EXPECT_FALSE(window.excluir->isEnabled());
        EXPECT_TRUE(BusyGuard::busy(window));
    };
    window.runLongAction();
    EXPECT_FALSE(BusyGuard::busy(window));
    EXPECT_TRUE(window.gerar->isEnabled());
    EXPECT_TRUE(window.excluir->isEnabled());
    EXPECT_TRUE(window.empresa->isEnabled());
    EXPECT_TRUE(window.sair->isEnabled());
    EXPECT_FALSE(window.parado->isEnabled()); // was disabled before the action
}

// The parts of the window are disabled as a whole: what the action enables or disables inside
// them keeps that state afterwards, the progress display stays enabled, and a dialog the window
// owns is not touched.
TEST(BusyGuardTest, TheActionsOwnChangesAndTheProgressDisplaySurviveTheGuard) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new QWidget(&window);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* arquivo = new QPushButton("Arquivo", panel);
    auto* excluir = new QPushButton("Excluir", panel);
    arquivo->setEnabled(false);
    panelLayout->addWidget(arquivo);
    panelLayout->addWidget(excluir);
    auto* progress = new QWidget(&window);
    auto* label = new QPushButton("...", progress); // any widget of the progress display
    BusyGuard::markProgressDisplay(*progress);
    layout->addWidget(panel);
    layout->addWidget(progress);
    QDialog owned(&window);
    auto* ok = new QPushButton("OK", &owned);
    {
        BusyGuard guard(window);
        EXPECT_FALSE(excluir->isEnabled());
        EXPECT_TRUE(label->isEnabled());
        EXPECT_TRUE(ok->isEnabled());
        arquivo->setEnabled(true);  // the action found a file to show
        excluir->setEnabled(false); // and nothing left to delete
    }
    EXPECT_TRUE(arquivo->isEnabled());
    EXPECT_FALSE(excluir->isEnabled());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
}

TEST(BusyGuardTest, ClosingDuringAnActionIsRefusedWithAMessage) {
    ScriptedDialogsScope dialogs;
    BusyWindow window;
    window.show();
    bool closed = true;
    window.duringAction = [&] { closed = window.close(); };
    window.runLongAction();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs->log, (std::vector<std::string>{
                                "warning: Atenção! Aguarde o término da operação em andamento."}));
    EXPECT_TRUE(window.close());
}

TEST(BusyGuardTest, ADialogOpenedByTheActionStillTakesInput) {
    BusyWindow window;
    window.show();
    bool accepted = false;
    window.duringAction = [&] {
        QDialog question(&window);
        auto* ok = new QPushButton("Sim", &question);
        QObject::connect(ok, &QPushButton::clicked, &question, &QDialog::accept);
        question.show();
        QTest::mouseClick(ok, Qt::LeftButton);
        accepted = question.result() == QDialog::Accepted;
    };
    window.runLongAction();
    EXPECT_TRUE(accepted);
}

} // namespace
} // namespace korva::ui::test
