#include "SequenceCounter.h"

#include "oracle/Runtime.h"
#include "oracle/Value.h"

#include <algorithm>

namespace oracle::detail {
namespace {

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS SEQUENCE_VALUES ("
                                "OWNER TEXT NOT NULL, NAME TEXT NOT NULL, "
                                "LAST_NUMBER INTEGER NOT NULL, PRIMARY KEY (OWNER, NAME))";
// ?3 defined last number, ?4 increment, ?5 values per block; answers the block's last value.
constexpr const char* kReserve =
    "INSERT INTO SEQUENCE_VALUES (OWNER, NAME, LAST_NUMBER) VALUES (?1, ?2, ?3 + ?4 * ?5) "
    "ON CONFLICT (OWNER, NAME) DO UPDATE SET LAST_NUMBER = MAX(LAST_NUMBER, ?3) + ?4 * ?5 "
    "RETURNING LAST_NUMBER";
// Sets the counter back to ?4 (the last value handed out) when it still stands at ?3.
constexpr const char* kGiveBack = "UPDATE SEQUENCE_VALUES SET LAST_NUMBER = ?4 "
                                  "WHERE OWNER = ?1 AND NAME = ?2 AND LAST_NUMBER = ?3";

void bindName(sqlite3_stmt* statement, const std::string& owner, const std::string& name) {
    sqlite3_bind_text(statement, 1, owner.c_str(), static_cast<int>(owner.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
}

} // namespace

std::string sequenceFile(const std::string& mainPath) {
    return mainPath.empty() || mainPath == ":memory:" ? std::string(":memory:")
                                                      : mainPath + ".sequences";
}

SequenceCounter::SequenceCounter(const std::string& file) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        throw Error("ORA-02289: cannot open the sequence counters " + file + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The same durability as the main file: a reserved block survives a killed process.
    if (sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr,
                     nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kReserve, -1, SQLITE_PREPARE_PERSISTENT, &reserve_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(db_, kGiveBack, -1, SQLITE_PREPARE_PERSISTENT, &giveBack_, nullptr) !=
            SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(reserve_);
        sqlite3_finalize(giveBack_);
        sqlite3_close_v2(db_);
        throw Error("ORA-02289: cannot prepare the sequence counters: " + message);
    }
}

SequenceCounter::~SequenceCounter() {
    giveBack();
    sqlite3_finalize(reserve_);
    sqlite3_finalize(giveBack_);
    sqlite3_close_v2(db_);
}

void SequenceCounter::giveBack() {
    for (const auto& [key, block] : blocks_) {
        if (block.next > block.last)
            continue;
        bindName(giveBack_, key.first, key.second);
        sqlite3_bind_int64(giveBack_, 3, block.last);
        sqlite3_bind_int64(giveBack_, 4, block.next - block.increment);
        sqlite3_step(giveBack_); // a failure only leaves a gap
        sqlite3_reset(giveBack_);
        sqlite3_clear_bindings(giveBack_);
    }
    blocks_.clear();
}

std::int64_t SequenceCounter::reserve(const std::string& owner, const std::string& name,
                                      std::int64_t definedLast, std::int64_t increment,
                                      std::int64_t size) {
    bindName(reserve_, owner, name);
    sqlite3_bind_int64(reserve_, 3, definedLast);
    sqlite3_bind_int64(reserve_, 4, increment);
    sqlite3_bind_int64(reserve_, 5, size);
    const int rc = sqlite3_step(reserve_);
    const std::int64_t last = rc == SQLITE_ROW ? sqlite3_column_int64(reserve_, 0) : 0;
    const std::string message = rc == SQLITE_ROW ? std::string() : sqlite3_errmsg(db_);
    // Step to the end so the automatic commit happens, then make the statement reusable.
    while (rc == SQLITE_ROW && sqlite3_step(reserve_) == SQLITE_ROW) {
    }
    sqlite3_reset(reserve_);
    sqlite3_clear_bindings(reserve_);
    if (rc != SQLITE_ROW)
        throw Error("ORA-02289: sequence " + owner + "." + name + " cannot advance: " + message);
    return last;
}

std::int64_t SequenceCounter::next(const Key& sequence, std::int64_t definedLast,
                                   std::int64_t increment) {
    auto found = blocks_.find(sequence);
    // A block is used while its increment holds and it has values left; a definition moved
    // past it (the sequence was set forward) makes a new block too.
    if (found == blocks_.end() || found->second.increment != increment ||
        found->second.next > found->second.last || found->second.next <= definedLast) {
        // A block used up grows the next one; any other reason starts again from the first size.
        const bool usedUp = found != blocks_.end() && found->second.increment == increment &&
                            found->second.next > found->second.last;
        const std::int64_t size =
            usedUp ? std::min(found->second.size * 2, kLargestBlock) : kBlockSize;
        const std::int64_t last =
            reserve(sequence.first, sequence.second, definedLast, increment, size);
        found = blocks_
                    .insert_or_assign(sequence,
                                      Block{last - increment * (size - 1), last, increment, size})
                    .first;
    }
    const std::int64_t value = found->second.next;
    found->second.next += increment;
    return value;
}

} // namespace oracle::detail
