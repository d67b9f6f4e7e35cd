// Opening a stand-in database: one file for every schema in WAL mode (a commit is one atomic
// append to the log, across all schemas), a busy time-out and the runtime installed.
#include "State.h"
#include "oracle/Runtime.h"

#include <cctype>
#include <filesystem>

namespace oracle {
namespace {

// "KORV" in the file's header: a stand-in database of this format. The format's number follows
// in user_version.
constexpr int kApplicationId = 0x4B4F5256;
constexpr int kFormatVersion = 3; // 3: KORVA_VEN.RETORNO_ROTEIRIZADOR.HASH_ARQUIVO

std::string lowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::int64_t pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(raw, 0);
    if (rc != SQLITE_DONE)
        throw Error(sqlite3_errmsg(db));
    return 0;
}

[[noreturn]] void refuseOldFormat(const std::string& path) {
    throw Error("ORA-01034: " + path +
                " é um banco de dados do formato antigo (um arquivo por esquema) e não pode ser "
                "aberto; crie-o de novo (korva-sql --init, ou scripts/run, que recria o banco de "
                "demonstração)");
}

// A file of the current format carries its mark; an empty file gets it. A file with tables but
// without the mark is of the old format (or no stand-in database at all) and is refused.
void checkFormat(sqlite3* db, const std::string& path) {
    for (const auto& file : oldFormatFiles(path))
        if (std::filesystem::exists(file))
            refuseOldFormat(path);
    const std::int64_t application = pragmaValue(db, "PRAGMA main.application_id");
    const std::int64_t objects = pragmaValue(db, "SELECT count(*) FROM main.sqlite_master");
    if (application == kApplicationId) {
        const std::int64_t version = pragmaValue(db, "PRAGMA main.user_version");
        if (version != kFormatVersion)
            throw Error("ORA-01034: " + path + " é um banco de dados do formato " +
                        std::to_string(version) + ", e este programa lê o formato " +
                        std::to_string(kFormatVersion));
        return;
    }
    if (application != 0 || objects > 0)
        refuseOldFormat(path);
    detail::execute(db, ("PRAGMA main.application_id = " + std::to_string(kApplicationId)).c_str());
    detail::execute(db, ("PRAGMA main.user_version = " + std::to_string(kFormatVersion)).c_str());
}

// SQLite counts every allocation under a process-wide lock unless told otherwise; the stand-in
// reads no memory statistics. This can only be set before SQLite's first use in the process (a
// later call is refused by SQLite and changes nothing).
void withoutMemoryStatistics() {
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)once;
}

} // namespace

std::vector<std::string> databaseFiles(const std::string& path) {
    return {path, detail::sequenceFile(path)};
}

std::vector<std::string> oldFormatFiles(const std::string& path) {
    std::vector<std::string> files;
    for (std::string_view schema : kSchemas)
        files.push_back(path + "." + lowerCase(schema));
    return files;
}

sqlite3_stmt* keptStatement(sqlite3* db, const std::string& sql) {
    detail::ConnectionState* state = detail::findState(db);
    return state ? state->keptStatement(sql) : nullptr;
}

void keepStatementsUntilClose(sqlite3* db, std::function<void()> onClose) {
    detail::ConnectionState* state = detail::findState(db);
    if (state == nullptr)
        throw Error("keepStatementsUntilClose: the runtime is not installed on the connection");
    state->finalizeOnClose(std::move(onClose));
}

void openStorage(sqlite3* db, const std::string& path) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const bool inMemory = path == ":memory:" || path.empty();
    if (!inMemory) {
        checkFormat(db, path);
        // WAL: a commit appends its pages to the log in one write; a reader never waits for a
        // writer. NORMAL: the log is flushed to the disk at each checkpoint, not at each commit;
        // a commit that returned is in the operating system's hands and survives a killed
        // process (what a power cut may take are the last commits, never a half of one).
        detail::execute(db, "PRAGMA main.journal_mode = WAL");
        detail::execute(db, "PRAGMA main.synchronous = NORMAL");
        // The log is folded into the file (and flushed) every 16 MB rather than every 4 MB.
        detail::execute(db, "PRAGMA main.wal_autocheckpoint = 4000");
        // A page cache of up to 64 MB (taken as pages are read): with SQLite's 2 MB a
        // transaction that touches more pages than that (an import of thousands of deliveries)
        // spills pages to the log before the commit and writes the same pages again and again.
        detail::execute(db, "PRAGMA main.cache_size = -65536");
    }
    // The session's private tables (the IN-list) stay in memory.
    detail::execute(db, "PRAGMA temp_store = MEMORY");
    detail::execute(db, "PRAGMA foreign_keys = ON");
}

Connection::Connection(const std::string& path, const std::string& user) {
    withoutMemoryStatistics();
    sqlite3* db = nullptr;
    // NOMUTEX: a connection is used by one thread at a time (the host's session is), so SQLite
    // need not lock it on every call.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    // The kept statements go first; closing the handle then drops the session (and gives back
    // the sequence values reserved and not used).
    if (auto* state = detail::findState(db_))
        state->finalizeStatements();
    sqlite3_close_v2(db_);
}

Session& Connection::session() const {
    return sessionOf(db_);
}

} // namespace oracle
