// The Feetech side: the handler of the four Feetech controller classes.
#pragma once

#include "bus/handler.hpp"

namespace tarvik::feetech_protocol {

// The operations are those of the Feetech framing; a factory reset that asks
// to keep the id or the baud rate is refused before anything is sent, since
// these devices reset everything or nothing.
class FeetechProtocolHandler : public bus::ProtocolHandler<bus::FeetechFormat> {
public:
    constexpr FeetechProtocolHandler() = default;
};

}  // namespace tarvik::feetech_protocol
