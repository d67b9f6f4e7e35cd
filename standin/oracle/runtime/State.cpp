// The registry of per-connection states and the statements the runtime keeps prepared.
#include "State.h"

#include <mutex>

namespace oracle::detail {
namespace {

// Each state sits behind a unique_ptr, so its address survives a rehash of the map. The pointers
// and references handed out below rely on that.
struct Registry {
    std::mutex mutex;
    std::unordered_map<sqlite3*, std::unique_ptr<ConnectionState>> states;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

[[noreturn]] void failWith(sqlite3* db) {
    throw Error(sqlite3_errmsg(db));
}

} // namespace

// An owned statement is finalized by its handle. A kept one is reset here, which ends its read and
// lets the next use bind from a clean start.
StatementUse::~StatementUse() {
    if (own_)
        return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void StatementUse::bind(int index, std::string_view text) {
    sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void StatementUse::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

bool StatementUse::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    failWith(sqlite3_db_handle(statement_));
}

// The length comes from SQLite, so embedded zero bytes survive. A NULL column gives an empty
// string; only isNull() tells the two apart.
std::string StatementUse::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return data ? std::string(data,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
}

// A kept statement is shared by every use of the same literal, so one use must end before the next
// begins.
StatementUse ConnectionState::statement(const char* sql) {
    if (keepStatements_) {
        if (auto it = statements_.find(sql); it != statements_.end())
            return StatementUse(it->second.get());
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, keepStatements_ ? SQLITE_PREPARE_PERSISTENT : 0, &raw,
                           nullptr) != SQLITE_OK)
        failWith(db_);
    StatementHandle statement(raw);
    if (!keepStatements_)
        return StatementUse(std::move(statement));
    // The pointer is taken before the move, which leaves the handle empty.
    sqlite3_stmt* kept = statement.get();
    statements_.emplace(sql, std::move(statement));
    return StatementUse(kept);
}

void ConnectionState::finalizeStatements() {
    statements_.clear();
    textStatements_.clear();
}

// A database without a file has an empty name, which sequenceFile() turns into ":memory:"; "a.db"
// gives "a.db.sequences".
SequenceCounter& ConnectionState::sequenceCounter() {
    if (!sequenceCounter_) {
        const char* main = sqlite3_db_filename(db_, "main");
        sequenceCounter_ = std::make_unique<SequenceCounter>(sequenceFile(main ? main : ""));
    }
    return *sequenceCounter_;
}

// The key is the spelling in the call, so "s.n" and "S.N" have separate entries. A new entry has
// read == false, which makes isCurrent() refuse it until it is filled.
SequenceDefinition& ConnectionState::sequenceDefinition(std::string_view written) {
    auto found = sequenceDefinitions_.find(written);
    if (found == sequenceDefinitions_.end())
        found = sequenceDefinitions_.emplace(std::string(written), SequenceDefinition{}).first;
    return found->second;
}

// The main file's data version: it changes when any connection (another process too) commits
// to the file, this one included.
unsigned ConnectionState::dataVersion() const {
    unsigned version = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return ~0U; // unknown: never equal to what a definition noted (see markRead)
    return version;
}

// Outside a transaction the data version may not have seen another connection's commit yet.
bool ConnectionState::isCurrent(const SequenceDefinition& definition) const {
    // One mismatch is enough to force a new read: a definition noted at writes 4 is stale once
    // dictionaryMayChange() has raised the count to 5.
    return definition.read && definition.writes == dictionaryWrites_ &&
           sqlite3_txn_state(db_, "main") != SQLITE_TXN_NONE &&
           definition.dataVersion == dataVersion() && definition.dataVersion != ~0U;
}

// readDefinition() calls this while its statement still stands on the row, so the version noted
// belongs to the read that gave the values.
void ConnectionState::markRead(SequenceDefinition& definition) const {
    definition.read = true;
    definition.writes = dictionaryWrites_;
    definition.dataVersion = dataVersion();
}

// The key is the SQL as written, so a repeated call skips both the name mapping and the prepare.
sqlite3_stmt* ConnectionState::keptStatement(const std::string& sql) {
    if (!keepStatements_)
        return nullptr;
    // A busy statement is still being stepped by an outer use; sharing it would disturb that use's
    // rows, so the caller gets null.
    if (auto it = textStatements_.find(sql); it != textStatements_.end())
        return sqlite3_stmt_busy(it->second.get()) ? nullptr : it->second.get();
    sqlite3_stmt* raw = nullptr;
    const std::string stored = storageSql(sql);
    if (sqlite3_prepare_v3(db_, stored.c_str(), static_cast<int>(stored.size()),
                           SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr; // the caller prepares it itself and reports the error
    }
    return textStatements_.emplace(sql, StatementHandle(raw)).first->second.get();
}

// The lock covers the lookup only. The pointer must not be used after releaseState() has dropped
// the state.
ConnectionState* findState(sqlite3* db) {
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    auto it = r.states.find(db);
    return it == r.states.end() ? nullptr : it->second.get();
}

// Calling this again for the same connection returns the existing state.
ConnectionState& createState(sqlite3* db) {
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    auto& slot = r.states[db];
    if (!slot)
        slot = std::make_unique<ConnectionState>(db);
    return *slot;
}

// The pointer is only compared, never dereferenced, so an address already released simply finds no
// match.
void releaseState(const ConnectionState* state) {
    // Declared outside the locked block so that the state is destroyed after the mutex is
    // released. Its destructor finalizes statements and closes the sequence counters, which writes
    // to their database and could hold up other connections.
    std::unique_ptr<ConnectionState> doomed;
    {
        Registry& r = registry();
        std::lock_guard guard(r.mutex);
        for (auto it = r.states.begin(); it != r.states.end(); ++it) {
            if (it->second.get() == state) {
                doomed = std::move(it->second);
                r.states.erase(it);
                break;
            }
        }
    }
}

void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before it is freed, because the exception outlives SQLite's
        // buffer.
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw Error(text);
    }
}

} // namespace oracle::detail
