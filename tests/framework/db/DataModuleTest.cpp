// The session data module: design-time parameters from the installation's settings, the
// language dispatcher, the translation-file check, the after-connect statements and logging in
// by itself.
#include "DbFixture.h"

#include "Errors.h"
#include "U_Datamodule_Library.h"

#include <cstdlib>
#include <fstream>
#include <optional>

namespace korva::db::test {
namespace {

// Sets an environment variable for the scope and restores the previous state.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers here
    // pass literals. The old value is copied before the new one is set, since getenv's result may
    // not survive the change.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        set(value);
    }
    // A variable that did not exist before is removed again, not left empty. Nested scopes for one
    // name unwind correctly because the inner one is destroyed first.
    ~ScopedEnv() { set(previous_); }
    // A copy would restore the variable a second time, possibly while the original is still in
    // scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // nullopt removes the variable and "" sets it to empty. The tests need both states.
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> previous_;
};

constexpr const char* kRolePassword = "R0LEPASSWORD2024ABCDEFGHIJKLM";

// Replaces the role if it is already there, so it works on any starting data. The password is
// pasted into the SQL text, which works because it has no quotes.
void addRole(sqlite3* handle) {
    execRaw(handle, std::string("INSERT OR REPLACE INTO main.ORA_ROLES (ROLE, PASSWORD) "
                                "VALUES ('KORVA_USER', '") +
                        kRolePassword + "')");
}

