/*
 * Finds the routing window among the application's top-level widgets and drives it through
 * ordinary Qt calls. A caller takes topLevelWindows() before the window is opened and hands that
 * set to newRoutingWindow() afterwards, which picks the window by difference. The other functions
 * work on the widget so found, and waitUntilClosed() also accepts a null one. MessageBoxAnswerer
 * works beside them from a timer, so it acts only while some event loop runs.
 */
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace host {
namespace {

// The caption names the company's layout once the window is shown; the class does not change.
constexpr const char* kRoutingWindowClass = "TF_IntegracaoPedidosRoteirizacao";

// Drops each "&", so "&Carga Inicial" compares equal to "Carga Inicial".
QString withoutShortcut(QString text) {
    return text.remove('&');
}

// Quits a loop when the watched window is hidden.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop& loop) : window_(window), loop_(loop) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == window_)
            loop_.quit();
        // False lets the window handle the event itself; the watcher only observes.
        return false;
    }

private:
    QObject* window_;
    QEventLoop& loop_;
};

} // namespace

QSet<QWidget*> topLevelWindows() {
    const auto widgets = QApplication::topLevelWidgets();
    return QSet<QWidget*>(widgets.begin(), widgets.end());
}

// A class match wins at once. Otherwise a new visible window counts only when it is alone: with
// two candidates the choice would be a guess, so the result is nullptr.
QWidget* newRoutingWindow(const QSet<QWidget*>& before) {
    QWidget* onlyNew = nullptr;
    int newCount = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (before.contains(widget) || !widget->isVisible())
            continue;
        if (widget->inherits(kRoutingWindowClass))
            return widget;
        onlyNew = widget;
        ++newCount;
    }
    return newCount == 1 ? onlyNew : nullptr;
}

void waitUntilClosed(QWidget* window) {
    QPointer<QWidget> watched(window);
    // A window already hidden sends no further Hide event, so entering the loop for it would never
    // end.
    if (!watched || !watched->isVisible())
        return;
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    HideWatcher watcher(window, loop); // a filter that is destroyed first removes itself
    loop.exec();
}

void selectPage(QWidget* window, const std::string& page) {
    const QString wanted = QString::fromStdString(page);
    QStringList pages;
    // The search is recursive, so tab widgets nested inside pages are covered too; the first
    // matching tab wins.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int index = 0; index < tabs->count(); ++index) {
            const QString text = withoutShortcut(tabs->tabText(index));
            if (text.compare(wanted, Qt::CaseInsensitive) == 0) {
                // A page inside another page ("Veículos" inside "Carga Inicial"): the pages
                // that hold it are selected first, outermost first, as a user clicks them.
                std::vector<std::pair<QTabWidget*, QWidget*>> chain;
                // Climbs from the matched page to the window and notes each tab page on the way,
                // innermost first; hence the reversed walk below.
                for (QWidget* w = tabs->widget(index); w && w != window; w = w->parentWidget()) {
                    // A tab's page lives in the tab widget's stack.
                    QWidget* stack = w->parentWidget();
                    auto* owner =
                        qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
                    if (owner && owner->indexOf(w) >= 0)
                        chain.emplace_back(owner, w);
                }
                for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                    it->first->setCurrentWidget(it->second);
                return;
            }
            pages << text;
        }
    }
    throw std::runtime_error("the window has no page \"" + page +
                             "\"; its pages: " + pages.join(", ").toStdString());
}

void clickLocalizar(QWidget* window) {
    auto* button = window->findChild<QAbstractButton*>("B_Localizar");
    if (button == nullptr)
        throw std::runtime_error("the window has no button B_Localizar");
    button->click();
}

void settle(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    // processEvents() returns as soon as nothing is pending, so it is called again until the time
    // is used up.
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        static_cast<int>(milliseconds - elapsed.elapsed()));
}

void saveScreenshot(QWidget* window, const std::string& file) {
    const QPixmap picture = window->grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(file), "PNG"))
        throw std::runtime_error("cannot write the screenshot " + file);
}

MessageBoxAnswerer::MessageBoxAnswerer(QStringList yesTo) : timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, [yesTo] {
        // A modal box runs its own event loop, in which this timer still fires; each tick answers
        // at most the box that is active then.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        std::fprintf(stderr, "message: %s\n", box->text().toLocal8Bit().constData());
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        // Needs both a Yes button and a text that starts, case included, with an entry of yesTo;
        // an empty list never answers Yes.
        const bool answerYes = yes && std::any_of(yesTo.begin(), yesTo.end(), [box](const auto& q) {
                                   return box->text().startsWith(q);
                               });
        if (answerYes)
            yes->click();
        else if (QAbstractButton* escape = box->escapeButton())
            escape->click();
        else if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->done(QMessageBox::Cancel);
    });
    timer_->start(100);
}

// Defined here because the header only declares QTimer, and unique_ptr needs the complete type to
// delete it.
MessageBoxAnswerer::~MessageBoxAnswerer() = default;

} // namespace host
