// The Dynamixel side: one handler per controller, speaking protocol 1.0 or 2.0.
#pragma once

#include "bus/handler.hpp"

namespace tarvik::dynamixel_protocol {

enum class ProtocolVersion : std::uint8_t { V1, V2 };

class DynamixelProtocolHandler : public bus::ProtocolHandler<bus::V1Format, bus::V2Format> {
public:
    explicit constexpr DynamixelProtocolHandler(ProtocolVersion version)
        : ProtocolHandler(static_cast<std::uint8_t>(version)) {}
};

}  // namespace tarvik::dynamixel_protocol
