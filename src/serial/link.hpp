// What the bus exchange needs of a byte link: the open serial port in
// production, an in-memory fake in the unit tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "core/error.hpp"

namespace tarvik {

using ByteSpan = std::span<const std::uint8_t>;

class Link {
public:
    virtual ~Link() = default;
    // Bytes received and not read yet.
    virtual Result<std::uint32_t> bytes_waiting() = 0;
    // Fill the whole buffer; each wait for input ends one timeout after the
    // last byte arrived, and the wait for the first byte no sooner than one
    // timeout after what was written before has left, signals or not.
    virtual Status read_exactly(std::span<std::uint8_t> buffer) = 0;
    // Write every byte; waits for room only on a full line, and fails once the
    // line has had the time to carry, at its baud rate, what is queued ahead
    // of the bytes and the bytes, plus one timeout, signals or not.
    virtual Status write_all_bytes(ByteSpan bytes) = 0;
    // Sleep for `length` (between two drain passes of the exchange), signals
    // or not.
    virtual void pause(std::chrono::nanoseconds length) = 0;
    // A device has begun to answer: the request, and whatever was written
    // before it, has left the line. (Stale input, which the exchange drains
    // before a request, tells nothing of the kind.)
    virtual void request_answered() {}
};

}  // namespace tarvik
