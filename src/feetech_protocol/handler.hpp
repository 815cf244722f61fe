// The Feetech side: the handler of the four Feetech controller classes.
#pragma once

#include "bus/handler.hpp"

namespace tarvik::feetech_protocol {

// The device operations (bus/operations.hpp) over the Feetech framing.
class FeetechProtocolHandler : public bus::ProtocolHandler<bus::FeetechFormat> {
public:
    constexpr FeetechProtocolHandler() = default;
};

}  // namespace tarvik::feetech_protocol
