#pragma once
// The session data module: the library's one database connection (Database1, the "Data_Base" of
// every query) and its language dispatcher. Database1 normally shares the host's session (the
// host hands its handle over); when a statement needs it before that, it logs in by itself with
// its own parameter list and runs the after-connect statements. The installation's settings
// (server, user, passwords) come from the environment and are never written anywhere.
#include "LanguageDispatcher.h"
#include "db/Database.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostdb {
class HostDatabase;
}

namespace korva {

class TDataModule_Library {
    // Declared before Database1 so that Database1 lets go of it before it closes.
    std::unique_ptr<hostdb::HostDatabase> ownConnection_;

public:
    TDataModule_Library(); // sets the design-time parameters and runs DataModuleCreate
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    db::Database Database1;
    LanguageDispatcher siLangDispatcher_Main;

    // The design-time parameter list of Database1, in order; the server name, user name and
    // password are taken from KORVA_DB_SERVER, KORVA_DB_USER and KORVA_DB_PASSWORD.
    static std::vector<std::string> designTimeParameters();

    // Creation: looks for the grid texts' translation file beside the process's executable.
    void DataModuleCreate();
    // The same check for a given folder: when "traducaodevexpress.ini" exists there, remembers it
    // and selects its language with index 1 (clamped to the languages the file declares).
    void loadTranslationFile(const std::filesystem::path& folder);
    const std::optional<std::filesystem::path>& translationFile() const { return translationFile_; }
    // Zero-based index into the file's languages; -1 when no language is selected.
    int localizerLanguageIndex() const { return localizerLanguageIndex_; }
    // The language identifier (locale) of the selected section; 0 when none.
    unsigned localizerLocale() const { return localizerLocale_; }

    // Runs after Database1 logged in by itself: sets the application role (password from
    // KORVA_ROLE_PASSWORD, capital letters and digits only), the session's NLS parameters and the
    // company of the DEFAULT COMPANY parameter (1 when missing or not a number).
    void Database1AfterConnect();

    // Database1 logs in by itself: "SERVER NAME" is the path of a stand-in database file, opened
    // as the host opens it; then the after-connect statements run.
    void login();

private:
    std::optional<std::filesystem::path> translationFile_;
    int localizerLanguageIndex_ = -1;
    unsigned localizerLocale_ = 0;
};

} // namespace korva
