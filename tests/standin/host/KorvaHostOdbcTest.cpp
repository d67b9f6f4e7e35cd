// korva-host run as a separate process: over --odbc (unixODBC, the SQLite ODBC driver and the
// stand-in's runtime extension) it prepares the session, hands the connection to the plug-in and
// the routing window shows what it shows over the native handle.
#include "TestSupport.h"
#include "db/Database.h"
#include "db/Query.h"

#include <hostdb/HostDatabase.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

struct Outcome {
    // Stays -1 when the host ends by a signal instead of an exit.
    int exitCode = -1;
    std::string err;
};

// Wraps an argument in single quotes for the shell; a quote inside it is written as '\'' so that
// it does not end the string.
std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened gives an empty string, so callers must check the size or content
// themselves.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using korva::test::odbcDriverMissing;
using korva::test::standinOdbcConnection;

// A fresh demo database of its own and korva-host run on it.
class HostRun {
public:
    Outcome host(const std::vector<std::string>& arguments) const {
        std::string command = "QT_QPA_PLATFORM=offscreen " + quote(KORVA_HOST_BINARY);
        for (const auto& argument : arguments)
            command += " " + quote(argument);
        // Standard output is dropped and standard error goes to err.txt, which each run
        // overwrites; the outcome therefore holds the messages of its own run.
        command += " </dev/null >/dev/null 2>" + quote(dir.file("err.txt"));
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir.file("err.txt"))};
    }
    // The session rows the host wrote and the plug-in did not consume.
    std::int64_t sessionRowsLeft() const {
        // The handle comes from this session, so the count is read first and db is detached before
        // the session is destroyed at the end of the function.
        hostdb::HostDatabase session(database);
        korva::db::Database db;
        db.attach(korva::db::HandleKind::Sqlite, session.handle());
        korva::db::Query rows(db, "SELECT COUNT(*) N FROM KORVA.KORVA_SESSION "
                                  "WHERE NAME LIKE '*BDE*%'");
        rows.open();
        const std::int64_t n = rows.field(0).asInteger();
        db.detach();
        return n;
    }

    // Must stay declared before database, whose initializer creates its file in this folder.
    korva::test::TempDir dir;
    std::string database = korva::test::freshDatabase(dir);
};

// Each side has its own folder and database, so neither run can see what the other wrote, and the
// connection option is the one difference in their arguments.
TEST(KorvaHostOdbc, TheWindowOverOdbcIsTheWindowOverTheNativeHandle) {
    if (const auto why = odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    HostRun native, odbc;
    const std::vector<std::string> window{"--company", "3",         "--user",      "LOGISTICA",
                                          "--page",    "Pendentes", "--screenshot"};
    // The shared list ends with "--screenshot", so the file name has to be appended directly after
    // it. The database option goes in at the front, where it cannot come between the two.
    auto nativeArguments = window;
    nativeArguments.push_back(native.dir.file("window.png"));
    nativeArguments.insert(nativeArguments.begin(), {"--db", native.database});
    auto odbcArguments = window;
    odbcArguments.push_back(odbc.dir.file("window.png"));
    odbcArguments.insert(odbcArguments.begin(), {"--odbc", standinOdbcConnection(odbc.database)});

    const Outcome a = native.host(nativeArguments);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const Outcome b = odbc.host(odbcArguments);
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::string picture = slurp(native.dir.file("window.png"));
    // Two missing pictures would both read as empty and compare equal, so the size is checked
    // before the comparison.
    EXPECT_GT(picture.size(), 1000u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the binary content of both
    // pictures on a mismatch.
    EXPECT_TRUE(slurp(odbc.dir.file("window.png")) == picture)
        << "the windows differ: " << native.dir.file("window.png") << " and "
        << odbc.dir.file("window.png");
    // DBSync read the session rows the host wrote through ODBC, and consumed them.
    EXPECT_EQ(odbc.sessionRowsLeft(), 0);
}

// Exit code 1 stands for a run that fails, 2 for arguments that do not fit together.
TEST(KorvaHostOdbc, ABadConnectionOrUsageIsRefusedWithItsReason) {
    if (const auto why = odbcDriverMissing(); !why.empty())
        GTEST_SKIP() << why;
    HostRun run;
    // The driver path points into the fresh folder, where nothing has created such a file, so
    // loading the driver has to fail.
    const Outcome noDriver =
        run.host({"--odbc", "Driver=" + run.dir.file("no-driver.so") + ";Database=x",
                  "--screenshot", run.dir.file("w.png")});
    EXPECT_EQ(noDriver.exitCode, 1);
    EXPECT_NE(noDriver.err.find("korva-host: "), std::string::npos) << noDriver.err;
    EXPECT_FALSE(std::filesystem::exists(run.dir.file("w.png")));

    const Outcome unknownCompany =
        run.host({"--odbc", standinOdbcConnection(run.database), "--company", "77", "--screenshot",
                  run.dir.file("w.png")});
    EXPECT_EQ(unknownCompany.exitCode, 1);
    EXPECT_NE(unknownCompany.err.find("cannot choose the company 77"), std::string::npos)
        << unknownCompany.err;
    // The refused run must not leave its session rows behind in the database.
    EXPECT_EQ(run.sessionRowsLeft(), 0);

    const Outcome both =
        run.host({"--db", run.database, "--odbc", standinOdbcConnection(run.database)});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("give the database with --db or --odbc (one of them)"),
              std::string::npos)
        << both.err;
}

} // namespace
