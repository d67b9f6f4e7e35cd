// korva-host --screenshot run as a separate process: every page it lists gives its own picture,
// and the windows behind the routing window (return preview, routed loads' details, monitoring
// window after an operation, registry check, error dialog) are reached and photographed, with
// the web services' stand-ins on loopback ports.
#include "LoopbackServer.h"
#include "ServicoFiscal.h"
#include "ServicosMonitoramento.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <oracle/Runtime.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// exitCode keeps -1 for a host that was ended by a signal, so it matches none of the codes the
// tests expect.
struct Outcome {
    int exitCode = -1;
    std::string err;
};

// Makes one shell word of any text: a quote inside it closes the string, adds an escaped quote and
// opens the string again.
std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads in binary mode, so pictures can be compared byte by byte. A missing file reads as an empty
// string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh demo database of its own, its web services on loopback ports, and korva-host on it.
class KorvaHostScreenshotTest : public ::testing::Test {
protected:
    KorvaHostScreenshotTest() {
        services.mount(server);
        fiscal.mount(server);
        listening = std::make_unique<korva::services::LoopbackServer>(server);
        const std::string port = std::to_string(listening->port());
        exec("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = REPLACE(URL, '127.0.0.1:8790', "
             "'127.0.0.1:" +
             port + "')");
        exec("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = " + port);
    }
    // Ends the listening before the server and the two services it calls into are destroyed.
    ~KorvaHostScreenshotTest() override { listening.reset(); }

    // Opens and closes its own connection, so none is left open on the file when korva-host
    // starts. It returns void because the ASSERT macros need that.
    void exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc =
            sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, &message);
        // The message is null on success and belongs to SQLite, so it is copied before it is freed
        // and before the ASSERT can leave the function.
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text << " in " << sql;
    }

    Outcome host(const std::vector<std::string>& arguments) const {
        std::string command =
            "QT_QPA_PLATFORM=offscreen " + quote(KORVA_HOST_BINARY) + " --db " + quote(database);
        for (const auto& argument : arguments)
            command += " " + quote(argument);
        command += " </dev/null >/dev/null 2>" + quote(dir.file("err.txt"));
        // Waits for the host to end, so its files and database changes are complete when the
        // caller looks at them.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir.file("err.txt"))};
    }

    // Runs korva-host for a picture and gives the picture's bytes.
    std::string picture(const std::string& name, std::vector<std::string> arguments) const {
        const std::string file = dir.file(name);
        // Inserted in front, so an option at the end of the caller's list keeps its own value.
        arguments.insert(arguments.begin(), {"--screenshot", file});
        const Outcome outcome = host(arguments);
        // These are EXPECT checks because a function that returns a value cannot use ASSERT; after
        // a failure the bytes, possibly empty, are still returned.
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_NE(outcome.err.find("Saved " + file), std::string::npos) << outcome.err;
        const std::string bytes = slurp(file);
        EXPECT_GT(bytes.size(), 1000u) << name;
        return bytes;
    }

    // The order of the members matters: database is created inside dir, and listening refers to
    // server, which in turn calls services and fiscal.
    korva::test::TempDir dir;
    std::string database = korva::test::freshDatabase(dir);
    korva::services::monitoring::ServicosMonitoramento services;
    korva::services::fiscal::ServicoFiscal fiscal;
    httplib::Server server;
    std::unique_ptr<korva::services::LoopbackServer> listening;
};

