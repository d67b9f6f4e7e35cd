#pragma once
// Per-connection state of the runtime: the session, the prepared statements the functions run
// and the values NEXTVAL gave. One state per connection, kept in a registry of this library.
#include "SequenceCounter.h"
#include "Values.h"
#include "oracle/Runtime.h"

#include <sqlite3.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace oracle::detail {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A prepared statement in use: reset and unbound when the use ends (a kept statement), or
// finalized (a statement of its own).
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* kept) : statement_(kept) {}
    explicit StatementUse(StatementHandle own) : own_(std::move(own)), statement_(own_.get()) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    void bind(int index, std::string_view text);
    void bind(int index, std::int64_t value);
    // Steps once; true when a row is there.
    bool step();
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const;
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    StatementHandle own_;
    sqlite3_stmt* statement_;
};

class ConnectionState;

// Lookup of text keys by string_view, without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// A sequence as NEXTVAL names it, with its definition in main.ORA_SEQUENCES as last read.
struct SequenceDefinition {
    SequenceCounter::Key key; // owner (as defined) and name
    std::string qualified;    // "OWNER.NAME", CURRVAL's key
    std::int64_t definedLast = 0;
    std::int64_t increment = 1;
    // When it was read (see ConnectionState::markRead); valid while isCurrent() says so.
    bool read = false;
    std::uint64_t writes = 0;
    unsigned dataVersion = 0;
};

// What a registered function's user data points to.
struct BoundFunction {
    ConnectionState* state;
    FunctionBody body;
    int minArgs;
};

class ConnectionState {
public:
    explicit ConnectionState(sqlite3* db) : db_(db) {}
    ~ConnectionState() { finalizeStatements(); }
    ConnectionState(const ConnectionState&) = delete;
    ConnectionState& operator=(const ConnectionState&) = delete;

    sqlite3* db() const { return db_; }
    Session& session() { return session_; }

    // Whether the database stores text as UTF-8 (the functions then read text in place).
    bool utf8Text() const { return utf8Text_; }
    void setUtf8Text(bool utf8) { utf8Text_ = utf8; }

    // The statement for sql. When statements are kept, it is prepared on first use and kept
    // until finalizeStatements(); sql must then be a string literal (its address is the key).
    StatementUse statement(const char* sql);
    // Keeping statements is for connections whose owner finalizes them before closing
    // (Connection does): a kept statement would make sqlite3_close() fail with SQLITE_BUSY.
    void keepStatements() { keepStatements_ = true; }
    // Finalizes the kept statements, so that the connection can close.
    void finalizeStatements();
    // For a connection another program closes (keepStatementsUntilClose()): statements are kept
    // and, when that program closes it, onClose runs and they are finalized (closing()).
    void finalizeOnClose(std::function<void()> onClose) {
        keepStatements_ = true;
        onClose_ = std::move(onClose);
        finalizeOnClose_ = true;
    }
    // The connection is being closed (SQLITE_TRACE_CLOSE, before SQLite looks for unfinalized
    // statements). From here on statements are no longer kept.
    void closing() {
        if (!finalizeOnClose_)
            return;
        finalizeOnClose_ = false;
        keepStatements_ = false;
        if (onClose_)
            onClose_();
        finalizeStatements();
    }

    // The sequence counters of this connection's database, opened on first use.
    SequenceCounter& sequenceCounter();

    // Statements of the host database routines, keyed by their text (see keptStatement()).
    sqlite3_stmt* keptStatement(const std::string& sql);

    // The definitions NEXTVAL read, by the sequence's name as written in the call. One is used
    // again without reading it while isCurrent() says nothing may have changed it.
    SequenceDefinition& sequenceDefinition(std::string_view written);
    bool isCurrent(const SequenceDefinition& definition) const;
    void markRead(SequenceDefinition& definition) const;
    // A statement of this connection that may change ORA_SEQUENCES started, or a transaction
    // rolled back: every definition is read again.
    void dictionaryMayChange() { ++dictionaryWrites_; }

    // CURRVAL: the last value NEXTVAL gave per "OWNER.NAME" in this session.
    std::map<std::string, std::int64_t>& sequenceValues() { return sequenceValues_; }

    // Whether the last writing statement started on the connection was a DELETE (tells a
    // foreign key failure of a parent row from one of a child row).
    bool lastWriteWasDelete() const { return lastWriteWasDelete_; }
    void noteWrite(bool isDelete) { lastWriteWasDelete_ = isDelete; }

    // Keeps the user data of a function registered on this connection.
    BoundFunction* bind(FunctionBody body, int minArgs) {
        return &functions_.emplace_back(BoundFunction{this, body, minArgs});
    }

private:
    sqlite3* db_;
    Session session_;
    bool keepStatements_ = false;
    bool finalizeOnClose_ = false;
    std::function<void()> onClose_;
    bool lastWriteWasDelete_ = false;
    bool utf8Text_ = false;
    std::unordered_map<const char*, StatementHandle> statements_;
    std::unordered_map<std::string, StatementHandle> textStatements_;
    std::unique_ptr<SequenceCounter> sequenceCounter_;
    std::map<std::string, std::int64_t> sequenceValues_;
    std::unordered_map<std::string, SequenceDefinition, TextHash, std::equal_to<>>
        sequenceDefinitions_;
    std::uint64_t dictionaryWrites_ = 0;
    unsigned dataVersion() const;
    std::deque<BoundFunction> functions_;
};

// The registry of the connections' states.
ConnectionState* findState(sqlite3* db);
// Creates the state of db; the registry owns it until releaseState.
ConnectionState& createState(sqlite3* db);
// Drops the state at that address if it is still registered.
void releaseState(const ConnectionState* state);

// Runs a statement without results on db; throws Error with the connection's message.
void execute(sqlite3* db, const char* sql);

} // namespace oracle::detail
