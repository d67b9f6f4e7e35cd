// The host's lookup entry point Ex_F_PesquisaGlobal5 and the library-wide dialogs behind it:
// created at load, the error dialog handling failures after DBSync, all released by LibExit.
#include "PluginHarness.h"
#include "TestSupport.h"
#include "db/OdbcConnection.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korva::test {
namespace {

// Drives the loaded plug-in as a host would: the fixture loads it, finds the entry point by name,
// and each test connects it with dbSync before looking something up. Because the entry point
// blocks while its dialog is open, call() uses a timer to reach the dialog and whileAnswering to
// deal with messages, then returns everything as one LookupCall. In these tests the result is 1
// for a chosen value, 2 for one that was cut, 0 for a cancel and -1 for a failure.
Ex_F_PesquisaGlobal5Function lookupEntryPoint() {
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the fixture
    // must create its LoadedPlugin first.
    void* handle = dlopen(KORVA_PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    auto* function =
        reinterpret_cast<Ex_F_PesquisaGlobal5Function>(dlsym(handle, "Ex_F_PesquisaGlobal5"));
    dlclose(handle); // the plug-in stays loaded by its own handle
    return function;
}

QStringList libraryDialogs() {
    QStringList names;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName().startsWith(QStringLiteral("F_")))
            names << widget->objectName();
    // Qt promises no order for top-level widgets; sorting lets the list be compared as a whole.
    names.sort();
    return names;
}

struct LookupCall {
    // A value no test expects, so a call that never stored its result cannot pass for a real
    // outcome.
    int result = -99;
    std::string text;
    ModalEvents events;
    bool lookupShown = false;
};

// Each test loads the plug-in afresh and unloads it again, so library-wide dialogs and connections
// do not carry over from one test to the next.
class LookupEntryPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the load, because the plug-in creates its dialogs while loading and Qt
        // widgets need an application object.
        hostApplication();
        plugin.emplace();
        lookup = lookupEntryPoint();
        ASSERT_NE(lookup, nullptr);
    }
    void TearDown() override {
        // Reset here rather than left to the destructor, so that the unload can be checked while
        // the test can still report it.
        plugin.reset();
        EXPECT_FALSE(LoadedPlugin::isLoaded()) << "the plug-in could not be unloaded";
    }

    // Calls the entry point while the lookup dialog, when it shows, is handed to onLookup and
    // every message (box or error dialog) is answered.
    LookupCall call(const PesquisaGlobal5Params* params, int bufferSize,
                    const std::function<void(QWidget&)>& onLookup) {
        LookupCall outcome;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (!outcome.lookupShown && widget->isVisible() &&
                    widget->objectName() == QStringLiteral("F_PesquisaGlobal5")) {
                    // Set before the handler runs, since the timer keeps firing if the handler's
                    // click processes events; this way each call hands the dialog over once.
                    outcome.lookupShown = true;
                    onLookup(*widget);
                }
        });
        timer.start(10);
        // The filler shows whether the plug-in wrote to the buffer: an untouched one would come
        // back as # characters, so the empty text expected after a cancel proves that a terminator
        // was stored.
        std::string buffer(static_cast<size_t>(bufferSize), '#');
        outcome.events = whileAnswering([&] {
            // A size of zero is passed with a null pointer, and text then stays empty.
            outcome.result = lookup(params, bufferSize ? buffer.data() : nullptr, bufferSize);
        });
        if (bufferSize > 0)
            outcome.text = buffer.c_str();
        return outcome;
    }

    static void search(QWidget& dialog, const QString& value) {
        dialog.findChild<QLineEdit*>(QStringLiteral("Word_Search"))->setText(value);
        dialog.findChild<QPushButton*>(QStringLiteral("B_Localizar"))->click();
    }

    DemoDatabase host;
    std::optional<LoadedPlugin> plugin;
    Ex_F_PesquisaGlobal5Function lookup = nullptr;
};

// Result columns count from 1: in this query 3 is NOME and 2 is CODIGO_GRUPO. The pointers refer
// to string literals, so the struct can be copied and changed freely.
PesquisaGlobal5Params grupos() {
    return {"SELECT CODIGO_FAMILIA, CODIGO_GRUPO, NOME FROM KORVA_MAT.GRUPO",
            3,
            "NOME",
            KORVA_PG_WORD_SEARCH,
            3,
            3};
}

TEST_F(LookupEntryPointTest, TheHostGetsTheChosenValue) {
    plugin->dbSync(host.handle());
    const PesquisaGlobal5Params params = grupos();
    // The handler only types and clicks search; it picks no row. The search for "suc" itself ends
    // the dialog with Sucos.
    const LookupCall chosen =
        call(&params, 64, [](QWidget& dialog) { search(dialog, QStringLiteral("suc")); });
    EXPECT_TRUE(chosen.lookupShown);
    EXPECT_EQ(chosen.result, 1);
    EXPECT_EQ(chosen.text, "Sucos");
    EXPECT_TRUE(chosen.events.messages.isEmpty())
        << chosen.events.messages.join("\n").toStdString();

    const LookupCall cancelled = call(&params, 64, [](QWidget& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("B_Cancela"))->click();
    });
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.text, "");
}

