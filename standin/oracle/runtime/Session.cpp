// The session's server clock: the machine's local clock plus an offset, or a fixed instant.
#include "Dates.h"
#include "State.h"
#include "oracle/Runtime.h"

#include <ctime>

namespace oracle {

// Both checks run before anything is stored, so a rejected string leaves the current clock setting
// as it was.
void Session::fixClock(std::string isoDateTime) {
    if (!detail::isIsoDateTime(isoDateTime) || !detail::parseIso(isoDateTime))
        throw Error("invalid clock instant \"" + isoDateTime + "\": expected YYYY-MM-DD HH:MM:SS");
    fixed_ = std::move(isoDateTime);
}

void Session::offsetClock(std::int64_t seconds) {
    offsetSeconds_ = seconds;
}

void Session::resetClock() {
    fixed_.reset();
    offsetSeconds_ = 0;
}

// A fixed instant wins over an offset and comes back exactly as it was given; the offset stays
// stored until resetClock(). Otherwise the offset is added before the conversion to local time, so
// 3600 at 10:00:00 normally reads 11:00:00.
std::string Session::sysdate() const {
    if (fixed_)
        return *fixed_;
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offsetSeconds_);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

Session& sessionOf(sqlite3* db) {
    if (auto* state = detail::findState(db))
        return state->session();
    throw Error("the connection has no Oracle session: install() was not called on it");
}

} // namespace oracle
