// The port's deadline arithmetic at chosen instants of the clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "serial/clock.hpp"

namespace tarvik::testing {
namespace {

using serial::kLatestTime;
using serial::kMaxSeconds;

// Renders a time as "<sec>s+<nsec>ns", so EXPECT_EQ compares both fields at once and a failure
// prints both the expected and actual time in a readable form.
std::string text(timespec t) {
    return std::to_string(t.tv_sec) + "s+" + std::to_string(t.tv_nsec) + "ns";
}

// One row of the arithmetic table: `op` is the operation under test, applied as op(a, b), and
// `expected` is its result. Holding the operation in a std::function lets later, left_until,
// latest and earliest share one parameterized test.
struct TwoTimes {
    std::string name;
    std::function<timespec(timespec, timespec)> op;
    timespec a, b;
    timespec expected;
};

// gtest prints a failing parameter through PrintTo. Only the name is printed, because the
// std::function member has nothing useful to print.
void PrintTo(const TwoTimes& c, std::ostream* os) { *os << c.name; }

class ClockArithmetic : public ::testing::TestWithParam<TwoTimes> {};

TEST_P(ClockArithmetic, GivesTheExpectedTime) {
    const TwoTimes& c = GetParam();
    EXPECT_EQ(text(c.op(c.a, c.b)), text(c.expected));
}

// Each lambda adapts one serial function to the (timespec, timespec) shape of TwoTimes::op. kLeft
// takes the deadline first and the current time second.
const auto kLater = [](timespec from, timespec span) { return serial::later(from, span); };
const auto kLeft = [](timespec deadline, timespec now) {
    return serial::left_until(deadline, now);
};
const auto kLatest = [](timespec a, timespec b) { return serial::latest(a, b); };
const auto kEarliest = [](timespec a, timespec b) { return serial::earliest(a, b); };

// Carry example: 5s+900'000'000ns plus 1s+200'000'000ns gives 6s+1'100'000'000ns, which normalizes
// to 7s+100'000'000ns. Saturation: 1000s plus (kMaxSeconds - 5)s would pass kMaxSeconds, so the
// sum stops at kLatestTime. left_until never goes negative: at the deadline or after it, the
// result is zero.
INSTANTIATE_TEST_SUITE_P(
    Times, ClockArithmetic,
    ::testing::Values(
        TwoTimes{"later_within_the_second", kLater, {5, 100}, {0, 200}, {5, 300}},
        TwoTimes{"later_carries_into_the_next_second", kLater, {5, 900'000'000},
                 {1, 200'000'000}, {7, 100'000'000}},
        TwoTimes{"later_lands_on_a_whole_second", kLater, {5, 600'000'000}, {0, 400'000'000},
                 {6, 0}},
        TwoTimes{"later_saturates_at_the_latest_time", kLater, {1000, 0}, {kMaxSeconds - 5, 0},
                 kLatestTime},
        TwoTimes{"later_of_the_latest_time_stays_there", kLater, kLatestTime, {0, 1},
                 kLatestTime},
        TwoTimes{"left_within_the_second", kLeft, {10, 900}, {10, 100}, {0, 800}},
        // The deadline's nanoseconds below now's: a second is borrowed.
        TwoTimes{"left_until_the_next_second", kLeft, {11, 100}, {10, 900'000'000},
                 {0, 100'000'100}},
        TwoTimes{"left_over_several_seconds", kLeft, {13, 0}, {10, 1}, {2, 999'999'999}},
        TwoTimes{"left_at_the_deadline_is_zero", kLeft, {10, 500}, {10, 500}, {0, 0}},
        TwoTimes{"left_past_the_deadline_is_zero", kLeft, {10, 500}, {11, 400}, {0, 0}},
        TwoTimes{"left_past_the_deadline_within_the_second_is_zero", kLeft, {10, 500},
                 {10, 501}, {0, 0}},
        TwoTimes{"latest_by_the_nanoseconds", kLatest, {10, 2}, {10, 1}, {10, 2}},
        TwoTimes{"latest_by_the_seconds", kLatest, {9, 999'999'999}, {10, 0}, {10, 0}},
        TwoTimes{"earliest_by_the_seconds", kEarliest, {9, 999'999'999}, {10, 0},
                 {9, 999'999'999}},
        TwoTimes{"earliest_by_the_nanoseconds", kEarliest, {10, 2}, {10, 1}, {10, 1}}),
    [](const auto& info) { return info.param.name; });

// One line-time row: a byte count and a baud rate, with the wire time expected for them.
struct LineCase {
    std::string name;
    std::size_t bytes;
    std::uint32_t baudrate;
    timespec expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineTime : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTime, IsTenBitsAByteAtTheBaudRate) {
    const LineCase& c = GetParam();
    EXPECT_EQ(text(serial::line_time(c.bytes, c.baudrate)), text(c.expected));
}

// 4096 bytes * 10 bits = 40960 bits; at 57600 baud that is 0.7111... s, which gives 711'111'111
// ns, so the fraction is dropped. 15000 * 10 bits / 115200 = 1.30208333 s. A rate of zero gives
// zero time.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTime,
    ::testing::Values(LineCase{"one_byte_at_1_mbaud", 1, 1'000'000, {0, 10'000}},
                      LineCase{"a_page_at_57600", 4096, 57'600, {0, 711'111'111}},
                      LineCase{"over_a_second", 15'000, 115'200, {1, 302'083'333}},
                      LineCase{"nothing", 0, 9600, {0, 0}},
                      LineCase{"a_rate_of_zero_takes_no_time", 100, 0, {0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvik::testing
