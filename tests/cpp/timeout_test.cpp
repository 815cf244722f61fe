// The constructor's timeout as a duration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "servo/conversion/timeout.hpp"

namespace tarvik::servo::conversion {
namespace {

using serial::Duration;

// One timeout case: the input in seconds as a float, and the expected whole seconds plus
// nanoseconds, or nullopt where the conversion must fail.
struct TimeoutCase {
    std::string name;
    float seconds;
    std::optional<Duration> expected;  // nullopt: refused
};

constexpr float kInf = std::numeric_limits<float>::infinity();

// The float is rounded to the nearest nanosecond, so 0.1f, which is 0.100000001490116 s, gives
// 100000001 ns, and anything under half a nanosecond gives 0. The largest float below 2^64
// converts exactly to 0xFFFFFF0000000000 seconds, while 2^64 itself, the infinities, NaN and
// negatives are refused.
std::vector<TimeoutCase> timeout_cases() {
    return {
        {"zero", 0.0f, Duration{0, 0}},
        {"negative_zero", -0.0f, Duration{0, 0}},
        {"one", 1.0f, Duration{1, 0}},
        {"one_and_a_half", 1.5f, Duration{1, 500'000'000}},
        // 0.100000001490116... s
        {"a_tenth", 0.1f, Duration{0, 100'000'001}},
        // 976562.5 ns and 2929687.5 ns: ties go to the even neighbour.
        {"tie_down_to_even", 1.0f / 1024, Duration{0, 976'562}},
        {"tie_up_to_even", 3.0f / 1024, Duration{0, 2'929'688}},
        // 0.93 ns and 0.47 ns
        {"just_over_half_a_nanosecond", std::ldexp(1.0f, -30), Duration{0, 1}},
        {"below_half_a_nanosecond", std::ldexp(1.0f, -31), Duration{0, 0}},
        {"smallest_float", std::numeric_limits<float>::denorm_min(), Duration{0, 0}},
        {"largest_below_2_pow_64", std::nextafter(std::ldexp(1.0f, 64), 0.0f),
         Duration{0xFFFFFF0000000000u, 0}},
        {"negative", -0.001f, std::nullopt},
        {"negative_infinity", -kInf, std::nullopt},
        {"not_a_number", std::numeric_limits<float>::quiet_NaN(), std::nullopt},
        {"infinity", kInf, std::nullopt},
        {"two_pow_64", std::ldexp(1.0f, 64), std::nullopt},
    };
}

class TimeoutToDuration : public ::testing::TestWithParam<TimeoutCase> {};

// Seconds and nanoseconds are compared separately, so a result with the right total but
// nanoseconds carried into seconds differently would fail.
TEST_P(TimeoutToDuration, RoundsToTheNearestNanosecondOrRefuses) {
    const TimeoutCase& c = GetParam();
    auto r = timeout_to_duration(c.seconds);
    if (c.expected) {
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r->seconds, c.expected->seconds);
        EXPECT_EQ(r->nanoseconds, c.expected->nanoseconds);
    } else {
        ASSERT_FALSE(r.ok());
        // Every refusal, whatever its cause, must be reported as an internal failure.
        EXPECT_TRUE(r.error().is_internal_failure());
    }
}

INSTANTIATE_TEST_SUITE_P(Timeouts, TimeoutToDuration, ::testing::ValuesIn(timeout_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvik::servo::conversion
