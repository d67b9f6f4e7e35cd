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
    std::optional<std::string> page;       // --page NAME (with --screenshot)
    bool help = false;
};

extern const char* const kUsage;

// Parses the arguments after the program name. Throws std::invalid_argument with a message for
// the user on an unknown option, a missing or malformed value, or --page without --screenshot.
HostOptions parseOptions(const std::vector<std::string>& arguments);

} // namespace host
