// The plug-in driven as the host drives it: loaded by file name, DBSync with the session of a
// stand-in database, routing windows opened modally and not, LibExit, unloaded.
#include "PluginHarness.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace korva::test {
namespace {

// Tests compare this with the whole message, so it must equal the library's text to the letter.
const QString kClockWarning =
    QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.");

// Each test gets a new database and a newly loaded library, but no DBSync: the test makes that
// call itself, since several of them examine what happens before it or when it fails.
class PluginLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostApplication();
        plugin.emplace();
    }
    // The unload comes first, as both checks look at what it left behind. Passing false includes
    // hidden windows, which would otherwise go unnoticed.
    void TearDown() override {
        plugin.reset();
        EXPECT_TRUE(routingWindows(false).empty()) << "a window outlived LibExit";
        EXPECT_FALSE(LoadedPlugin::isLoaded()) << "the plug-in could not be unloaded";
    }

    DemoDatabase host;
    std::optional<LoadedPlugin> plugin;
};

// Two of the three rows carry the *BDE* prefix. DBSync must remove exactly those, so the total
// falls from 3 to 1 and the host's own row stays.
TEST_F(PluginLifecycleTest, DBSyncConsumesTheHostsParameterRows) {
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "3", 2);
    insertSessionRow(host.handle(), "*BDE*SERVER*BDE* NAME", "ORCL", 1);
    insertSessionRow(host.handle(), "SESSAO DO ERP", "mantida", 1);

    const ModalEvents events = whileAnswering([&] { plugin->dbSync(host.handle()); });

    EXPECT_TRUE(events.messages.isEmpty()) << events.messages.join("\n").toStdString();
    EXPECT_EQ(sessionRowCount(host.handle(), "*BDE*"), 0);
    EXPECT_EQ(sessionRowCount(host.handle()), 1);
}

// Follows the count of windows: two calls give 2, closing one leaves 1 visible but 2 existing, and
// LibExit brings both figures to 0.
TEST_F(PluginLifecycleTest, WindowsShownWithoutWaitingLiveUntilLibExit) {
    plugin->dbSync(host.handle());
    plugin->open(false);
    ASSERT_EQ(routingWindows().size(), 1u) << "the call returns while the window is shown";
    plugin->open(false);
    ASSERT_EQ(routingWindows().size(), 2u) << "each call opens a further window";

    routingWindows().front()->close();
    EXPECT_EQ(routingWindows().size(), 1u);
    EXPECT_EQ(routingWindows(false).size(), 2u) << "closing only hides the window";

    plugin->libExit();
    EXPECT_TRUE(routingWindows(false).empty());
}

struct ClockCase {
    const char* name;
    // Added to the server's clock; a negative number puts the server behind this computer.
    int serverAheadSeconds;
    bool opens;
};

class ModalClockCheckTest : public PluginLifecycleTest,
                            public ::testing::WithParamInterface<ClockCase> {};

// The limit is inclusive: a difference of 10800 seconds (3 x 3600) still opens the window, 10801
// does not, and the sign makes no difference.
TEST_P(ModalClockCheckTest, OpensOnlyWithinThreeHours) {
    plugin->dbSync(host.handle());
    // Shifted after DBSync, so the test also requires the clock to be checked when the window is
    // opened and not once at login.
    host.session().offsetClock(GetParam().serverAheadSeconds);
    // Has to stay directly before the opening. With the server 10800 seconds ahead, a second
    // passing between the two clock readings could turn the difference into 10801 and refuse a
    // case that should open.
    waitForFreshSecond();

    const ModalEvents events = whileAnswering([&] { plugin->open(true); });

    if (GetParam().opens) {
        EXPECT_EQ(events.routingWindowsShown, 1);
        EXPECT_FALSE(events.messages.contains(kClockWarning));
    } else {
        EXPECT_EQ(events.routingWindowsShown, 0);
        // Equality with a one-element list also demands that no other message was shown.
        EXPECT_EQ(events.messages, QStringList{kClockWarning});
    }
    EXPECT_TRUE(routingWindows(false).empty()) << "a modal window is freed when it closes";
}

