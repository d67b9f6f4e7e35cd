#include "C_Form5.h"

#include "BusyGuard.h"

#include "DataGrid.h"
#include "EventGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::ui {
namespace {

// Sizes of the tool bar. Its buttons are a little higher than a plain text button so the text
// fits under the glyph.
constexpr int kTopStripHeight = 5;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 40;
constexpr int kBevelHeight = 3;

QWidget* whitePanel(QWidget* parent, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

bool isMultiLineEditor(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// A plain data grid: a table view that is not part of the library's DataGrid (which behaves like
// the grid component pack's grids: Enter moves on to the next control).
QTableView* plainDataGrid(QWidget* widget) {
    auto* table = qobject_cast<QTableView*>(widget);
    if (!table)
        return nullptr;
    for (QWidget* parent = table->parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<DataGrid*>(parent))
            return nullptr;
    return table;
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// ---- TF_Global_Form5 ----

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    resize(398, 210);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    auto* panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(kTopStripHeight);
    panelLayout->addWidget(Panel_TopToolBar);

    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kButtonHeight + 2);
    toolBarLayout_ = new QHBoxLayout(ToolBar1);
    toolBarLayout_->setContentsMargins(2, 1, 2, 1);
    toolBarLayout_->setSpacing(0);
    toolBarLayout_->addStretch(1);
    panelLayout->addWidget(ToolBar1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setLineWidth(1);
    Bevel_Panel->setFixedHeight(kBevelHeight);
    panelLayout->addWidget(Bevel_Panel);

    Panel_ToolBar->setFixedHeight(kTopStripHeight + kButtonHeight + 2 + kBevelHeight);
    layout->addWidget(Panel_ToolBar);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(ClientArea, 1);
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const QString& caption,
                                            const QString& hint) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // At least the tool bar's button width; wider when the caption needs it.
    button->setFixedHeight(kButtonHeight);
    button->setMinimumWidth(kButtonWidth);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::TabFocus);
    // Before the trailing stretch.
    toolBarLayout_->insertWidget(toolBarLayout_->count() - 1, button);
    return button;
}

QToolButton* TF_Global_Form5::toolButton(const QString& name) const {
    return ToolBar1->findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

// ---- TF_Single_Form5 ----

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { B_SairClick(); }));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The form carries the action too, so Escape works without the menu being open.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, guarded([this](bool) { Sair1Click(); }));

    // Key preview: the form sees Enter before the focused control does.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() {
    qApp->removeEventFilter(this);
}

void TF_Single_Form5::FormCreate() {
    // A form may be created inside a long action of another window: user input waits.
    processPendingEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event) {
    if (!isEnter(event))
        return false;
    QWidget* focused = focusWidget();
    if (!focused)
        return false;
    if (isMultiLineEditor(focused))
        return false;
    if (QTableView* grid = plainDataGrid(focused)) {
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model() ? grid->model()->columnCount(current.parent()) : 0;
        if (current.isValid() && columns > 0) {
            const int next = current.column() + 1 < columns ? current.column() + 1 : 0;
            grid->setCurrentIndex(current.siblingAtColumn(next));
        }
        return false;
    }
    focusNextChild();
    return true;
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (...) {
        korva::handleCurrentException();
    }
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The same path as the menu item and the button.
        event->accept();
        Sair1->trigger();
        return;
    }
    if (isEnter(event)) {
        // No default-button behaviour: Enter belongs to FormKeyPress.
        event->accept();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Only the first delivery, to the form's focused control (not the propagation to its
        // parents, which passes the application's filters again).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && widget == focusWidget()) {
            try {
                if (FormKeyPress(static_cast<QKeyEvent*>(event)))
                    return true;
            } catch (...) {
                korva::handleCurrentException();
                return true;
            }
        }
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu3->popup(event->globalPos());
    event->accept();
}

} // namespace korva::ui
