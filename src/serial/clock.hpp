// Points and spans of the monotonic clock as `timespec`s: the arithmetic of
// the port's deadlines, with the present passed in so that it can be tested
// at any instant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <limits>

namespace tarvik::serial {

inline constexpr long kNanosPerSecond = 1'000'000'000;
inline constexpr time_t kMaxSeconds = std::numeric_limits<time_t>::max();
inline constexpr timespec kLatestTime{kMaxSeconds, kNanosPerSecond - 1};

constexpr bool is_zero(timespec t) { return t.tv_sec == 0 && t.tv_nsec == 0; }

constexpr bool before(timespec a, timespec b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

constexpr timespec latest(timespec a, timespec b) { return before(a, b) ? b : a; }
constexpr timespec earliest(timespec a, timespec b) { return before(a, b) ? a : b; }

// `from` + `span`, saturating at the latest representable time.
constexpr timespec later(timespec from, timespec span) {
    if (span.tv_sec > kMaxSeconds - from.tv_sec - 1) return kLatestTime;
    timespec at{from.tv_sec + span.tv_sec, from.tv_nsec + span.tv_nsec};
    if (at.tv_nsec >= kNanosPerSecond) {
        ++at.tv_sec;
        at.tv_nsec -= kNanosPerSecond;
    }
    return at;
}

// What is left from `now` until `deadline`; zero once it has passed.
constexpr timespec left_until(timespec deadline, timespec now) {
    if (!before(now, deadline)) return {0, 0};
    timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
    if (left.tv_nsec < 0) {
        --left.tv_sec;
        left.tv_nsec += kNanosPerSecond;
    }
    return left;
}

// How long the line takes to carry `bytes` at `baudrate`, ten bits a byte
// (start bit, eight data bits, stop bit). A rate of 0 carries nothing and
// is given no time.
constexpr timespec line_time(std::size_t bytes, std::uint32_t baudrate) {
    if (baudrate == 0) return {0, 0};
    constexpr std::uint64_t kBitsPerByte = 10;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes) * kBitsPerByte;
    const std::uint64_t seconds = bits / baudrate;
    const std::uint64_t rest = bits % baudrate;  // below 2^32
    if (seconds > static_cast<std::uint64_t>(kMaxSeconds)) return kLatestTime;
    return {static_cast<time_t>(seconds),
            static_cast<long>(rest * kNanosPerSecond / baudrate)};
}

}  // namespace tarvik::serial
