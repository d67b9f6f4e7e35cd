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
