#pragma once
// Statements of the host database routines: kept prepared by the runtime per connection (see
// oracle::keptStatement) and reused by every call.
#include <oracle/Value.h>

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

// One execution of a statement: takes the kept statement (or prepares its own), binds parameters
// (1-based), steps and reads columns; the statement is reset (or finalized) when the object goes
// out of scope, also after a failure.
class Query {
public:
    Query(sqlite3* db, const std::string& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, const oracle::SqlValue& value);
    Query& bind(int index, std::int64_t value);
    Query& bind(int index, const std::string& value);
    Query& bindNull(int index);

    // Steps once: true when a row is available. Throws oracle::Error on failure.
    bool next();
    // Steps to the end (statements without rows).
    void run();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::optional<std::string> text(int column) const;
    oracle::SqlValue value(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    bool owned_ = false;
};

// SQLite's sort order of two stored values under the BINARY collation, as ORDER BY uses it:
// NULL first, then numbers (integers and reals compared by value), text (byte by byte), blobs.
// Negative, 0 or positive.
int compareStored(const oracle::SqlValue& left, const oracle::SqlValue& right);

// Runs sql (one or more statements without parameters); throws oracle::Error on failure.
void execute(sqlite3* db, const std::string& sql);

// A savepoint around the changes of one routine call: rolled back unless released, so that a
// routine that fails half-way leaves nothing behind.
class Savepoint {
public:
    explicit Savepoint(sqlite3* db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    sqlite3* db_;
    bool open_ = true;
};

} // namespace hostdb
