#pragma once
// The counters of the sequences. Oracle hands out sequence numbers outside the caller's
// transaction: a number drawn is consumed even when the transaction rolls back. The counters
// therefore live in a file of their own ("<main file>.sequences") written through a connection
// of their own in automatic-commit mode; the definitions stay in main.ORA_SEQUENCES.
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace oracle::detail {

class SequenceCounter {
public:
    // file: the counters' database; ":memory:" keeps them in memory.
    explicit SequenceCounter(const std::string& file);
    ~SequenceCounter();
    SequenceCounter(const SequenceCounter&) = delete;
    SequenceCounter& operator=(const SequenceCounter&) = delete;

    // The next value: the larger of the defined last number and the stored counter, plus the
    // increment; stored at once.
    std::int64_t next(const std::string& owner, const std::string& name, std::int64_t definedLast,
                      std::int64_t increment);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* next_ = nullptr;
};

// The counters' file of a stand-in database whose main file is path.
std::string sequenceFile(const std::string& mainPath);

} // namespace oracle::detail
