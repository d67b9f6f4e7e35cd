#pragma once
// The busy state of a window while one of its long actions runs (an export, an import, a web
// call). For as long as a guard lives:
//  - the window's controls and actions are disabled: the largest parts of the window that hold
//    no progress display (a QProgressBar, or a widget marked with markProgressDisplay), and the
//    window's enabled actions. Only those are enabled again afterwards; a control that the
//    action itself enables or disables inside a disabled part keeps the state it was given.
//    Dialogs that the window owns are not touched;
//  - user input (mouse, keys, wheel, context menus) aimed at the window is discarded, not queued,
//    so a click made meanwhile never starts anything, then or later; repaints and timers go on,
//    and a message box or question opened by the action itself still takes its answer;
//  - closing the window is refused with a message.
// Guards nest: an action run from inside another (the monitoring window opened by the routing
// window's export) keeps the window busy until the outermost guard ends.
//
// The progress sinks of the windows call processPendingEvents() between records. The handlers of
// a window's long actions are connected through busyHandler(), which takes the guard for them.
#include "EventGuard.h"

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace korva::ui {

class BusyGuard {
public:
    explicit BusyGuard(QWidget& window);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    // True while an action of the widget's window runs (a dialog it opened is a window of its own).
    static bool busy(const QWidget& window);
    // A widget that shows the action's progress and stays enabled while the window is busy (a
    // progress label or log).
    static void markProgressDisplay(QWidget& widget);

private:
    class InputFilter;
    QPointer<QWidget> window_;
    bool outermost_ = false;
    std::unique_ptr<InputFilter> filter_;
    std::vector<QPointer<QObject>> disabled_;
};

// Lets repaints, timers and network answers run between records of a long action. User input
// waits; the part of it aimed at a busy window is discarded by its guard.
void processPendingEvents();

// An event handler that runs as a long action of the window: connected like guarded(), it holds
// a BusyGuard of the window while it runs (an exception reaches the handler of guarded() once
// the window works again).
//
//   connect(B_Gerar, &QToolButton::clicked, this, busyHandler(*this, [this] { B_GerarClick(); }));
template <class F> class BusyHandler {
public:
    BusyHandler(QWidget& window, F f) : window_(&window), f_(std::move(f)) {}

    template <class... Args>
    requires std::invocable<F&, Args...> std::invoke_result_t<F&, Args...>
    operator()(Args&&... args) {
        if (!window_)
            return std::invoke(f_, std::forward<Args>(args)...);
        BusyGuard guard(*window_);
        return std::invoke(f_, std::forward<Args>(args)...);
    }

private:
    QPointer<QWidget> window_;
    F f_;
};

template <class F> auto busyHandler(QWidget& window, F f) {
    return guarded(BusyHandler<F>(window, std::move(f)));
}

} // namespace korva::ui
