/*
 * Drives the base window classes with real key presses and clicks, then checks focus, visibility,
 * text and button state. A derived form with five stacked controls and one extra tool button plays
 * the part of an application window. The fixture shows and activates that form before the test
 * body runs, because focus checks mean little in an inactive window. Two tests build a base form
 * on their own instead, one to read its initial look and one to host the library's grid.
 */
#include "UiTestSupport.h"

#include "ui/C_Form5.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui::test {
namespace {

// A derived form as the windows write them: its own controls in the client area, its handlers
// calling the base step first.
class TestForm : public TF_Single_Form5 {
public:
    // Qt's default tab order follows the order in which the widgets are created, so this sequence
    // also decides where Enter leads: first, second, memo, table, last. Reordering the lines
    // changes what the focus tests expect.
    TestForm() {
        auto* layout = new QVBoxLayout(ClientArea);
        first = new QLineEdit(ClientArea);
        second = new QLineEdit(ClientArea);
        memo = new QPlainTextEdit(ClientArea);
        table = new QTableView(ClientArea);
        last = new QLineEdit(ClientArea);
        for (QWidget* widget : std::initializer_list<QWidget*>{first, second, memo, table, last})
            layout->addWidget(widget);
        tableModel.setRowCount(2);
        tableModel.setColumnCount(3);
        table->setModel(&tableModel);
        B_Gravar = addToolButton(QStringLiteral("B_Gravar"), QStringLiteral("&Gravar"),
                                 QStringLiteral("Gravar os dados"));
        // Called last, once the controls exist. From this constructor the virtual call reaches the
        // override below; from a base constructor it would stop at the base version and leave the
        // counter at 0.
        FormCreate();
    }
    void FormCreate() override {
        TF_Single_Form5::FormCreate();
        ++created;
    }
    // Nothing in this class calls it. The counter reaches 1 only if showing the form runs the
    // override.
    void FormShow() override {
        TF_Single_Form5::FormShow();
        ++shown;
    }

    QLineEdit* first;
    QLineEdit* second;
    QPlainTextEdit* memo;
    QTableView* table;
    QLineEdit* last;
    QToolButton* B_Gravar;
    // The view does not own its model. As a value member it lives as long as the form's other
    // members.
    QStandardItemModel tableModel;
    int created = 0;
    int shown = 0;
};

class BaseFormTest : public ::testing::Test {
protected:
    // Google Test's fatal assertions cannot be used in a constructor, so a failed activation is
    // recorded and the test body still runs.
    BaseFormTest() {
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    TestForm form;
};

TEST(GlobalForm, HasThePlaceholderCaptionAndTheWhiteToolBar) {
    TF_Global_Form5 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.size(), QSize(398, 210));
    EXPECT_EQ(form.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.Panel_ToolBar->objectName(), QStringLiteral("Panel_ToolBar"));
    EXPECT_NE(form.Bevel_Panel, nullptr);
}

TEST_F(BaseFormTest, SairButtonAndHandlersAreInPlace) {
    ASSERT_NE(form.B_Sair, nullptr);
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(form.B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The lookup by name must give back the same button that addToolButton() returned, not a copy
    // with equal text.
    EXPECT_EQ(form.toolButton(QStringLiteral("B_Gravar")), form.B_Gravar);
    // Buttons line up from the left in the order they were added.
    EXPECT_LT(form.B_Sair->x(), form.B_Gravar->x());
    EXPECT_EQ(form.created, 1);
    EXPECT_EQ(form.shown, 1);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(BaseFormTest, EscapeClosesThroughTheSairButton) {
    QSignalSpy sair(form.B_Sair, &QToolButton::clicked);
    form.second->setFocus();
    // The key goes to a line edit, not to the form, so Escape has to work from whichever control
    // is being edited. The click count shows that the form closed by way of the button.
    QTest::keyClick(form.second, Qt::Key_Escape);
    EXPECT_EQ(sair.count(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BaseFormTest, SairMenuItemPressesTheButton) {
    QSignalSpy sair(form.B_Sair, &QToolButton::clicked);
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    // Triggering the action directly leaves the keyboard out and tests only the path from menu
    // item to button.
    form.Sair1->trigger();
    EXPECT_EQ(sair.count(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BaseFormTest, EnterMovesTheFocusToTheNextControl) {
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_TRUE(form.second->hasFocus());
    // The main Return key and the keypad's Enter have different key codes, and the keypad one also
    // carries a modifier. Both have to move the focus.
    QTest::keyClick(form.second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form.memo->hasFocus());
    // Other keys are left alone.
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_A);
    EXPECT_TRUE(form.first->hasFocus());
    EXPECT_EQ(form.first->text(), QStringLiteral("a"));
}

TEST_F(BaseFormTest, EnterInAMultiLineEditorIsANewLine) {
    form.memo->setFocus();
    QTest::keyClicks(form.memo, QStringLiteral("linha"));
    QTest::keyClick(form.memo, Qt::Key_Return);
    QTest::keyClicks(form.memo, QStringLiteral("outra"));
    EXPECT_TRUE(form.memo->hasFocus());
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("linha\noutra"));
}

TEST_F(BaseFormTest, EnterInAPlainGridMovesTheColumnAndWraps) {
    form.table->setFocus();
    // The model has 2 rows and 3 columns. From row 1, column 1, the first Return reaches column 2,
    // the last one; the second returns to column 0 of the same row, and the focus stays in the
    // table.
    form.table->setCurrentIndex(form.tableModel.index(1, 1));
    QTest::keyClick(form.table, Qt::Key_Return);
    EXPECT_EQ(form.table->currentIndex(), form.tableModel.index(1, 2));
    QTest::keyClick(form.table, Qt::Key_Return);
    EXPECT_EQ(form.table->currentIndex(), form.tableModel.index(1, 0));
    EXPECT_TRUE(form.table->hasFocus());
}

TEST(BaseFormGrid, EnterInTheLibrarysGridMovesToTheNextControl) {
    TF_Single_Form5 form;
    auto* layout = new QVBoxLayout(form.ClientArea);
    auto* grid = new DataGrid(form.ClientArea);
    auto* after = new QLineEdit(form.ClientArea);
    layout->addWidget(grid);
    layout->addWidget(after);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus belongs to the view inside the grid, so both the focus and the key go there.
    // Unlike the plain table above, this view must give the focus up on Return.
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Return);
    EXPECT_FALSE(grid->view()->hasFocus());
}

} // namespace
} // namespace korva::ui::test