INSTANTIATE_TEST_SUITE_P(Clocks, ModalClockCheckTest,
                         ::testing::Values(ClockCase{"SameTime", 0, true},
                                           ClockCase{"ExactlyThreeHoursAhead", 10800, true},
                                           ClockCase{"ExactlyThreeHoursBehind", -10800, true},
                                           ClockCase{"ThreeHoursAndOneSecondAhead", 10801, false},
                                           ClockCase{"ThreeHoursAndOneSecondBehind", -10801,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginLifecycleTest, WindowsShownWithoutWaitingSkipTheClockCheck) {
    plugin->dbSync(host.handle());
    // A full day ahead, eight times the limit, so a modal opening would be refused.
    host.session().offsetClock(86400);
    // The empty handler replaces the default one, which would close the window and make the count
    // below 0.
    const ModalEvents events = whileAnswering([&] { plugin->open(false); }, [](QWidget*) {});
    EXPECT_FALSE(events.messages.contains(kClockWarning));
    EXPECT_EQ(routingWindows().size(), 1u);
}

// One way to call DBSync wrongly. When passConnection is false a null pointer is passed and the
// connection built from the other fields is not used; message is a part of the text expected in
// the dialog.
struct RefusedConnection {
    const char* name;
    bool passConnection;
    std::int32_t kind;
    bool foreignHandle; // a SQLite connection that is no database session of the host
    const char* message;
};

class RefusedConnectionTest : public PluginLifecycleTest,
                              public ::testing::WithParamInterface<RefusedConnection> {};

TEST_P(RefusedConnectionTest, IsShownAndTheLibraryStaysUsable) {
    const RefusedConnection& c = GetParam();
    sqlite3* foreign = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &foreign), SQLITE_OK);
    // Owns the foreign connection from here on, so it is closed even when an assertion ends the
    // test early.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeForeign(foreign, sqlite3_close);
    const HostConnection connection{c.kind,
                                    c.foreignHandle ? static_cast<void*>(foreign) : nullptr};
    // Put in before the refused call and still to be consumed: the count of 0 at the end shows
    // that the accepted DBSync did its full work.
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "1", 1);

    const ModalEvents refused =
        whileAnswering([&] { plugin->dbSync(c.passConnection ? &connection : nullptr); });

    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages.front().contains(QString::fromUtf8(c.message)))
        << refused.messages.front().toStdString();

    // Uses the same loaded library, with no LibExit or reload in between. Both calls share one
    // whileAnswering, so an error from either of them lands in the same list.
    const ModalEvents accepted = whileAnswering([&] {
        plugin->dbSync(host.handle());
        plugin->open(true);
    });
    EXPECT_TRUE(accepted.messages.isEmpty()) << accepted.messages.join("\n").toStdString();
    EXPECT_EQ(accepted.routingWindowsShown, 1);
    EXPECT_EQ(sessionRowCount(host.handle(), "*BDE*"), 0);
}

