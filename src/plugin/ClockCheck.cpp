/*
 * Tells whether two clocks differ by more than 86400 / 8 = 10800 seconds in either direction.
 */
#include "ClockCheck.h"

#include <cmath>
#include <cstdint>

namespace korva::plugin {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kLargestDifference = kSecondsPerDay / 8; // 0.125 day

std::int64_t wholeSeconds(DateTime value) {
    CivilDateTime civil = value.civil();
    // Cleared before rounding, or 10:00:00.600 would become 10:00:01; llround then only absorbs
    // day-fraction error.
    civil.millisecond = 0;
    return std::llround(DateTime::fromCivil(civil).days() * kSecondsPerDay);
}

} // namespace

bool clocksTooFarApart(DateTime server, DateTime local) {
    const std::int64_t difference = wholeSeconds(server) - wholeSeconds(local);
    return difference > kLargestDifference || difference < -kLargestDifference;
}

} // namespace korva::plugin
