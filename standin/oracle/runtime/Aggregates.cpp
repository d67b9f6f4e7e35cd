// SUM and AVG as Oracle computes them: NULLs ignored, NULL when no value, decimal results
// (integers summed exactly, decimals normalised to 15 significant digits); SUM over one row.
#include "Aggregates.h"

#include "Numbers.h"
#include "State.h"
#include "Values.h"

#include <limits>
#include <memory>
#include <new>

namespace oracle::detail {
namespace {

// Lives in SQLite's zero-filled aggregate context.
struct Accumulator {
    // Wide enough that a running sum may leave the 64-bit range and come back: 9223372036854775807
    // + 1 - 1 still ends as an exact integer.
    __int128 integers;
    long double reals;
    // Non-NULL values of both kinds now in the group or window frame: the divisor of AVG, and 0
    // means a NULL result.
    std::int64_t count;
    // How many of those went into reals; while it is 0 the sum can stay an integer.
    std::int64_t realCount;
};

// SQLite's aggregate memory is only 8-byte aligned; the accumulator needs 16.
Accumulator* accumulator(sqlite3_context* context, bool create) {
    // The extra kAlign bytes requested below leave std::align room to move the start forward.
    // SQLite hands back the same block for the whole group, so each call arrives at the same
    // aligned address.
    constexpr std::size_t kAlign = alignof(Accumulator);
    // With create false the size is 0, so a group that never stored a value yields null instead of
    // a new block.
    void* memory = sqlite3_aggregate_context(
        context, create ? static_cast<int>(sizeof(Accumulator) + kAlign) : 0);
    if (!memory)
        return nullptr;
    std::size_t space = sizeof(Accumulator) + kAlign;
    return static_cast<Accumulator*>(std::align(kAlign, sizeof(Accumulator), memory, space));
}

// Adds the value for direction 1 and takes it out again for -1, when a row leaves a window frame.
// NULLs return before any memory is requested, so they affect neither the sum nor the count.
void accumulate(sqlite3_context* context, sqlite3_value* value, int direction) {
    try {
        const Arg arg(value);
        if (arg.isNull())
            return;
        auto* state = static_cast<ConnectionState*>(sqlite3_user_data(context));
        const Number number = numberOf(arg, state->session());
        Accumulator* acc = accumulator(context, true);
        if (!acc)
            throw std::bad_alloc();
        if (number.isInteger) {
            acc->integers += direction * static_cast<__int128>(number.integer);
        } else {
            acc->reals += direction * static_cast<long double>(number.real);
            acc->realCount += direction;
            // Adding and subtracting long doubles can leave a tiny residue. Once the last decimal
            // has left the frame the true sum is 0, so it is reset and later totals start clean.
            if (acc->realCount == 0)
                acc->reals = 0;
        }
        acc->count += direction;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class. No exception may pass through SQLite's C
        // code, so each one becomes an error on the context.
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void step(sqlite3_context* context, int, sqlite3_value** argv) {
    accumulate(context, argv[0], 1);
}
void inverse(sqlite3_context* context, int, sqlite3_value** argv) {
    accumulate(context, argv[0], -1);
}

Number total(const Accumulator& acc) {
    constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
    constexpr __int128 kMin = std::numeric_limits<std::int64_t>::min();
    // The bounds are checked before narrowing; a larger sum, or one with decimals in it, goes
    // through long double and becomes a double.
    if (acc.realCount == 0 && acc.integers <= kMax && acc.integers >= kMin)
        return Number::of(static_cast<std::int64_t>(acc.integers));
    return Number::of(static_cast<double>(static_cast<long double>(acc.integers) + acc.reals));
}

// Serves both as the final step and as the current value of a moving window, so it must leave the
// accumulator unchanged for the steps that follow.
template <bool Average> void result(sqlite3_context* context) {
    try {
        const Accumulator* acc = accumulator(context, false);
        if (!acc || acc->count == 0) {
            sqlite3_result_null(context);
            return;
        }
        Number sum = total(*acc);
        // AVG of 1, 2 and NULL divides 3 by 2. The count cannot be 0 here, as that case has
        // returned NULL.
        if constexpr (Average)
            sum = divide(sum, Number::of(acc->count));
        setResult(context, sum.value());
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// SUM over a group of one row (a query grouped by a key): what result<false> gives after one
// step with the value.
void sumOfRow(sqlite3_context* context, int, sqlite3_value** argv) {
    try {
        const Arg arg(argv[0]);
        if (arg.isNull()) {
            sqlite3_result_null(context);
            return;
        }
        auto* state = static_cast<ConnectionState*>(sqlite3_user_data(context));
        const Number number = numberOf(arg, state->session());
        setResult(
            context,
            (number.isInteger ? Number::of(number.integer) : Number::of(number.real)).value());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

// The address of state is kept by SQLite as user data and read back on each call, so state must
// outlive the functions registered here.
void registerAggregates(ConnectionState& state) {
    sqlite3* db = state.db();
    if (sqlite3_create_function_v2(db, "ora_sum_row", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &state,
                                   sumOfRow, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
    for (auto [name, final] :
         {std::pair{"ora_sum", &result<false>}, std::pair{"ora_avg", &result<true>}}) {
        if (sqlite3_create_window_function(db, name, 1, SQLITE_UTF8, &state, step, final, final,
                                           inverse, nullptr) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db));
    }
}

} // namespace oracle::detail
