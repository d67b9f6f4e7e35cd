#include "SequenceCounter.h"

#include "oracle/Value.h"

namespace oracle::detail {
namespace {

constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS SEQUENCE_VALUES ("
                                "OWNER TEXT NOT NULL, NAME TEXT NOT NULL, "
                                "LAST_NUMBER INTEGER NOT NULL, PRIMARY KEY (OWNER, NAME))";
constexpr const char* kNext =
    "INSERT INTO SEQUENCE_VALUES (OWNER, NAME, LAST_NUMBER) VALUES (?1, ?2, ?3 + ?4) "
    "ON CONFLICT (OWNER, NAME) DO UPDATE SET LAST_NUMBER = MAX(LAST_NUMBER, ?3) + ?4 "
    "RETURNING LAST_NUMBER";

} // namespace

std::string sequenceFile(const std::string& mainPath) {
    return mainPath.empty() || mainPath == ":memory:" ? std::string(":memory:")
                                                      : mainPath + ".sequences";
}

SequenceCounter::SequenceCounter(const std::string& file) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        throw Error("ORA-02289: cannot open the sequence counters " + file + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kNext, -1, SQLITE_PREPARE_PERSISTENT, &next_, nullptr) !=
            SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(next_);
        sqlite3_close_v2(db_);
        throw Error("ORA-02289: cannot prepare the sequence counters: " + message);
    }
}

SequenceCounter::~SequenceCounter() {
    sqlite3_finalize(next_);
    sqlite3_close_v2(db_);
}

std::int64_t SequenceCounter::next(const std::string& owner, const std::string& name,
                                   std::int64_t definedLast, std::int64_t increment) {
    sqlite3_bind_text(next_, 1, owner.c_str(), static_cast<int>(owner.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(next_, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(next_, 3, definedLast);
    sqlite3_bind_int64(next_, 4, increment);
    const int rc = sqlite3_step(next_);
    const std::int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(next_, 0) : 0;
    const std::string message = rc == SQLITE_ROW ? std::string() : sqlite3_errmsg(db_);
    // Step to the end so the automatic commit happens, then make the statement reusable.
    while (rc == SQLITE_ROW && sqlite3_step(next_) == SQLITE_ROW) {
    }
    sqlite3_reset(next_);
    sqlite3_clear_bindings(next_);
    if (rc != SQLITE_ROW)
        throw Error("ORA-02289: sequence " + owner + "." + name + " cannot advance: " + message);
    return value;
}

} // namespace oracle::detail
