#include "BusyGuard.h"

#include "dialogs/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QProgressBar>

namespace korva::ui {

namespace {

const char* const kDepthProperty = "korvaBusyDepth";
const char* const kProgressProperty = "korvaProgressDisplay";

int depth(const QWidget& window) {
    return window.property(kDepthProperty).toInt();
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A window of its own inside the busy window's tree (a dialog the window owns); its menus are
// part of the window.
bool isOtherWindow(const QWidget& widget) {
    return widget.isWindow() && !qobject_cast<const QMenu*>(&widget);
}

// Whether the object lies in the window itself, not in a dialog that the window owns.
bool belongsTo(const QWidget& window, const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == &window)
            return true;
        if (o->isWidgetType() && isOtherWindow(*static_cast<const QWidget*>(o)))
            return false;
    }
    return false;
}

bool isProgressDisplay(const QWidget& widget) {
    return qobject_cast<const QProgressBar*>(&widget) ||
           widget.property(kProgressProperty).toBool();
}

bool holdsProgressDisplay(const QWidget& widget) {
    for (const QWidget* child : widget.findChildren<QWidget*>())
        if (isProgressDisplay(*child) && belongsTo(widget, child))
            return true;
    return false;
}

// Disables the largest parts of the window that hold no progress display: disabling a parent
// keeps the children's own enabled state, so what the action itself enables or disables inside
// them meanwhile holds afterwards. Dialogs the window owns are left alone.
void disableParts(QWidget& parent, std::vector<QPointer<QObject>>& disabled) {
    for (QObject* object : parent.children()) {
        if (!object->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(object);
        if (isOtherWindow(*widget) || !widget->isEnabled() || isProgressDisplay(*widget))
            continue;
        if (holdsProgressDisplay(*widget)) {
            disableParts(*widget, disabled);
            continue;
        }
        widget->setEnabled(false);
        disabled.emplace_back(widget);
    }
}

} // namespace

// Discards user input aimed at the busy window and its controls (not at a dialog the action
// opens: that is a window of its own) and refuses to close it.
class BusyGuard::InputFilter final : public QObject {
public:
    explicit InputFilter(QWidget& window) : window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!window_ || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != window_ && !window_->isAncestorOf(widget))
            return false;
        if (event->type() == QEvent::Close && widget == window_) {
            event->ignore();
            korva::dialogs().message(MessageKind::Warning,
                                     "Atenção! Aguarde o término da operação em andamento.");
            return true;
        }
        return isUserInput(event->type());
    }

private:
    QPointer<QWidget> window_;
};

BusyGuard::BusyGuard(QWidget& window) : window_(&window) {
    const int level = depth(window);
    window.setProperty(kDepthProperty, level + 1);
    if (level > 0)
        return;
    outermost_ = true;
    disableParts(window, disabled_);
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isEnabled() && belongsTo(window, action)) {
            action->setEnabled(false);
            disabled_.emplace_back(action);
        }
    }
    filter_ = std::make_unique<InputFilter>(window);
    if (qApp)
        qApp->installEventFilter(filter_.get());
    window.setCursor(Qt::BusyCursor);
}

BusyGuard::~BusyGuard() {
    if (!window_)
        return;
    if (outermost_ && qApp) {
        // Input that arrived while a web call held it back is delivered now, while the filter
        // still discards it.
        QCoreApplication::processEvents();
        qApp->removeEventFilter(filter_.get());
    }
    window_->setProperty(kDepthProperty, std::max(depth(*window_) - 1, 0));
    if (!outermost_)
        return;
    for (const auto& object : disabled_) {
        if (!object)
            continue;
        if (auto* action = qobject_cast<QAction*>(object.data()))
            action->setEnabled(true);
        else if (object->isWidgetType())
            static_cast<QWidget*>(object.data())->setEnabled(true);
    }
    window_->unsetCursor();
}

void BusyGuard::markProgressDisplay(QWidget& widget) {
    widget.setProperty(kProgressProperty, true);
}

bool BusyGuard::busy(const QWidget& window) {
    // Up to the window the widget belongs to: a dialog that a busy window opens (the monitoring
    // window of the routing window's "Enviar") is a window of its own and runs its own actions.
    for (const QWidget* w = &window; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (depth(*w) > 0)
            return true;
    return false;
}

void processPendingEvents() {
    // User input waits in the queue (input aimed at a busy window is discarded when its guard
    // ends); a click in another window never runs inside the action.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace korva::ui
