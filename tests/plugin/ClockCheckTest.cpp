/*
 * Tests the limit on the gap between server and local clocks from both sides: exactly three hours
 * passes, one second more does not. The parameterised cases shift the server from a fixed local
 * time, and the last test crosses a day and year boundary.
 */
#include "plugin/ClockCheck.h"

#include <gtest/gtest.h>

namespace korva::plugin {
namespace {

struct ClockCase {
    const char* name;
    int serverAheadSeconds; // server minus local, in whole seconds
    int localMilliseconds;  // the local clock's fraction of a second
    bool tooFarApart;
};

class ClockCheckTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockCheckTest, AllowsAtMostThreeHours) {
    const ClockCase& c = GetParam();
    const DateTime local = DateTime::fromCivil({2024, 3, 10, 14, 30, 0, c.localMilliseconds});
    const CivilDateTime base = DateTime::fromCivil({2024, 3, 10, 14, 30, 0}).civil();
    // DateTime counts in days, so seconds are divided by 86400: 10800 becomes 0.125. The base
    // leaves out the local milliseconds, so with -10800 and 999 the real gap is 10800.999 seconds
    // and must still pass.
    const DateTime server(DateTime::fromCivil(base).days() + c.serverAheadSeconds / 86400.0);
    EXPECT_EQ(clocksTooFarApart(server, local), c.tooFarApart);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockCheckTest,
    ::testing::Values(ClockCase{"SameTime", 0, 0, false},
                      ClockCase{"ExactlyThreeHoursAhead", 10800, 0, false},
                      ClockCase{"ExactlyThreeHoursBehind", -10800, 0, false},
                      ClockCase{"ThreeHoursAndOneSecondAhead", 10801, 0, true},
                      ClockCase{"ThreeHoursAndOneSecondBehind", -10801, 0, true},
                      ClockCase{"LocalMillisecondsIgnoredAhead", 10800, 999, false},
                      ClockCase{"LocalMillisecondsIgnoredBehind", -10800, 999, false},
                      ClockCase{"DaysApart", 5 * 86400, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClockCheck, AcrossMidnight) {
    const DateTime local = DateTime::fromCivil({2024, 12, 31, 22, 0, 0});
    // From 22:00 to 01:00 the next day is exactly three hours.
    EXPECT_FALSE(clocksTooFarApart(DateTime::fromCivil({2025, 1, 1, 1, 0, 0}), local));
    EXPECT_TRUE(clocksTooFarApart(DateTime::fromCivil({2025, 1, 1, 1, 0, 1}), local));
}

} // namespace
} // namespace korva::plugin