TEST_F(KorvaHostScreenshotTest, EveryListedPageGivesItsOwnPicture) {
    // Holds the bytes of every picture so far. insert reports false for bytes already present,
    // which reveals a page option that was accepted but had no effect.
    std::set<std::string> pictures;
    for (const char* page : {"Pendentes", "Inconsistentes", "Enviados", "Roteirizados", "Produtos",
                             "Veículos", "Clientes"}) {
        const std::string bytes =
            picture(std::string("pagina-") + page + ".png", {"--company", "3", "--page", page});
        EXPECT_TRUE(pictures.insert(bytes).second) << page << " shows the picture of another page";
    }
    // "Carga Inicial" opens on its first page.
    EXPECT_EQ(picture("carga-inicial.png", {"--company", "3", "--page", "Carga Inicial"}),
              picture("produtos.png", {"--company", "3", "--page", "Produtos"}));
    const Outcome unknown =
        host({"--company", "3", "--screenshot", dir.file("x.png"), "--page", "Nenhuma"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("the window has no page \"Nenhuma\""), std::string::npos)
        << unknown.err;
}

// A PathFind return of two loads of company 3's pending orders.
std::string pathFindFile(const korva::test::TempDir& dir) {
    // Formats one record and ends it with CR LF. The buffer holds 255 characters, well above the
    // 90 of a header and the 82 of a delivery.
    const auto line = [](const char* format, auto... values) {
        char text[256];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text) + "\r\n";
    };
    // The widths 7, 8, 9, 2, 49, 8 and 7 add up to 90 characters. Two deliveries are written as
    // "02", and 38.4 as "38.40" behind three blanks. The typed parameters matter: a toll given as
    // 0 becomes a double, as %7.2f requires.
    const auto header = [&](const char* plate, int deliveries, double distance, double toll) {
        return line("%-7s%-8s%9s%02d%49s%8.2f%7.2f", "HEADER", plate, "", deliveries, "", distance,
                    toll);
    };
    // Seven blanks stand where a header has its tag, so the plate starts at offset 7 in both
    // records. client and sale are long to match %15ld.
    const auto delivery = [&](const char* plate, int order, long client, long sale) {
        return line("%7s%-8s %3d%15ld%9s%15ld%3s%-10s %-10s", "", plate, order, client, "", sale,
                    "", "-23.5500", "-46.6300");
    };
    const std::string path = dir.file("rotas.txt");
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned. The first load lists its second delivery before its first, and the plates come
    // once with a hyphen and once with a blank.
    std::ofstream(path, std::ios::binary)
        << header("ABC-1234", 2, 38.4, 12.5) << delivery("ABC-1234", 2, 101, 3001)
        << delivery("ABC-1234", 1, 102, 3002) << header("DEF 5678", 1, 22.7, 0)
        << delivery("DEF 5678", 1, 103, 3003);
    return path;
}

TEST_F(KorvaHostScreenshotTest, TheWindowsBehindTheRoutingWindowArePhotographed) {
    const std::string routing = picture("pendentes.png", {"--company", "3"});
    // Starts with the routing window itself, so a window that failed to open and left the routing
    // window in the picture is found as a duplicate.
    std::set<std::string> pictures{routing};
    const auto distinct = [&](const std::string& name, const std::vector<std::string>& options) {
        EXPECT_TRUE(pictures.insert(picture(name, options)).second)
            << name << " shows the picture of another window";
    };
    distinct("previa.png", {"--company", "3", "--preview", pathFindFile(dir)});
    distinct("detalhes.png", {"--company", "3", "--details", "1"});
    distinct("monitoramento.png",
             {"--company", "3", "--monitoring", "301", "--operation", "envia"});
    distinct("sefaz.png", {"--company", "5", "--registry-check"});
    distinct("erro.png", {"--company", "3", "--error"});

    // The preview imported nothing; the operation ran against the Pathfind stand-in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    // A failed query or an empty result gives an empty text, which equals neither of the values
    // expected below.
    const auto value = [db](const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db, oracle::storageSql(sql).c_str(), -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    };
    EXPECT_EQ(value("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"), "5");
    EXPECT_EQ(value("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE "
                    "SEQUENCIAL_ROMANEIO = 301"),
              "2");
    sqlite3_close(db);
}

// Each of the first three runs names the same x.png, so the one check after them shows that none
// of them saved a picture.
TEST_F(KorvaHostScreenshotTest, AWindowThatCannotBeReachedIsSaid) {
    const Outcome noFile = host(
        {"--company", "3", "--screenshot", dir.file("x.png"), "--preview", dir.file("no.txt")});
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_NE(noFile.err.find("does not exist"), std::string::npos) << noFile.err;
    const Outcome noReturn =
        host({"--company", "3", "--screenshot", dir.file("x.png"), "--details", "999"});
    EXPECT_EQ(noReturn.exitCode, 1);
    EXPECT_NE(noReturn.err.find("the return 999 is not listed"), std::string::npos) << noReturn.err;
    // A user without access to the company is told so in a box, instead of an empty window.
    const Outcome vendas =
        host({"--user", "VENDAS", "--company", "3", "--screenshot", dir.file("x.png")});
    EXPECT_EQ(vendas.exitCode, 1);
    EXPECT_NE(vendas.err.find("message: O usuário VENDAS não tem permissão de acesso à empresa 3."),
              std::string::npos)
        << vendas.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
    // Without --screenshot the option is a usage error, hence exit code 2 instead of 1.
    const Outcome usage = host({"--monitoring", "301"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("used with --screenshot"), std::string::npos) << usage.err;
}

} // namespace
