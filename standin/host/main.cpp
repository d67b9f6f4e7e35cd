// korva-host: the host program stand-in. Does what the ERP does around the plug-in: loads it by
// file name, opens the database session and chooses the company, writes the session's parameter
// rows, hands the session over (DBSync), opens the routing window, then calls LibExit and unloads
// the plug-in. See --help.
#include "HostOdbcSession.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "PluginLoader.h"
#include "Screenshots.h"
#include "WindowDriver.h"

#include <korva_roteirizacao.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef KORVA_PLUGIN_FILE_NAME
#error "KORVA_PLUGIN_FILE_NAME must name the plug-in's file"
#endif

namespace {

bool hasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

void openWindow(const host::Plugin& plugin, const host::HostOptions& options) {
    if (options.screenshot) {
        host::takeScreenshot(plugin, options);
    } else if (options.modal) {
        plugin.Ex_F_IntegracaoPedidosRoteirizacao(nullptr, 1);
    } else {
        const auto before = host::topLevelWindows();
        plugin.Ex_F_IntegracaoPedidosRoteirizacao(nullptr, 0);
        host::waitUntilClosed(host::newRoutingWindow(before));
    }
}

std::vector<std::pair<std::string, std::string>> sessionParameters(const host::HostOptions& options,
                                                                   const std::string& server) {
    return {{"SERVER NAME", server},
            {"USER NAME", options.user},
            {"DEFAULT COMPANY", std::to_string(options.company)},
            {"LANGUAGE", std::to_string(options.language)}};
}

int run(const host::HostOptions& options) {
    const auto pluginFile = host::findPlugin(options.plugin, KORVA_PLUGIN_FILE_NAME);
    // The session outlives the plug-in: it is closed after the plug-in is unloaded.
    std::unique_ptr<hostdb::HostDatabase> database;
    std::unique_ptr<korva::db::OdbcConnection> odbc;
    HostConnection connection{};
    if (options.odbc) {
        odbc = host::openOdbcSession(
            {*options.odbc, options.userGiven ? std::optional(options.user) : std::nullopt,
             options.company, sessionParameters(options, host::odbcServerName(*options.odbc))});
        connection = {KORVA_HANDLE_ODBC, odbc->handle()};
    } else {
        database = host::openHostDatabase(options.database, options.user);
        host::setCompany(database->handle(), options.company);
        host::writeSessionParameters(
            database->handle(),
            sessionParameters(options, std::filesystem::absolute(options.database).string()));
        connection = {KORVA_HANDLE_SQLITE, database->handle()};
    }

    host::Plugin plugin(pluginFile);
    plugin.DBSync(nullptr, &connection, nullptr);
    int status = 0;
    try {
        openWindow(plugin, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korva-host: %s\n", error.what());
        status = 1;
    }
    plugin.LibExit();
    // Objects the plug-in scheduled for deletion must go while its code is still loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    try {
        options = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "korva-host: %s\n%s", error.what(), host::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(host::kUsage, stdout);
        return 0;
    }
    // A picture of the window needs no display.
    if (options.screenshot && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!hasDisplay()) {
        std::fputs("korva-host: no display ($DISPLAY and $WAYLAND_DISPLAY are empty): run it under "
                   "xvfb-run, set QT_QPA_PLATFORM, or use --screenshot\n",
                   stderr);
        return 1;
    }
    // Qt's own command-line options are not taken: Qt reads its environment variables.
    static int qtArgc = 1;
    QApplication application(qtArgc, argv);
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korva-host: %s\n", error.what());
        return 1;
    }
}
