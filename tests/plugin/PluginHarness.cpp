/*
 * Loads the plug-in with dlopen, calls it through resolved function pointers and keeps its modal
 * calls from blocking a test. A test first creates the application with hostApplication, then a
 * LoadedPlugin, and passes it a SQLite handle through dbSync. Calls that may open a dialog run
 * inside whileAnswering, whose timer fires in the dialog's own event loop, records the texts and
 * closes what appears. The session row helpers prepare and count rows straight on the same
 * database, outside the plug-in. The application sits in one static slot shared by the tests and
 * is emptied after the last of them.
 */
#include "PluginHarness.h"
#include <oracle/Runtime.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#ifndef KORVA_PLUGIN_FILE
#error "KORVA_PLUGIN_FILE must name the plug-in file"
#endif

namespace korva::test {
namespace {

// The window's caption names the company's layout once it is shown, so the window is known by
// its class.
bool isRoutingWindow(const QWidget* widget) {
    // The class is matched by its name in Qt's meta-object data, because the plug-in's types are
    // not linked into this program.
    return widget->inherits("TF_IntegracaoPedidosRoteirizacao");
}

// The library's error dialog (the exception handler after DBSync): its text, answered with OK.
bool answerErrorDialog(QWidget* widget, QStringList& messages) {
    // False tells the caller that the widget is some other window, which it then goes on to
    // classify itself.
    if (!widget->inherits("TF_Erro"))
        return false;
    const auto* memo = widget->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    // Taken before the click, which closes the dialog. Without a memo an empty text is still
    // added, so the number of messages matches the number of dialogs.
    messages << (memo ? memo->toPlainText() : QString());
    if (auto* ok = widget->findChild<QPushButton*>(QStringLiteral("SpeedButton1")))
        ok->click();
    else
        widget->close();
    return true;
}

// The cast is unchecked: Function must have the exact signature of the export called name, or the
// later call is undefined.
template <class Function> Function resolve(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Function>(symbol);
}

class Statement {
public:
    // The SQL goes through oracle::storageSql before SQLite sees it, which lets callers write
    // schema-qualified names such as KORVA.KORVA_SESSION. When preparing fails SQLite leaves the
    // statement null, so throwing here leaks nothing.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, oracle::storageSql(sql).c_str(), -1, &statement_, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

std::unique_ptr<QApplication>& applicationSlot() {
    static std::unique_ptr<QApplication> application;
    return application;
}

// Destroys the test program's QApplication after the last test, while Qt's own globals still
// exist (at exit it would be destroyed after some of them). It is created on first use only, so
// that a test may run without one.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { applicationSlot().reset(); }
};

// gtest owns the environment.
[[maybe_unused]] const ::testing::Environment* const kApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

QApplication& hostApplication() {
    auto& application = applicationSlot();
    if (!application) {
        // Must come before the constructor below, where Qt picks its platform; a value set by the
        // user is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than local.
        static int argc = 1;
        static char name[] = "korva_plugin_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    return *application;
}

LoadedPlugin::LoadedPlugin() {
    handle_ = dlopen(KORVA_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    // The destructor does not run for an object whose constructor throws, so a missing export has
    // to release the handle here.
    try {
        DBSync_ = resolve<DBSyncFunction>(handle_, "DBSync");
        Ex_F_ = resolve<Ex_F_IntegracaoPedidosRoteirizacaoFunction>(
            handle_, "Ex_F_IntegracaoPedidosRoteirizacao");
        LibExit_ = resolve<LibExitFunction>(handle_, "LibExit");
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

// The order matters: LibExit first, then the deferred deletions still queued, then the unload.
// Deleting a plug-in object after dlclose would run code that is no longer mapped.
LoadedPlugin::~LoadedPlugin() {
    if (!exited_)
        LibExit_();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlclose(handle_);
}

void LoadedPlugin::dbSync(sqlite3* db) const {
    const HostConnection connection{KORVA_HANDLE_SQLITE, db};
    dbSync(&connection);
}

// exited_ records that the call was made, not that the library accepted it. After a refused
// LibExit the test has to call this again, because the destructor will not.
void LoadedPlugin::libExit() {
    LibExit_();
    exited_ = true;
}

bool LoadedPlugin::isLoaded() {
    void* handle = dlopen(KORVA_PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD; keeping it would hold the file
    // in memory and spoil later unload checks.
    dlclose(handle);
    return true;
}

// With visibleOnly false the result also holds windows that were closed but not deleted. The
// pointers last no longer than the windows, so fetch the list again after a LibExit.
std::vector<QWidget*> routingWindows(bool visibleOnly) {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (isRoutingWindow(widget) && (!visibleOnly || widget->isVisible()))
            windows.push_back(widget);
    return windows;
}

// The timer can fire only while call runs an event loop, as a modal window does. A call that
// returns without one yields an empty result, even if it left a window on screen.
ModalEvents whileAnswering(const std::function<void()>& call,
                           const std::function<void(QWidget*)>& onRoutingWindow) {
    ModalEvents events;
    QElapsedTimer elapsed;
    elapsed.start();
    // The timer ticks again while a window stays open; remembering it means one count and one call
    // of onRoutingWindow per window.
    QSet<QWidget*> seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Past 10 seconds a routing window falls through to the last branch and is closed even if
        // it was already handed over. Message boxes and error dialogs keep their own branches.
        const bool givingUp = elapsed.elapsed() > 10000;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (answerErrorDialog(widget, events.messages))
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                events.messages << box->text();
                if (QAbstractButton* button = box->defaultButton())
                    button->click();
                else
                    box->done(0);
            } else if (isRoutingWindow(widget) && !givingUp) {
                if (seen.contains(widget))
                    continue;
                seen.insert(widget);
                ++events.routingWindowsShown;
                if (onRoutingWindow)
                    onRoutingWindow(widget);
                else
                    widget->close();
            } else if (givingUp) {
                widget->close();
            }
        }
    });
    timer.start(20);
    call();
    return events;
}

void insertSessionRow(sqlite3* db, const std::string& name, const std::string& value,
                      double order) {
    Statement insert(
        db, "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)");
    sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // An empty value is stored as NULL, which is how Oracle treats empty strings.
    if (value.empty())
        sqlite3_bind_null(insert.get(), 2);
    else
        sqlite3_bind_text(insert.get(), 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert.get(), 3, order);
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Compares the leading characters instead of using LIKE, so a % or _ in prefix is no wildcard. For
// "*BDE*" the length is 5, and the row "*BDE*LANGUAGE" counts because its first five characters
// are equal.
int sessionRowCount(sqlite3* db, const std::string& prefix) {
    Statement count(db, "SELECT COUNT(*) FROM KORVA.KORVA_SESSION WHERE substr(NAME, 1, "
                        "length(?1)) = ?1");
    sqlite3_bind_text(count.get(), 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
    return sqlite3_column_int(count.get(), 0);
}

// Returns at once in the first 300 ms of a second, which leaves at least 700 ms before the next
// one. At 640 ms it sleeps 1000 - 640 + 5 = 365 ms and wakes about 5 ms into the next second. The
// sleep blocks the thread.
void waitForFreshSecond() {
    using namespace std::chrono;
    for (;;) {
        const auto fraction =
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
        if (fraction < 300)
            return;
        std::this_thread::sleep_for(milliseconds(1000 - fraction + 5));
    }
}

} // namespace korva::test