// The cases differ in what is wrong: kind 7 and ODBC come with a real SQLite handle, so the kind
// must be what is refused, while "NullHandle" has a valid kind and no handle.
INSTANTIATE_TEST_SUITE_P(
    Connections, RefusedConnectionTest,
    ::testing::Values(RefusedConnection{"NoConnection", false, KORVA_HANDLE_SQLITE, false,
                                        "Invalid database handle"},
                      RefusedConnection{"NullHandle", true, KORVA_HANDLE_SQLITE, false,
                                        "Invalid database handle"},
                      RefusedConnection{"UnknownKind", true, 7, true, "unknown connection kind 7"},
                      RefusedConnection{"NotAHostSession", true, KORVA_HANDLE_SQLITE, true,
                                        "no database session"},
                      RefusedConnection{"OdbcInThisBuild", true, KORVA_HANDLE_ODBC, true, "ODBC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the second database has its clock moved, a day back. The warning can therefore come only if
// the window reads the session given by the second DBSync.
TEST_F(PluginLifecycleTest, DBSyncAgainTakesTheNewSession) {
    DemoDatabase other;
    insertSessionRow(other.handle(), "*BDE*LANGUAGE", "2", 1);
    plugin->dbSync(host.handle());
    plugin->dbSync(other.handle());
    EXPECT_EQ(sessionRowCount(other.handle(), "*BDE*"), 0);

    // The window runs on the new session: its server clock is the one checked.
    other.session().offsetClock(-86400);
    const ModalEvents events = whileAnswering([&] { plugin->open(true); });
    EXPECT_EQ(events.messages, QStringList{kClockWarning});
}

// The steps nest: the modal window opens, LibExit is called from inside its event loop, the
// refusal appears and is answered by the timer, and only then does libExit return and the window
// close.
TEST_F(PluginLifecycleTest, LibExitIsRefusedWhileAModalWindowRuns) {
    plugin->dbSync(host.handle());
    const ModalEvents events = whileAnswering([&] { plugin->open(true); },
                                              [&](QWidget* window) {
                                                  // From a timer of its own, so that the
                                                  // answering timer can answer the refusal.
                                                  QTimer::singleShot(0, window, [&, window] {
                                                      plugin->libExit();
                                                      window->close();
                                                  });
                                              });
    ASSERT_EQ(events.messages.size(), 1);
    EXPECT_TRUE(events.messages.front().startsWith("LibExit chamado com uma janela"))
        << events.messages.front().toStdString();

    // The library is still whole: another window opens, and LibExit now works.
    EXPECT_EQ(whileAnswering([&] { plugin->open(true); }).routingWindowsShown, 1);
    // Called explicitly because the refused call already set exited_, so the destructor would skip
    // LibExit and unload a library that had not been shut down.
    plugin->libExit();
}

TEST_F(PluginLifecycleTest, CallsAfterLibExitAreRefused) {
    plugin->dbSync(host.handle());
    plugin->libExit();
    // Added after LibExit as a marker: had the later DBSync done its work, this row would have
    // been consumed.
    insertSessionRow(host.handle(), "*BDE*LANGUAGE", "3", 1);

    ::testing::internal::CaptureStderr();
    // These calls are not wrapped in whileAnswering because the refusals are expected on stderr,
    // which is captured, and not in a dialog that would wait for an answer.
    plugin->dbSync(host.handle());
    plugin->open(false);
    plugin->libExit();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    for (const char* call : {"DBSync", "Ex_F_IntegracaoPedidosRoteirizacao", "LibExit"})
        EXPECT_NE(errors.find(std::string(call) + " chamado depois de LibExit"), std::string::npos)
            << errors;
    EXPECT_EQ(sessionRowCount(host.handle(), "*BDE*"), 1) << "nothing was done";
    EXPECT_TRUE(routingWindows(false).empty());
}

// The file must really leave memory in between. If it stayed mapped, dlopen would return the same
// instance, which refuses calls after its LibExit.
TEST_F(PluginLifecycleTest, EachLoadStartsAfresh) {
    plugin->dbSync(host.handle());
    plugin->libExit();
    plugin.reset();
    ASSERT_FALSE(LoadedPlugin::isLoaded());

    plugin.emplace();
    const ModalEvents events = whileAnswering([&] {
        plugin->dbSync(host.handle());
        plugin->open(true);
    });
    EXPECT_TRUE(events.messages.isEmpty()) << events.messages.join("\n").toStdString();
    EXPECT_EQ(events.routingWindowsShown, 1);
}

// Sets an environment variable for its lifetime (the library reads its installation settings
// from the environment when it is loaded).
class ScopedEnvironment {
public:
    // Keeps the pointer and not a copy of name, so the name must outlive the object; the callers
    // pass string literals. The old value is copied because setenv may invalidate what getenv
    // returned.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        // An empty optional means that the variable did not exist, which is different from an
        // empty value, so it is removed instead of being set.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The library loaded by SetUp has to go first: the variables take effect at loading, so the order
// is unload, set, load. No DBSync follows, which leaves the window to log in with these settings.
TEST_F(PluginLifecycleTest, AWindowOpenedBeforeDBSyncLogsInByItself) {
    plugin.reset();
    ScopedEnvironment server("KORVA_DB_SERVER", host.path());
    ScopedEnvironment role("KORVA_ROLE_PASSWORD", "K7C0H5Y5Q5H8M0W5Y3E2F7S0I1T5Q");
    plugin.emplace();

    const ModalEvents events = whileAnswering([&] { plugin->open(true); });
    EXPECT_TRUE(events.messages.isEmpty()) << events.messages.join("\n").toStdString();
    EXPECT_EQ(events.routingWindowsShown, 1);
}

TEST_F(PluginLifecycleTest, AWindowOpenedBeforeDBSyncWithoutADatabaseShowsTheLoginError) {
    plugin.reset();
    // The path lies in the test's own folder, but no such database is created there, so the login
    // has to fail.
    ScopedEnvironment server("KORVA_DB_SERVER", host.dir().file("nenhum.db"));
    plugin.emplace();

    const ModalEvents events = whileAnswering([&] { plugin->open(true); });
    ASSERT_FALSE(events.messages.isEmpty());
    // Checks the first message alone, since further ones may follow the failed login.
    EXPECT_TRUE(events.messages.front().startsWith("ORA-12154"))
        << events.messages.join("\n").toStdString();
}

// Without a QApplication of the host the library creates its own and destroys it in LibExit.
// Runs in a fresh process (the rest of this program has its QApplication).
TEST(PluginOwnApplication, CreatedWhenTheHostHasNoneAndDestroyedLast) {
    // In this style the child process runs the test program anew up to the statement below, where
    // a plain fork would inherit the parent's QApplication.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each step is gathered in ok because the child reports back through its exit code alone: 0 if
    // everything held, 1 otherwise. The inner block ends before std::exit so that the plug-in is
    // already unloaded when isLoaded is asked.
    EXPECT_EXIT(
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            DemoDatabase host;
            bool ok = QCoreApplication::instance() == nullptr;
            {
                LoadedPlugin plugin;
                plugin.dbSync(host.handle());
                ok = ok && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
                plugin.open(false);
                ok = ok && routingWindows().size() == 1;
                plugin.libExit();
                ok = ok && QCoreApplication::instance() == nullptr;
            }
            std::exit(ok && !LoadedPlugin::isLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace korva::test
