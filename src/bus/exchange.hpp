// One request on the bus: empty the input, then write the packet. And the
// refusals of requests that never reach the wire.
#pragma once

#include <chrono>
#include <string>

#include "bus/packet.hpp"

namespace tarvik::bus {

// A request whose parameters no packet of its format can carry.
InternalFailure packet_too_long(std::size_t params, std::size_t max);
// A group write the devices would misread, or with nothing to send: "Group
// write refused: <why>".
InternalFailure group_write_refused(const char* why);

// Emptying the input before a request: at most kDrainPasses passes, each
// reading what is waiting and then pausing kDrainPause for what is still on
// its way. Input that keeps arriving through every pass is a timeout.
inline constexpr int kDrainPasses = 3;
inline constexpr std::chrono::milliseconds kDrainPause{5};

template <class Error>
Status drain_input(Link& link) {
    std::array<std::uint8_t, 256> scratch;
    for (int pass = 0; pass < kDrainPasses; ++pass) {
        auto waiting = link.bytes_waiting();
        if (!waiting.ok()) return std::move(waiting).error();
        if (*waiting == 0) return {};
        auto count = link.bytes_waiting();
        if (!count.ok()) return std::move(count).error();
        for (std::uint32_t left = *count; left > 0;) {
            const std::uint32_t chunk = left < scratch.size() ? left : scratch.size();
            TARVIK_TRY(link.read_exactly(std::span(scratch).first(chunk)));
            left -= chunk;
        }
        link.pause(kDrainPause);
    }
    auto still = link.bytes_waiting();
    if (!still.ok()) return std::move(still).error();
    if (*still > 0) return Error::timeout();
    return {};
}

// Drains stale input and writes the packet. A packet longer than its format
// can describe once stuffed is refused before anything is read or written.
// A failed write is the family's timeout, unless a signal ended it.
template <class Format>
Status send_instruction_packet(Link& link, InstructionPacket<Format>& packet) {
    using Error = typename Format::ErrorKind;
    if (!packet.seal()) return packet_too_long(packet.param_count(), Format::kMaxParams);
    TARVIK_TRY(drain_input<Error>(link));
    Status written = link.write_all_bytes(packet.to_bytes());
    if (!written.ok() && !written.error().is_interrupted()) return Error::timeout();
    return written;
}

}  // namespace tarvik::bus
