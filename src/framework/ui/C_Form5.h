#pragma once
// The two base forms of the library's working windows.
//
// TF_Global_Form5: a dialog with the white tool bar along the top (Panel_ToolBar holding
// ToolBar1, where derived forms add their buttons, and a bottom line) and a client area below it
// (ClientArea) for the form's own content.
//
// TF_Single_Form5: adds the "&Sair" button, Escape (through Sair1, which presses B_Sair) and the
// Enter-as-Tab behaviour. Derived forms override FormCreate / FormShow / FormDestroy and call the
// base version first. FormCreate must be called by the most derived constructor (virtual calls
// do not reach a derived class from a base constructor), FormDestroy by the most derived
// destructor when the form has work of its own there; FormShow runs each time the form is shown.
// Enter-as-Tab: Enter on a control moves the focus to the next one, except in multi-line editors
// (a new line) and in a plain table view (not a DataGrid), where the current column moves one to
// the right, back to the first after the last.
#include <QDialog>

class QAction;
class QFrame;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korva::ui {

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    // The area below the tool bar where derived forms put their content.
    QWidget* ClientArea = nullptr;

    QToolButton* toolButton(const QString& name) const;

protected:
    // A flat tool-bar button (26 high, 70 wide, text under the icon) appended to ToolBar1 with
    // objectName name; before the trailing stretch, so buttons line up from the left.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint);
    QHBoxLayout* toolBarLayout() const { return toolBarLayout_; }

private:
    QHBoxLayout* toolBarLayout_ = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Handlers of the base form; derived forms call them first from their own.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    void B_SairClick();
    void Sair1Click();
    // The Enter behaviour for a key typed while the form is active; true when the key was
    // swallowed.
    bool FormKeyPress(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace korva::ui
