// Opening a stand-in database: the main file, one attached file per schema, rollback journals
// (so that a commit is atomic across the files), a busy time-out and the runtime installed.
#include "State.h"
#include "oracle/Runtime.h"

#include <cctype>

namespace oracle {
namespace {

constexpr int kBusyTimeoutMs = 10000;

std::string lowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

void attach(sqlite3* db, const std::string& file, std::string_view schema) {
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "ATTACH DATABASE ?1 AS " + std::string(schema);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    sqlite3_bind_text(raw, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE)
        throw Error("cannot attach " + file + ": " + sqlite3_errmsg(db));
}

} // namespace

std::vector<std::string> databaseFiles(const std::string& path) {
    std::vector<std::string> files{path};
    for (std::string_view schema : kSchemas)
        files.push_back(path + "." + lowerCase(schema));
    files.push_back(detail::sequenceFile(path));
    return files;
}

sqlite3_stmt* keptStatement(sqlite3* db, const std::string& sql) {
    detail::ConnectionState* state = detail::findState(db);
    return state ? state->keptStatement(sql) : nullptr;
}

void openStorage(sqlite3* db, const std::string& path) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const bool inMemory = path == ":memory:" || path.empty();
    for (std::string_view schema : kSchemas)
        attach(db, inMemory ? path : path + "." + lowerCase(schema), schema);
    // Rollback journals: with WAL a commit would not be atomic across the attached files.
    detail::execute(db, "PRAGMA main.journal_mode = DELETE");
    for (std::string_view schema : kSchemas)
        detail::execute(db, ("PRAGMA " + std::string(schema) + ".journal_mode = DELETE").c_str());
    detail::execute(db, "PRAGMA foreign_keys = ON");
}

Connection::Connection(const std::string& path, const std::string& user) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(db, sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw Error("cannot open database " + path + ": " +
                    (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    openStorage(db, path);
    install(db, user);
    // This object finalizes the statements before it closes the handle, so they may be kept.
    detail::findState(db)->keepStatements();
    db_ = owner.release();
}

Connection::~Connection() {
    // The kept statements go first; closing the handle then drops the session.
    if (auto* state = detail::findState(db_))
        state->finalizeStatements();
    sqlite3_close_v2(db_);
}

Session& Connection::session() const {
    return sessionOf(db_);
}

} // namespace oracle
