#pragma once
// The busy state of a window while one of its long actions runs (an export, an import, a web
// call). For as long as a guard lives:
//  - the window's enabled buttons, actions, combo boxes and date or number editors are disabled
//    (and only those are enabled again afterwards);
//  - user input (mouse, keys, wheel, context menus) aimed at the window is discarded, not queued,
//    so a click made meanwhile never starts anything, then or later; repaints and timers go on,
//    and a message box or question opened by the action itself still takes its answer;
//  - closing the window is refused with a message.
// Guards nest: an action run from inside another (the monitoring window opened by the routing
// window's export) keeps the window busy until the outermost guard ends.
//
// The progress sinks of the windows call processPendingEvents() between records.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace korva::ui {

class BusyGuard {
public:
    explicit BusyGuard(QWidget& window);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    // True while an action of the window (or of the window that holds it) runs.
    static bool busy(const QWidget& window);

private:
    class InputFilter;
    QPointer<QWidget> window_;
    bool outermost_ = false;
    std::unique_ptr<InputFilter> filter_;
    std::vector<QPointer<QObject>> disabled_;
};

// Lets repaints, timers and network answers run between records of a long action. User input
// aimed at a busy window is discarded by its guard.
void processPendingEvents();

} // namespace korva::ui
