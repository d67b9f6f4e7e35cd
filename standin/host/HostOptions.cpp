/*
 * Turns the command line of korva-host into a HostOptions value or throws std::invalid_argument
 * with a message for the user. parseOptions walks the arguments once, filling fields that
 * otherwise keep their defaults, and only then checks combinations, so the order in which options
 * are given does not matter for those checks. The help text sits beside the parser and must be
 * changed together with it.
 */
#include "HostOptions.h"

#include <charconv>
#include <stdexcept>

namespace host {

// The defaults quoted here (data/demo.db, KORVA, company 1, language 1, modal) repeat the
// initializers in HostOptions, and nothing ties the two together, so change both.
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
    "  --screenshot FILE  save a picture of a window as a PNG image and exit (no display\n"
    "                     needed); by default the page \"Pendentes\" after \"Localizar\". What it\n"
    "                     photographs (one of):\n"
    "  --page NAME        a page of the routing window after \"Localizar\": Pendentes,\n"
    "                     Inconsistentes, Enviados, Roteirizados, Carga Inicial, Produtos,\n"
    "                     Veículos, Clientes\n"
    "  --preview FILE     the return preview of a route file (\"Processar Retorno\" with that\n"
    "                     file; \"Cancelar\" afterwards, nothing is imported)\n"
    "  --details ID       the routed loads' details of the return ID (\"Roteirizados\",\n"
    "                     \"Detalhes\")\n"
    "  --monitoring LOAD  the trip monitoring window of the company's load, after the\n"
    "                     --operation envia, resolve or cancela (none: only opened)\n"
    "  --registry-check   the client check at the tax registry that \"Gerar\" runs on every\n"
    "                     pending order (the export's question is then answered No)\n"
    "  --error            the error dialog as a database error shows it (a lookup on a table\n"
    "                     that does not exist)\n"
    "                     These run the window's own actions on the database given: the check\n"
    "                     blocks irregular clients' orders and an operation talks to the\n"
    "                     monitoring service, as in the window; use a copy for pictures.\n"
    "  --help             this text\n";

namespace {

// Accepts the text only if from_chars consumes all of it: "12" gives 12 and "-5" gives -5, while
// "12x" stops at the x and is refused, as are "+5", " 5", an empty text and a number too large for
// int.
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
        // Called only by branches whose option takes a value, it moves i onto that value so that
        // the loop's own increment skips it: with "--company 3 --modal", i goes from 0 to 1 here
        // and the loop continues at 2. The next argument is taken whatever it looks like, so "--db
        // --modal" names a file "--modal". option stays bound to the earlier element, so messages
        // still name the right option.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(option + " expects a value");
            return arguments[++i];
        };
        // Help does not end the parsing; an error elsewhere on the command line still throws.
        if (option == "--help" || option == "-h")
            options.help = true;
        else if (option == "--db") {
            options.database = value();
            // database has a non-empty default, so its value cannot tell whether --db was given;
            // this flag can, for the clash with --odbc below.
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
        else if (option == "--preview")
            options.previewFile = value();
        else if (option == "--details")
            options.detailsReturn = integerValue(option, value());
        else if (option == "--monitoring")
            options.monitoringLoad = integerValue(option, value());
        else if (option == "--operation")
            options.operation = value();
        else if (option == "--registry-check")
            options.registryCheck = true;
        else if (option == "--error")
            options.errorDialog = true;
        else
            throw std::invalid_argument("unknown option " + option);
    }
    if (options.odbc && (databaseGiven || options.odbc->empty()))
        throw std::invalid_argument("give the database with --db or --odbc (one of them)");
    if (options.database.empty())
        throw std::invalid_argument("--db expects a file name");
    // Counts options by presence, not value, so "--details 0" is a scene; repeating one option
    // still counts once and its last value stays. --operation is left out because it only refines
    // --monitoring. A count of 0 with --screenshot is valid and leads takeScreenshot to
    // pagePicture.
    const int scenes = (options.page ? 1 : 0) + (options.previewFile ? 1 : 0) +
                       (options.detailsReturn ? 1 : 0) + (options.monitoringLoad ? 1 : 0) +
                       (options.registryCheck ? 1 : 0) + (options.errorDialog ? 1 : 0);
    if (scenes > 0 && !options.screenshot)
        throw std::invalid_argument("--page, --preview, --details, --monitoring, --registry-check "
                                    "and --error are used with --screenshot");
    if (scenes > 1)
        throw std::invalid_argument("give one of --page, --preview, --details, --monitoring, "
                                    "--registry-check and --error");
    // Combined with the scene check above, this makes --operation depend on --screenshot too.
    if (options.operation && !options.monitoringLoad)
        throw std::invalid_argument("--operation is used with --monitoring");
    // monitoringPicture presses btnCancela for anything but envia and resolve, so a misspelt word
    // must be stopped here before it could start a cancellation. The match is case-sensitive:
    // "Envia" is refused.
    if (options.operation && *options.operation != "envia" && *options.operation != "resolve" &&
        *options.operation != "cancela")
        throw std::invalid_argument("--operation expects envia, resolve or cancela, not \"" +
                                    *options.operation + "\"");
    return options;
}

} // namespace host
