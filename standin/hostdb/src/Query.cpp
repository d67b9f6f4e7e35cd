/*
 * Runs the routines' SQL on SQLite and turns its failures into oracle::Error with an Oracle-style
 * message. SQL text passes through oracle::storageSql before SQLite compiles it. A Query is bound,
 * stepped with next() or run(), and read column by column while a row is current. compareStored
 * orders the values read as SQLite would, and Savepoint lets a group of statements take effect or
 * be undone together.
 */
#include "Query.h"

#include <oracle/Runtime.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace hostdb {
namespace {

// The class of a stored value in SQLite's sort order.
int storageClass(const oracle::SqlValue& value) {
    // The case numbers follow the order of SqlValue's alternatives, so reordering them means
    // changing this switch too.
    switch (value.index()) {
    case 0:
        return 0; // NULL
    case 1:
    case 2:
        return 1; // INTEGER, REAL
    case 3:
        return 2; // TEXT
    default:
        return 3; // BLOB
    }
}

// An integer against a real, exactly (as SQLite compares them, without long double).
int compareIntegerReal(std::int64_t integer, double real) {
    // Both bounds are exact doubles: -2^63 still fits an int64, 2^63 doesn't, and the cast below
    // is undefined outside that range.
    if (real < -9223372036854775808.0)
        return 1;
    if (real >= 9223372036854775808.0)
        return -1;
    // Comparing as integers first avoids rounding: 9007199254740993 against 9007199254740992.0
    // gives 1, though both are the same double. Only on a tie does the fraction decide: 3 against
    // 3.5 gives -1.
    const auto truncated = static_cast<std::int64_t>(real);
    if (integer != truncated)
        return integer < truncated ? -1 : 1;
    const auto asReal = static_cast<double>(integer);
    return asReal < real ? -1 : (asReal > real ? 1 : 0);
}

template <typename Bytes> int compareBytes(const Bytes& left, const Bytes& right) {
    const size_t common = std::min(left.size(), right.size());
    // An empty blob may have a null data pointer, which memcmp must not receive.
    if (common > 0)
        if (const int c = std::memcmp(left.data(), right.data(), common); c != 0)
            return c;
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

[[noreturn]] void throwLastError(sqlite3* db, int resultCode) {
    throw oracle::Error(oracle::oracleMessage(db, resultCode));
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const std::string stored = oracle::storageSql(sql);
    const int rc = sqlite3_prepare_v3(db, stored.c_str(), static_cast<int>(stored.size()), 0,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        throwLastError(db, rc);
    }
    return statement;
}

} // namespace

Query::Query(sqlite3* db, const std::string& sql) : db_(db) {
    // A null result means no kept statement is available, so this Query prepares and later
    // finalizes its own.
    statement_ = oracle::keptStatement(db, sql);
    owned_ = statement_ == nullptr;
    if (owned_)
        statement_ = prepare(db, sql);
}

Query::~Query() {
    if (owned_) {
        sqlite3_finalize(statement_);
    } else {
        // A kept statement outlives this Query: it is rewound, and its bindings cleared so that no
        // old value reaches the next use.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

// Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the bytes, so a
// temporary may be bound.
Query& Query::bind(int index, const oracle::SqlValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value))
        rc = sqlite3_bind_null(statement_, index);
    else if (auto integer = std::get_if<std::int64_t>(&value))
        rc = sqlite3_bind_int64(statement_, index, *integer);
    else if (auto real = std::get_if<double>(&value))
        rc = sqlite3_bind_double(statement_, index, *real);
    else if (auto text = std::get_if<std::string>(&value))
        rc = sqlite3_bind_text64(statement_, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    else {
        const auto& blob = std::get<oracle::SqlBlob>(value);
        rc = sqlite3_bind_blob64(statement_, index, blob.data(), blob.size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throwLastError(db_, rc);
    return *this;
}

Query& Query::bind(int index, std::int64_t value) {
    return bind(index, oracle::SqlValue(value));
}

Query& Query::bind(int index, const std::string& value) {
    return bind(index, oracle::SqlValue(value));
}

Query& Query::bindNull(int index) {
    return bind(index, oracle::SqlValue());
}

// Stop at false: stepping a finished statement again would restart it.
bool Query::next() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwLastError(db_, rc);
}

void Query::run() {
    while (next()) {
    }
}

bool Query::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t Query::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::optional<std::string> Query::text(int column) const {
    if (isNull(column))
        return std::nullopt;
    // Text before length: the first call may convert the value to UTF-8, and the byte count must
    // be that of the result.
    const auto* bytes = sqlite3_column_text(statement_, column);
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

oracle::SqlValue Query::value(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement_, column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    case SQLITE_TEXT:
        return *text(column);
    case SQLITE_BLOB: {
        const auto* bytes =
            static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
        return oracle::SqlBlob(bytes, bytes + sqlite3_column_bytes(statement_, column));
    }
    default:
        return std::monostate{};
    }
}

int compareStored(const oracle::SqlValue& left, const oracle::SqlValue& right) {
    const int leftClass = storageClass(left);
    const int rightClass = storageClass(right);
    if (leftClass != rightClass)
        return leftClass < rightClass ? -1 : 1;
    if (const auto* a = std::get_if<std::int64_t>(&left)) {
        if (const auto* b = std::get_if<std::int64_t>(&right))
            return *a < *b ? -1 : (*a > *b ? 1 : 0);
        return compareIntegerReal(*a, std::get<double>(right));
    }
    if (const auto* a = std::get_if<double>(&left)) {
        if (const auto* b = std::get_if<double>(&right))
            return *a < *b ? -1 : (*a > *b ? 1 : 0);
        // The helper takes the integer first, so the sign is turned back: 2.5 against 2 gives
        // -(-1) = 1.
        return -compareIntegerReal(std::get<std::int64_t>(right), *a);
    }
    if (const auto* a = std::get_if<std::string>(&left))
        return compareBytes(*a, std::get<std::string>(right));
    if (const auto* a = std::get_if<oracle::SqlBlob>(&left))
        return compareBytes(*a, std::get<oracle::SqlBlob>(right));
    return 0; // both NULL
}

// Runs each statement of the text in turn, as scripts need; those before a failing one stay done
// unless a surrounding transaction is rolled back.
void execute(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_exec(db, oracle::storageSql(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwLastError(db, rc);
}

Savepoint::Savepoint(sqlite3* db) : db_(db) {
    execute(db_, "SAVEPOINT HOSTDB_ROTINA");
}

Savepoint::~Savepoint() {
    // ROLLBACK TO leaves the savepoint open, hence the RELEASE. Errors are ignored because a
    // destructor must not throw.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK TO HOSTDB_ROTINA; RELEASE HOSTDB_ROTINA", nullptr, nullptr,
                     nullptr);
}

void Savepoint::release() {
    execute(db_, "RELEASE HOSTDB_ROTINA");
    // Cleared only after RELEASE succeeds, so a failed one is still rolled back by the destructor.
    open_ = false;
}

} // namespace hostdb
