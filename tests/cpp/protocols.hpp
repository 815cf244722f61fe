// The three framings behind one test-side interface, and status packets as a
// device would send them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bus/packet.hpp"
#include "dynamixel_protocol/handler.hpp"
#include "fake_link.hpp"
#include "feetech_protocol/handler.hpp"

namespace tarvik::testing {

using bus::StatusPacket;

// Lets one test body run against Dynamixel 1.0, Dynamixel 2.0 or Feetech framing, chosen by a
// Proto value. Handler forwards every bus call to a Feetech handler or to a Dynamixel handler set
// to V1 or V2. It builds that handler afresh on each call, so it holds nothing but the choice.
// answer builds the exact bytes a device of that framing would send back. is_comm_error tells
// whether a failure is the given communication error within that framing's own error family.
enum class Proto { V1, V2, Feetech };

inline std::string to_string(Proto p) {
    switch (p) {
        case Proto::V1: return "V1";
        case Proto::V2: return "V2";
        case Proto::Feetech: return "Feetech";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

// The handler a controller of the framing holds.
class Handler {
public:
    explicit Handler(Proto proto) : proto_(proto) {}

    Result<bool> ping(Link& l, std::uint8_t id) const {
        return feetech() ? Feetech{}.ping(l, id) : dynamixel().ping(l, id);
    }
    Result<bool> reboot(Link& l, std::uint8_t id) const {
        return feetech() ? Feetech{}.reboot(l, id) : dynamixel().reboot(l, id);
    }
    Result<StatusPacket> read(Link& l, std::uint8_t id, std::uint8_t addr, std::uint8_t len) const {
        return feetech() ? Feetech{}.read(l, id, addr, len) : dynamixel().read(l, id, addr, len);
    }
    Status write(Link& l, std::uint8_t id, std::uint8_t addr, const Bytes& data) const {
        return feetech() ? Feetech{}.write(l, id, addr, data) : dynamixel().write(l, id, addr, data);
    }
    Status factory_reset(Link& l, std::uint8_t id, bool keep_id, bool keep_id_and_baud) const {
        return feetech() ? Feetech{}.factory_reset(l, id, keep_id, keep_id_and_baud)
                         : dynamixel().factory_reset(l, id, keep_id, keep_id_and_baud);
    }
    Result<std::vector<StatusPacket>> sync_read(Link& l, const Bytes& ids, std::uint8_t addr,
                                                std::uint8_t len) const {
        return feetech() ? Feetech{}.sync_read(l, ids, addr, len)
                         : dynamixel().sync_read(l, ids, addr, len);
    }
    Status sync_write(Link& l, const Bytes& ids, std::uint8_t addr,
                      const std::vector<Bytes>& data) const {
        // The handlers take views: each ByteSpan points into the caller's data, which outlives the
        // call.
        const std::vector<ByteSpan> items(data.begin(), data.end());
        return feetech() ? Feetech{}.sync_write(l, ids, addr, items)
                         : dynamixel().sync_write(l, ids, addr, items);
    }

private:
    using Feetech = feetech_protocol::FeetechProtocolHandler;
    bool feetech() const { return proto_ == Proto::Feetech; }
    // Every value other than V1 gets V2; callers check feetech() first, so Feetech never reaches
    // here.
    dynamixel_protocol::DynamixelProtocolHandler dynamixel() const {
        return dynamixel_protocol::DynamixelProtocolHandler(
            proto_ == Proto::V1 ? dynamixel_protocol::ProtocolVersion::V1
                                : dynamixel_protocol::ProtocolVersion::V2);
    }

    Proto proto_;
};

// A valid status packet of the framing, as device `id` sends it: under 2.0
// an extra FD follows every FF FF FD from the 0x55 byte on.
inline Bytes answer(Proto proto, std::uint8_t id, const Bytes& params, std::uint8_t error = 0) {
    Bytes f;
    if (proto == Proto::V2) {
        Bytes body{0x55, error};
        for (std::uint8_t b : params) {
            body.push_back(b);
            const std::size_t n = body.size();
            // Stuffing checks the last three body bytes after each push, so 0x55 and the error
            // byte count too: error 0 with params FF FF FD gives body 55 00 FF FF FD FD.
            if (n >= 3 && body[n - 3] == 0xFF && body[n - 2] == 0xFF && body[n - 1] == 0xFD)
                body.push_back(0xFD);
        }
        // Length counts the stuffed body plus the two CRC bytes, low byte first: no params give 2
        // + 2 = 4, sent as 04 00.
        const std::size_t length = body.size() + 2;
        f = {0xFF, 0xFF, 0xFD, 0x00, id, static_cast<std::uint8_t>(length),
             static_cast<std::uint8_t>(length >> 8)};
        f.insert(f.end(), body.begin(), body.end());
        // The CRC covers header and body and is appended low byte first.
        const std::uint16_t crc = bus::Crc16::of(f);
        f.push_back(static_cast<std::uint8_t>(crc));
        f.push_back(static_cast<std::uint8_t>(crc >> 8));
    } else {
        // Length counts the params plus the error and checksum bytes: two params give 4.
        f = {0xFF, 0xFF, id, static_cast<std::uint8_t>(params.size() + 2), error};
        for (std::uint8_t b : params) f.push_back(b);
        // The checksum covers the id through the last param and skips the two FF header bytes.
        f.push_back(bus::additive_checksum(ByteSpan(f).subspan(2)));
    }
    return f;
}

// The error variant a framing reports, in its own family.
inline bool is_comm_error(Proto proto, const OperationError& e, CommunicationErrorCode code) {
    if (proto == Proto::Feetech) {
        const auto* held = std::get_if<feetech_protocol::CommunicationErrorKind>(&e.value());
        // Feetech and Dynamixel errors are distinct alternatives, so a matching code from the
        // other family still gives false.
        return held != nullptr && held->code == code;
    }
    const auto* held = std::get_if<dynamixel_protocol::CommunicationErrorKind>(&e.value());
    return held != nullptr && held->code == code;
}

}  // namespace tarvik::testing