TEST(DataModule, DesignTimeParametersComeFromTheInstallationSettings) {
    ScopedEnv server("KORVA_DB_SERVER", "/dados/erp.db");
    ScopedEnv user("KORVA_DB_USER", "LOGISTICA");
    ScopedEnv password("KORVA_DB_PASSWORD", "segredo");
    // The variables must be set before this line, since the module's parameters are already filled
    // in once it is constructed.
    TDataModule_Library module;
    const auto& params = module.Database1.params();
    // Positions matter as well as values: there are 21 entries, and the default company must be
    // the last, because the login test below replaces it through back().
    ASSERT_EQ(params.size(), 21u);
    EXPECT_EQ(params.front(), "SERVER NAME=/dados/erp.db");
    EXPECT_EQ(params[1], "NET PROTOCOL=TNS");
    EXPECT_EQ(params[6], "SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
    EXPECT_EQ(params[18], "USER NAME=LOGISTICA");
    EXPECT_EQ(params[19], "PASSWORD=segredo");
    EXPECT_EQ(params.back(), "DEFAULT COMPANY=1");
    // Constructing the module only fills in the parameters; it does not connect.
    EXPECT_FALSE(module.Database1.attached());
}

TEST(DataModule, LanguageDispatcherHasThreeLanguagesAndStartsInPortuguese) {
    TDataModule_Library module;
    auto& languages = module.siLangDispatcher_Main;
    EXPECT_EQ(languages.languageCount(), 3);
    EXPECT_EQ(languages.activeLanguage(), 1);
    EXPECT_EQ(languages.languageName(1), "Portuguese");
    EXPECT_EQ(languages.languageName(2), "Spanish");
    EXPECT_EQ(languages.languageName(3), "English");
    languages.setActiveLanguage(3);
    EXPECT_EQ(languages.activeLanguage(), 3);
    EXPECT_THROW(languages.setActiveLanguage(0), korva::Error);
    EXPECT_THROW(languages.setActiveLanguage(4), korva::Error);
    // A refused number leaves the earlier choice in place. Valid numbers run from 1 to 3.
    EXPECT_EQ(languages.activeLanguage(), 3);
}

TEST(DataModule, TranslationFileSelectsItsSecondLanguageClampedToWhatItHolds) {
    struct Case {
        const char* name;
        std::optional<std::string> content; // nullopt: no file
        int expectedIndex;
        unsigned expectedLocale;
    };
    // The index counts language sections from 0 and aims at 1, the second. Three sections give
    // index 1, locale 1034. One section is clamped to index 0, locale 1046. With no numbered
    // section the result is -1 and locale 0, as with no file. The contents also cover both line
    // endings and a leading byte order mark.
    const Case cases[] = {
        {"no file", std::nullopt, -1, 0},
        {"three languages", "[1046]\r\ncxSDateToday=hoje\r\n[1034]\r\nx=y\r\n[2070]\r\n", 1, 1034},
        {"one language", "\xEF\xBB\xBF[1046]\nx=y\n", 0, 1046},
        {"no language section", "; vazio\n[Opcoes]\n", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        korva::test::TempDir folder;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the module reads it.
        if (c.content)
            std::ofstream(folder.file("traducaodevexpress.ini"), std::ios::binary) << *c.content;
        TDataModule_Library module;
        module.loadTranslationFile(folder.path());
        // Follows the presence of the file, not its contents: a file without languages still
        // counts as loaded.
        EXPECT_EQ(module.translationFile().has_value(), c.content.has_value());
        EXPECT_EQ(module.localizerLanguageIndex(), c.expectedIndex);
        EXPECT_EQ(module.localizerLocale(), c.expectedLocale);
    }
}

class AfterConnectTest : public ::testing::Test {
protected:
    // Attaches the handle directly, so the tests call Database1AfterConnect themselves. The
    // session starts with a company and separators that differ from the expected ones, so a step
    // that did nothing would show. Company 1 must exist because it is the fallback.
    AfterConnectTest() {
        addRole(demo.handle());
        for (int company : {1, 3})
            addCompany(demo.handle(), company);
        // A session that has not been set up yet.
        demo.session().company = 99;
        demo.session().decimalChar = '.';
        demo.session().groupChar = ',';
        module.Database1.attach(HandleKind::Sqlite, demo.handle());
    }
    // Removes the entry before adding the new one, so there is never a duplicate; nullopt leaves
    // the parameter out altogether.
    void setDefaultCompany(const std::optional<std::string>& value) {
        auto& params = module.Database1.params();
        std::erase_if(params,
                      [](const std::string& p) { return p.rfind("DEFAULT COMPANY=", 0) == 0; });
        if (value)
            params.push_back("DEFAULT COMPANY=" + *value);
    }

    // Declared first and so destroyed last: the module must be gone before the connection it is
    // attached to.
    korva::test::DemoDatabase demo;
    ScopedEnv role{"KORVA_ROLE_PASSWORD", kRolePassword};
    TDataModule_Library module;
};

TEST_F(AfterConnectTest, SetsNlsAndTheDefaultCompanyOfTheSession) {
    struct Case {
        const char* name;
        std::optional<std::string> defaultCompany;
        std::int64_t expected;
    };
    // Whatever is not a number falls back to company 1, without an error.
    const Case cases[] = {{"number", "3", 3},
                          {"missing", std::nullopt, 1},
                          {"not a number", "três", 1},
                          {"empty", "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so it is put back each time; otherwise the company set by
        // one case could pass for the result of the next.
        demo.session().company = 99;
        demo.session().decimalChar = '.';
        setDefaultCompany(c.defaultCompany);
        module.Database1AfterConnect();
        EXPECT_EQ(demo.session().company, c.expected);
        EXPECT_EQ(demo.session().decimalChar, ',');
        EXPECT_EQ(demo.session().groupChar, '.');
    }
}

TEST_F(AfterConnectTest, RefusesARolePasswordOutsideCapitalsAndDigits) {
    // Each value breaks the rule in its own way: small letters, a space, quotes and punctuation,
    // an accented capital, and nothing at all.
    const char* passwords[] = {"abc", "ABC DEF", "ABC'); DELETE FROM X; --", "ÁBC", ""};
    for (const char* password : passwords) {
        SCOPED_TRACE(password);
        // The password is read when the method runs, not when the module is built, so changing the
        // variable here takes effect. The fixture's value returns at the end of each pass.
        ScopedEnv invalid("KORVA_ROLE_PASSWORD", password);
        EXPECT_THROW(module.Database1AfterConnect(), korva::Error);
        EXPECT_EQ(demo.session().company, 99); // nothing ran
    }
    ScopedEnv missing("KORVA_ROLE_PASSWORD", std::nullopt);
    EXPECT_THROW(module.Database1AfterConnect(), korva::Error);
}

TEST_F(AfterConnectTest, WrongRolePasswordFailsWithTheDatabaseMessage) {
    // This value has only capitals and digits, so it passes the format check and the database
    // itself has to refuse it.
    ScopedEnv wrong("KORVA_ROLE_PASSWORD", "WRONG123");
    try {
        module.Database1AfterConnect();
        FAIL() << "role granted with a wrong password";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("ORA-01979", 0), 0u) << error.what();
        // The error must not repeat the password, because messages may be shown or logged.
        EXPECT_EQ(std::string(error.what()).find("WRONG123"), std::string::npos);
    }
    // The role comes before the company: when it is refused, the session's company stays
    // untouched.
    EXPECT_EQ(demo.session().company, 99);
}

TEST(DataModuleLogin, FirstStatementLogsInWithTheOwnParameters) {
    korva::test::TempDir dir;
    const std::string path = korva::test::freshDatabase(dir);
    {
        // The role and the company must exist before the module logs in. The block closes this
        // connection before the module opens its own.
        hostdb::HostDatabase setup(path);
        addRole(setup.handle());
        addCompany(setup.handle(), 2);
    }
    ScopedEnv server("KORVA_DB_SERVER", path);
    ScopedEnv user("KORVA_DB_USER", "korva");
    ScopedEnv role("KORVA_ROLE_PASSWORD", kRolePassword);

    TDataModule_Library module;
    auto& params = module.Database1.params();
    params.back() = "DEFAULT COMPANY=2";
    Query query(module.Database1, "select KORVA.PKG_KORVA.Get_Empresa EMPRESA, user \"USER\" "
                                  "from dual");
    // Nobody calls attach: opening the query connects with the module's parameters and runs the
    // after-connect step, which sets company 2. The user, configured in small letters, comes back
    // as KORVA.
    query.open();
    EXPECT_TRUE(module.Database1.attached());
    EXPECT_EQ(query.fieldByName("EMPRESA").asInteger(), 2);
    EXPECT_EQ(query.fieldByName("USER").asString(), "KORVA");
}

TEST(DataModuleLogin, FailsClearlyWithoutAReachableServer) {
    korva::test::TempDir dir;
    struct Case {
        const char* name;
        std::string server;
        const char* messageStart;
    };
    // An empty server and a path with no file are different errors, so the user can tell a missing
    // setting from a wrong one.
    const Case cases[] = {{"not configured", "", "ORA-12162"},
                          {"missing file", dir.file("nao-existe.db"), "ORA-12154"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv server("KORVA_DB_SERVER", c.server);
        TDataModule_Library module;
        try {
            Query(module.Database1, "SELECT 1 X FROM DUAL").open();
            FAIL() << "connected";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.messageStart, 0), 0u) << error.what();
        }
        EXPECT_FALSE(module.Database1.attached());
    }
}

TEST(DataModuleLogin, FailedAfterConnectLeavesTheDatabaseDetached) {
    korva::test::TempDir dir;
    const std::string path = korva::test::freshDatabase(dir);
    ScopedEnv server("KORVA_DB_SERVER", path);
    // Well formed but wrong, so the failure comes from the database once the connection is open.
    // The login must then detach, or later statements would run in a session only half set up.
    ScopedEnv role("KORVA_ROLE_PASSWORD", "NOTTHEROLEPASSWORD");
    TDataModule_Library module;
    EXPECT_THROW(Query(module.Database1, "SELECT 1 X FROM DUAL").open(), DatabaseError);
    EXPECT_FALSE(module.Database1.attached());
}

} // namespace
} // namespace korva::db::test
