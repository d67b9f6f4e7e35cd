#pragma once
// The counters of the sequences. Oracle hands out sequence numbers outside the caller's
// transaction: a number drawn is consumed even when the transaction rolls back. The counters
// therefore live in a file of their own ("<main file>.sequences") written through a connection
// of their own in automatic-commit mode; the definitions stay in main.ORA_SEQUENCES.
//
// Like Oracle's sequence cache, a connection reserves a block of values at once (one commit of
// the counters' file per block) and hands them out one by one. A connection that keeps drawing
// from a sequence reserves larger blocks (twice the last one, up to kLargestBlock), so that a run
// of thousands of numbers costs a few commits, not hundreds. A number is stored as reserved
// before it is handed out, so none is ever handed out twice, also after a killed process; the
// values of a block that a closing connection did not use are given back when no other
// connection has reserved after it, so one user alone sees no gaps.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace oracle::detail {

class SequenceCounter {
public:
    // file: the counters' database; ":memory:" keeps them in memory.
    explicit SequenceCounter(const std::string& file);
    ~SequenceCounter();
    SequenceCounter(const SequenceCounter&) = delete;
    SequenceCounter& operator=(const SequenceCounter&) = delete;

    // How many values the first block of a sequence holds, and the most a block holds.
    static constexpr std::int64_t kBlockSize = 20;
    static constexpr std::int64_t kLargestBlock = 1280;

    // A sequence: its owner and name.
    using Key = std::pair<std::string, std::string>;

    // The next value: from this connection's block of the sequence, or the first of a new block
    // (after the larger of the defined last number and the stored counter).
    std::int64_t next(const Key& sequence, std::int64_t definedLast, std::int64_t increment);

private:
    struct Block {
        std::int64_t next;      // the next value to hand out
        std::int64_t last;      // the last value reserved
        std::int64_t increment; // the sequence's increment when the block was reserved
        std::int64_t size;      // how many values the block held
    };
    std::int64_t reserve(const std::string& owner, const std::string& name,
                         std::int64_t definedLast, std::int64_t increment, std::int64_t size);
    void giveBack();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* reserve_ = nullptr;
    sqlite3_stmt* giveBack_ = nullptr;
    std::map<Key, Block> blocks_;
};

// The counters' file of a stand-in database whose main file is path.
std::string sequenceFile(const std::string& mainPath);

} // namespace oracle::detail
