/*
 * Gives the library a connection of its own when a statement needs one and none is attached, and
 * picks the grid translation's language at construction. The constructor fills Database1's
 * parameter list and registers login() as its handler, so nothing connects until the first use.
 * login() reads the server and user from that list, opens the host database, lends its handle to
 * Database1 and runs the after-connect statements through it. Since ownConnection_ holds the
 * session behind that handle, Database1 must be detached before ownConnection_ is replaced or
 * released.
 */
#include "U_Datamodule_Library.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "db/Query.h"

#include <hostdb/HostDatabase.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace korva {
namespace {

constexpr const char* kTranslationFileName = "traducaodevexpress.ini";

// An unset variable and an empty one look the same to callers: both give "".
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path executableFolder() {
    std::error_code error;
    // The link names the running binary itself, so the result does not depend on the directory the
    // process was started from; that directory matters only when the link cannot be read.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path();
    return executable.parent_path();
}

// The password of the application role is concatenated into the statement, so only the form
// the installation uses is accepted: capital letters and digits.
std::string rolePassword() {
    const std::string password = environment("KORVA_ROLE_PASSWORD");
    if (password.empty())
        throw Error("A senha do papel KORVA_USER não está configurada (KORVA_ROLE_PASSWORD).");
    // Plain character ranges keep the test independent of the locale: "ABC123" passes, while
    // "abc123" or a text with a quote or blank throws before any SQL is built from it.
    const bool valid = std::all_of(password.begin(), password.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!valid)
        throw Error("A senha do papel KORVA_USER é inválida: use apenas letras maiúsculas e "
                    "dígitos (KORVA_ROLE_PASSWORD).");
    return password;
}

std::string trimmed(std::string text) {
    // Taking unsigned char matters because std::isspace is undefined for negative values, which
    // accented bytes can have as plain char.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

// The languages a localisation file declares: one section per language, named by its decimal
// language identifier ("[1046]").
std::vector<unsigned> declaredLanguages(const std::filesystem::path& file) {
    std::vector<unsigned> languages;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary, so trimming also removes the CR that a CR LF line end leaves
        // behind; otherwise the test for a closing "]" would fail.
        line = trimmed(line);
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (line.size() < 3 || line.front() != '[' || line.back() != ']')
            continue;
        const std::string name = trimmed(line.substr(1, line.size() - 2));
        // Nine digits at most keep std::stoul and the narrowing to unsigned from overflowing
        // (999999999 fits). "[ 1046 ]" gives 1046; a section with any other character in its name
        // is skipped.
        if (name.empty() || name.size() > 9 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // File order is kept and repeated sections stay repeated, because the language is later
        // selected by its position here.
        languages.push_back(static_cast<unsigned>(std::stoul(name)));
    }
    return languages;
}

} // namespace

TDataModule_Library::TDataModule_Library() {
    Database1.params() = designTimeParameters();
    // The handler keeps a raw this; that holds because the module cannot be copied and Database1,
    // which stores the handler, is its own member.
    Database1.setLoginHandler([this] { login(); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    Database1.detach();
}

std::vector<std::string> TDataModule_Library::designTimeParameters() {
    return {
        "SERVER NAME=" + environment("KORVA_DB_SERVER"),
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE DIR=",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "USER NAME=" + environment("KORVA_DB_USER"),
        "PASSWORD=" + environment("KORVA_DB_PASSWORD"),
        "DEFAULT COMPANY=1",
    };
}

void TDataModule_Library::DataModuleCreate() {
    loadTranslationFile(executableFolder());
}

void TDataModule_Library::loadTranslationFile(const std::filesystem::path& folder) {
    const auto file = folder / kTranslationFileName;
    std::error_code error;
    // The overload with an error code returns false instead of throwing, so a missing or
    // unreachable file is not a failure. A selection made by an earlier call stays as it was.
    if (!std::filesystem::is_regular_file(file, error))
        return; // the grids keep their built-in texts
    const auto languages = declaredLanguages(file);
    translationFile_ = file;
    // The cast to int comes before the subtraction, so an empty list gives -1 rather than a huge
    // unsigned value. No languages give index -1 and locale 0, one gives index 0, two or more give
    // index 1.
    localizerLanguageIndex_ = std::min(1, static_cast<int>(languages.size()) - 1);
    localizerLocale_ = localizerLanguageIndex_ < 0 ? 0 : languages[localizerLanguageIndex_];
}

// Needs Database1 attached already. A bad role password throws before any of the three statements
// is executed, and any exception goes to login(), which undoes the attachment.
void TDataModule_Library::Database1AfterConnect() {
    db::Query query(Database1);
    query.setSql("SET ROLE KORVA_USER IDENTIFIED BY " + rolePassword());
    query.execSql();
    query.setSql("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    query.execSql();
    query.setSql("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    query.setFloat("empresa", tryStrToFloat(Database1.param("DEFAULT COMPANY")).value_or(1));
    query.execSql();
}

void TDataModule_Library::login() {
    const std::string server = Database1.param("SERVER NAME");
    if (server.empty())
        throw db::DatabaseError("ORA-12162: TNS:net service name is incorrectly specified");
    std::error_code error;
    // The server name is used as a file path, so a relative one is resolved against the current
    // directory.
    if (!std::filesystem::is_regular_file(server, error))
        throw db::DatabaseError(
            "ORA-12154: TNS:could not resolve the connect identifier specified");
    std::string user = Database1.param("USER NAME");
    std::transform(user.begin(), user.end(), user.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The stand-in database has no password check of its own; PASSWORD is not needed to open it.
    std::unique_ptr<hostdb::HostDatabase> connection;
    // DatabaseError derives from std::exception, so its handler must come first to let it through
    // unchanged. Other failures are converted, leaving callers one exception type to handle for a
    // failed opening.
    try {
        connection = std::make_unique<hostdb::HostDatabase>(server, user.empty() ? "KORVA" : user);
    } catch (const db::DatabaseError&) {
        throw;
    } catch (const std::exception& failure) {
        throw db::DatabaseError(failure.what());
    }
    // Detaching first matters on a repeated login: the assignment to ownConnection_ below closes
    // the earlier session, and no backend may still be using its handle then.
    Database1.detach();
    Database1.attach(db::HandleKind::Sqlite, connection->handle());
    ownConnection_ = std::move(connection);
    try {
        Database1AfterConnect();
    } catch (...) {
        // Same order as in the destructor: the backend goes before the session it uses. Database1
        // ends up unattached, so the next statement tries a full login again instead of running on
        // a half-prepared session.
        Database1.detach();
        ownConnection_.reset();
        throw;
    }
}

} // namespace korva