// The host hands over an ODBC connection (unixODBC, the SQLite ODBC driver and the stand-in's
// runtime extension) to the same database: the lookup returns what it returns over the native
// handle, text and number columns alike.
TEST_F(LookupEntryPointTest, OverOdbcTheHostGetsTheSameValue) {
    if (const auto why = odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    db::OdbcConnection odbc(standinOdbcConnection(host.path()));
    const HostConnection overOdbc{KORVA_HANDLE_ODBC, odbc.handle()};
    // Column 3 is text and column 2 a number.
    for (const int column : {3, 2}) {
        SCOPED_TRACE(column);
        PesquisaGlobal5Params params = grupos();
        params.resultField = column;
        const auto chosen = [&] {
            return call(&params, 64,
                        [](QWidget& dialog) { search(dialog, QStringLiteral("suc")); });
        };
        // Each round switches back to the native handle first, because the previous round left the
        // library on ODBC.
        plugin->dbSync(host.handle());
        const LookupCall native = chosen();
        // Stops here if the baseline fails; otherwise two failed lookups could agree with each
        // other and look like a match.
        ASSERT_EQ(native.result, 1);
        plugin->dbSync(&overOdbc);
        const LookupCall viaOdbc = chosen();
        EXPECT_TRUE(viaOdbc.events.messages.isEmpty())
            << viaOdbc.events.messages.join("\n").toStdString();
        EXPECT_EQ(viaOdbc.result, 1);
        EXPECT_EQ(viaOdbc.text, native.text);
    }
    // A database error reaches the error dialog in the ERP's wording of its ORA code.
    const PesquisaGlobal5Params missingTable{
        "SELECT CODIGO FROM KORVA.NAO_EXISTE", 1, "", KORVA_PG_SINGLE, 1, 1};
    // The loop ended on the ODBC connection, so this error comes through ODBC.
    const LookupCall failed = call(&missingTable, 16, [](QWidget& dialog) { dialog.close(); });
    EXPECT_EQ(failed.result, -1);
    ASSERT_EQ(failed.events.messages.size(), 1);
    EXPECT_TRUE(failed.events.messages.front().startsWith(
        QString::fromUtf8("Tabela ou visão não encontrada!")))
        << failed.events.messages.front().toStdString();
    plugin->dbSync(host.handle()); // the library lets go of the ODBC connection before it closes
}

TEST_F(LookupEntryPointTest, AValueLongerThanTheBufferIsCutAtACharacterBoundary) {
    plugin->dbSync(host.handle());
    const PesquisaGlobal5Params params{"SELECT CODIGO_MATERIAL, DESCRICAO FROM KORVA_MAT.MATERIAL",
                                       2,
                                       nullptr,
                                       KORVA_PG_WORD_SEARCH,
                                       3,
                                       2};
    // "Refrigerante guaraná": 21 bytes; 20 fit, the 20th is the first half of "á".
    const LookupCall cut =
        call(&params, 21, [](QWidget& dialog) { search(dialog, QStringLiteral("guaran")); });
    // 21 bytes leave room for 20 and the terminator. Keeping half of the last letter would be
    // invalid UTF-8, so 19 bytes remain, and the result 2 tells the host that the value was
    // shortened.
    EXPECT_EQ(cut.result, 2);
    EXPECT_EQ(cut.text, "Refrigerante guaran");
}

TEST_F(LookupEntryPointTest, FailuresAfterDBSyncReachTheErrorDialog) {
    plugin->dbSync(host.handle());
    const PesquisaGlobal5Params missingTable{
        "SELECT CODIGO FROM KORVA.NAO_EXISTE", 1, "", KORVA_PG_SINGLE, 1, 1};
    const LookupCall failed = call(&missingTable, 16, [](QWidget& dialog) { dialog.close(); });
    EXPECT_EQ(failed.result, -1);
    // The query fails before the lookup becomes visible, so the error dialog is the only window
    // the user meets.
    EXPECT_FALSE(failed.lookupShown);
    ASSERT_EQ(failed.events.messages.size(), 1);
    // The ERP's wording of ORA-00942, not the database's own message.
    EXPECT_TRUE(failed.events.messages.front().startsWith(
        QString::fromUtf8("Tabela ou visão não encontrada!")))
        << failed.events.messages.front().toStdString();

    // Null parameters are turned down with the entry point's own message, not a database error.
    const LookupCall refused = call(nullptr, 16, [](QWidget& dialog) { dialog.close(); });
    EXPECT_EQ(refused.result, -1);
    EXPECT_EQ(refused.events.messages,
              QStringList{QStringLiteral("Ex_F_PesquisaGlobal5: informe a consulta da pesquisa.")});

    PesquisaGlobal5Params badStyle = grupos();
    // Not one of the styles the entry point accepts, while the rest of the parameters stay valid,
    // so the style alone causes the refusal.
    badStyle.style = 7;
    EXPECT_EQ(call(&badStyle, 16, [](QWidget& dialog) { dialog.close(); }).result, -1);
}

TEST_F(LookupEntryPointTest, TheLibraryDialogsLiveFromLoadToLibExit) {
    // Checked before dbSync: the dialogs exist without a connection.
    EXPECT_EQ(libraryDialogs(), (QStringList{"F_Erro", "F_PesquisaGlobal", "F_PesquisaGlobal2",
                                             "F_PesquisaGlobal5", "F_PesquisaGlobal5Report"}));
    plugin->dbSync(host.handle());
    plugin->libExit();
    // Objects released with deleteLater stay alive until their event is delivered, and no event
    // loop runs here, so pending deletions are flushed before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(libraryDialogs().isEmpty()) << libraryDialogs().join(", ").toStdString();

    // The library is still loaded until TearDown, so the function pointer remains callable and
    // must answer with an error.
    const PesquisaGlobal5Params params = grupos();
    EXPECT_EQ(call(&params, 16, [](QWidget& dialog) { dialog.close(); }).result, -1)
        << "refused after LibExit";
}

} // namespace
} // namespace korva::test
