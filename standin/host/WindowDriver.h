#pragma once
// What korva-host does with the routing window once the plug-in has opened it without waiting:
// wait for the user to close it, or select a page, press "Localizar" and save a picture of it.
#include <QSet>
#include <QStringList>
#include <QWidget>

class QTimer;

#include <memory>
#include <string>

namespace host {

// The top-level widgets that exist now, so that a window opened afterwards can be told apart.
QSet<QWidget*> topLevelWindows();
// The routing window that appeared since before was taken (by its class
// TF_IntegracaoPedidosRoteirizacao; otherwise the one new visible window); nullptr when none
// did.
QWidget* newRoutingWindow(const QSet<QWidget*>& before);

// Runs the event loop until the window is hidden or destroyed.
void waitUntilClosed(QWidget* window);

// Selects the page whose tab text (without the "&" of its shortcut) is page, ignoring case;
// throws std::runtime_error listing the pages when there is none.
void selectPage(QWidget* window, const std::string& page);
// Clicks the button named B_Localizar; throws std::runtime_error when the window has none.
void clickLocalizar(QWidget* window);
// Lets pending events run for the given time.
void settle(int milliseconds);
// Saves the window as a PNG file; throws std::runtime_error when it cannot be written.
void saveScreenshot(QWidget* window, const std::string& file);

// While it lives, answers every message box that another window opens (its escape button, or
// "No" for a question; "Yes" for a question that begins with one of yesTo) after printing its
// text on standard error, so that an unattended run never waits for a person.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(QStringList yesTo = {});
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

private:
    std::unique_ptr<QTimer> timer_;
};

} // namespace host
