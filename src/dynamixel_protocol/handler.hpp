// The Dynamixel side: one handler per controller, speaking protocol 1.0 or 2.0.
#pragma once

#include "bus/operations.hpp"

namespace tarvik::dynamixel_protocol {

using bus::Instruction;
using bus::StatusPacket;
using InstructionPacketV1 = bus::InstructionPacket<bus::V1Format>;
using InstructionPacketV2 = bus::InstructionPacket<bus::V2Format>;

enum class ProtocolVersion : std::uint8_t { V1, V2 };

class DynamixelProtocolHandler {
public:
    explicit constexpr DynamixelProtocolHandler(ProtocolVersion version) : version_(version) {}
    ProtocolVersion version() const { return version_; }

    // Runs one operation over the framing of this handler's version.
    template <class F>
    auto dispatch(F&& f) const -> decltype(f(bus::Operations<bus::V1Format>{})) {
        if (version_ == ProtocolVersion::V1) return f(bus::Operations<bus::V1Format>{});
        return f(bus::Operations<bus::V2Format>{});
    }

    Result<bool> ping(Link& port, std::uint8_t id) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::ping(port, id); });
    }
    Result<bool> reboot(Link& port, std::uint8_t id) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::reboot(port, id); });
    }
    Result<StatusPacket> read(Link& port, std::uint8_t id, std::uint8_t addr,
                              std::uint8_t length) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::read(port, id, addr, length); });
    }
    Status write(Link& port, std::uint8_t id, std::uint8_t addr, ByteSpan data) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::write(port, id, addr, data); });
    }
    Status factory_reset(Link& port, std::uint8_t id, bool conserve_id_only,
                         bool conserve_id_and_baudrate) const {
        return dispatch([&]<class Ops>(Ops) {
            return Ops::factory_reset(port, id, conserve_id_only, conserve_id_and_baudrate);
        });
    }
    Result<std::vector<StatusPacket>> sync_read(Link& port, ByteSpan ids, std::uint8_t addr,
                                                std::uint8_t length) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::sync_read(port, ids, addr, length); });
    }
    Status sync_write(Link& port, ByteSpan ids, std::uint8_t addr,
                      std::span<const ByteSpan> data) const {
        return dispatch([&]<class Ops>(Ops) { return Ops::sync_write(port, ids, addr, data); });
    }

private:
    ProtocolVersion version_;
};

}  // namespace tarvik::dynamixel_protocol
