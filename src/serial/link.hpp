// What the bus exchange needs of a byte link: the open serial port in
// production, an in-memory fake in the unit tests.
#pragma once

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
    // Fill the whole buffer; each wait for input is bounded by the timeout.
    virtual Status read_exactly(std::span<std::uint8_t> buffer) = 0;
    // Write every byte; each wait for the line is bounded by the timeout.
    virtual Status write_all_bytes(ByteSpan bytes) = 0;
    // Sleep between two drain passes of the exchange.
    virtual void pause_5ms() = 0;
};

}  // namespace tarvik
