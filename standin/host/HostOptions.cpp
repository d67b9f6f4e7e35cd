#include "HostOptions.h"

#include <charconv>
#include <stdexcept>

namespace host {

const char* const kUsage =
    "usage: korva-host [options]\n"
    "Opens the routing integration window of the plug-in on a stand-in database, as the ERP\n"
    "does: loads the plug-in, sets the session's company, writes the session rows, calls DBSync,\n"
    "opens the window, calls LibExit and unloads the plug-in.\n"
    "\n"
    "  --db FILE          stand-in database (default data/demo.db; the demo database is\n"
    "                     created there when the file does not exist)\n"
    "  --odbc TEXT        an ODBC connection string instead of --db: the host connects through\n"
    "                     the ODBC driver manager and hands the plug-in that connection, as the\n"
    "                     ERP does at a site\n"
    "  --user NAME        database user of the session (default KORVA; over --odbc the\n"
    "                     stand-in's session logs in as that user)\n"
    "  --company N        company of the session (default 1)\n"
    "  --language N       user-interface language: 1 Portuguese, 2 Spanish, 3 English\n"
    "                     (default 1)\n"
    "  --modal            open the window modally (default)\n"
    "  --modeless         open it without waiting and run until it is closed\n"
    "  --plugin PATH      the plug-in file (default: beside this program, or in the build's\n"
    "                     src/plugin folder)\n"
    "  --screenshot FILE  open the window, select --page, press \"Localizar\", save the window\n"
    "                     as a PNG image and exit (no display needed)\n"
    "  --page NAME        page to select for --screenshot: Pendentes, Enviados, Inconsistentes,\n"
    "                     Roteirizados, Carga Inicial\n"
    "  --help             this text\n";

namespace {

int integerValue(const std::string& option, const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + " expects a whole number, not \"" + text + "\"");
    return value;
}

} // namespace

HostOptions parseOptions(const std::vector<std::string>& arguments) {
    HostOptions options;
    bool databaseGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(option + " expects a value");
            return arguments[++i];
        };
        if (option == "--help" || option == "-h")
            options.help = true;
        else if (option == "--db") {
            options.database = value();
            databaseGiven = true;
        } else if (option == "--odbc")
            options.odbc = value();
        else if (option == "--user") {
            options.user = value();
            options.userGiven = true;
        } else if (option == "--company")
            options.company = integerValue(option, value());
        else if (option == "--language")
            options.language = integerValue(option, value());
        else if (option == "--modal")
            options.modal = true;
        else if (option == "--modeless")
            options.modal = false;
        else if (option == "--plugin")
            options.plugin = value();
        else if (option == "--screenshot")
            options.screenshot = value();
        else if (option == "--page")
            options.page = value();
        else
            throw std::invalid_argument("unknown option " + option);
    }
    if (options.odbc && (databaseGiven || options.odbc->empty()))
        throw std::invalid_argument("give the database with --db or --odbc (one of them)");
    if (options.database.empty())
        throw std::invalid_argument("--db expects a file name");
    if (options.page && !options.screenshot)
        throw std::invalid_argument("--page is used with --screenshot");
    return options;
}

} // namespace host
