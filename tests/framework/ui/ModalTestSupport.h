#pragma once
// Driving modal dialogs from a test: while a call runs a dialog's own event loop, a timer hands
// every modal dialog that shows up to the test's handler (once per showing), and closes whatever
// is still up after a few seconds so that no test hangs.
#include <QDialog>

#include <functional>

namespace korva::ui::test {

struct ModalRun {
    int dialogsShown = 0;
    bool gaveUp = false;
};

ModalRun whileModal(const std::function<void()>& call,
                    const std::function<void(QDialog&)>& onDialog);

// The same for a handler that only cares about dialogs of one class.
template <class Dialog>
ModalRun whileModalOf(const std::function<void()>& call, const std::function<void(Dialog&)>& on) {
    return whileModal(call, [&](QDialog& dialog) {
        if (auto* typed = qobject_cast<Dialog*>(&dialog))
            on(*typed);
        else
            dialog.reject();
    });
}

} // namespace korva::ui::test
