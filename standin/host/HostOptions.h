#pragma once
// The command line of korva-host.
#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    std::string database = "data/demo.db";
    std::optional<std::string> odbc; // --odbc CONNECTION: the database through ODBC instead
    std::string user = "KORVA";
    bool userGiven = false;
    int company = 1;
    int language = 1;
    bool modal = true;
    std::optional<std::string> plugin;     // --plugin PATH; otherwise searched (PluginLoader)
    std::optional<std::string> screenshot; // --screenshot FILE.png
    // What --screenshot photographs: one of these (none: the page "Pendentes").
    std::optional<std::string> page;        // --page NAME: a page of the routing window
    std::optional<std::string> previewFile; // --preview FILE: the return preview of a file
    std::optional<int> detailsReturn;       // --details ID: the routed loads of a return
    std::optional<double> monitoringLoad;   // --monitoring LOAD: the monitoring window
    std::optional<std::string> operation;   // --operation envia|resolve|cancela (with it)
    bool registryCheck = false;             // --registry-check: the check before "Gerar"
    bool errorDialog = false;               // --error: the error dialog of a database error
    bool help = false;
};

extern const char* const kUsage;

// Parses the arguments after the program name. Throws std::invalid_argument with a message for
// the user on an unknown option, a missing or malformed value, or --page without --screenshot.
HostOptions parseOptions(const std::vector<std::string>& arguments);

} // namespace host
