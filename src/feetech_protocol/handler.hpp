// The Feetech side: the handler of the four Feetech controller classes.
#pragma once

#include "bus/operations.hpp"

namespace tarvik::feetech_protocol {

using bus::Instruction;
using bus::StatusPacket;
using InstructionPacketFeetech = bus::InstructionPacket<bus::FeetechFormat>;
using Protocol = bus::Operations<bus::FeetechFormat>;

// The operations are those of the Feetech framing; a factory reset that asks
// to keep the id or the baud rate is refused before anything is sent, since
// these devices reset everything or nothing.
struct FeetechProtocolHandler : Protocol {
    // Runs one operation given the operations of the framing, as the
    // Dynamixel handler does.
    template <class F>
    auto dispatch(F&& f) const -> decltype(f(Protocol{})) {
        return f(Protocol{});
    }
};

}  // namespace tarvik::feetech_protocol
