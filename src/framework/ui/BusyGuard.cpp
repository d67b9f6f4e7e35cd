#include "BusyGuard.h"

#include "dialogs/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace korva::ui {

namespace {

const char* const kDepthProperty = "korvaBusyDepth";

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

template <class T> void disableAll(QWidget& window, std::vector<QPointer<QObject>>& disabled) {
    for (T* child : window.findChildren<T*>()) {
        if (child->isEnabled()) {
            child->setEnabled(false);
            disabled.emplace_back(child);
        }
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
    disableAll<QAbstractButton>(window, disabled_);
    disableAll<QComboBox>(window, disabled_);
    disableAll<QAbstractSpinBox>(window, disabled_);
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isEnabled()) {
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

bool BusyGuard::busy(const QWidget& window) {
    for (const QWidget* w = &window; w; w = w->parentWidget())
        if (depth(*w) > 0)
            return true;
    return false;
}

void processPendingEvents() {
    QCoreApplication::processEvents();
}

} // namespace korva::ui
