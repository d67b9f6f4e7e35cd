// The host's entry point Ex_F_MonitoramentoViagens: the trip monitoring window of one load, run
// modally in the session handed over by DBSync; refusals shown to the user.
#include "PluginHarness.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>

namespace korva::test {
namespace {

// RTLD_NOLOAD yields a handle only if the file is already mapped, so this returns null unless a
// LoadedPlugin exists; SetUp therefore calls it after emplace.
Ex_F_MonitoramentoViagensFunction monitoringEntryPoint() {
    void* handle = dlopen(KORVA_PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    auto* function = reinterpret_cast<Ex_F_MonitoramentoViagensFunction>(
        dlsym(handle, "Ex_F_MonitoramentoViagens"));
    // Gives back the extra reference taken above. The function pointer stays usable because the
    // fixture's LoadedPlugin still holds its own reference.
    dlclose(handle);
    return function;
}

class MonitoringEntryPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostApplication();
        plugin.emplace();
        monitoring = monitoringEntryPoint();
        ASSERT_NE(monitoring, nullptr);
        plugin->dbSync(demo.handle());
    }
    void TearDown() override {
        // Runs LibExit and unloads the file while demo, whose session the library was given, still
        // exists. The check below needs this done first.
        plugin.reset();
        EXPECT_FALSE(LoadedPlugin::isLoaded()) << "the plug-in could not be unloaded";
    }

    DemoDatabase demo;
    std::optional<LoadedPlugin> plugin;
    Ex_F_MonitoramentoViagensFunction monitoring = nullptr;
};

TEST_F(MonitoringEntryPointTest, OpensTheWindowOfTheLoadModally) {
    QString load, title;
    bool operationsShown = false;
    // A second timer is needed because the one in whileAnswering leaves this window alone until
    // its 10-second limit: it is neither a message box, an error dialog nor a routing window.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() &&
                widget->objectName() == QStringLiteral("F_IntegracaoMonitoramentoViagens")) {
                title = widget->windowTitle();
                if (auto* label = widget->findChild<QLabel*>(QStringLiteral("dbtRomaneio")))
                    load = label->text();
                // Read before the close below, since a child of a hidden window reports itself as
                // not visible.
                if (auto* panel = widget->findChild<QWidget*>(QStringLiteral("pnlOperacoes")))
                    operationsShown = panel->isVisible();
                widget->close();
            }
    });
    timer.start(10);
    int result = 0;
    const ModalEvents events = whileAnswering([&] { result = monitoring(5, 501, nullptr); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, QStringLiteral("Integração Monitoramento de Viagens"));
    EXPECT_EQ(load, QStringLiteral("501"));
    EXPECT_TRUE(operationsShown);
    EXPECT_TRUE(events.messages.isEmpty()) << events.messages.join("\n").toStdString();
}

TEST_F(MonitoringEntryPointTest, RefusesAnotherCompanysLoadAndAnUnknownContext) {
    int result = 0;
    // Load 501 opens for company 5 in the test above, so the company number is what this refusal
    // names.
    ModalEvents events = whileAnswering([&] { result = monitoring(3, 501, "Faturamento"); });
    EXPECT_EQ(result, -1);
    ASSERT_EQ(events.messages.size(), 1);
    EXPECT_TRUE(
        events.messages[0].contains(QString::fromUtf8("Romaneio 501 não encontrado na empresa 3")))
        << events.messages[0].toStdString();

    // Company 5 and load 501 are the pair that opens above, which leaves the context as the one
    // thing to refuse.
    events = whileAnswering([&] { result = monitoring(5, 501, "Compras"); });
    EXPECT_EQ(result, -1);
    ASSERT_EQ(events.messages.size(), 1);
    EXPECT_TRUE(events.messages[0].contains(QStringLiteral("contexto desconhecido")));
}

} // namespace
} // namespace korva::test
