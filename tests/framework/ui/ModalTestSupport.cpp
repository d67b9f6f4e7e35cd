/*
 * Polls the top-level widgets every 10 ms while the call blocks, which works because the dialog's
 * own event loop keeps firing the timer.
 */
#include "ModalTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

namespace korva::ui::test {

ModalRun whileModal(const std::function<void()>& call,
                    const std::function<void(QDialog&)>& onDialog) {
    ModalRun run;
    QSet<QDialog*> handled;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const bool giveUp = elapsed.elapsed() > 8000;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog)
                continue;
            if (!dialog->isVisible()) {
                // Forgetting a hidden dialog lets the same object count again when it is next
                // shown.
                handled.remove(dialog);
                continue;
            }
            if (giveUp) {
                run.gaveUp = true;
                dialog->reject();
                continue;
            }
            if (!dialog->isModal() || handled.contains(dialog))
                continue;
            // Marked before the handler runs: a handler that spins events lets the timer fire
            // again, and the dialog would be handed over twice.
            handled.insert(dialog);
            ++run.dialogsShown;
            onDialog(*dialog);
        }
    });
    timer.start(10);
    call();
    return run;
}

} // namespace korva::ui::test
