// Instruction and status packets of the three framings: Dynamixel 1.0 and
// Feetech (one-byte length, additive checksum, identical on the wire) and
// Dynamixel 2.0 (two-byte length, CRC-16).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/error.hpp"
#include "serial/link.hpp"

namespace tarvik::bus {

enum class Instruction : std::uint8_t {
    Ping = 0x01,
    Read = 0x02,
    Write = 0x03,
    FactoryReset = 0x06,
    Reboot = 0x08,
    SyncRead = 0x82,
    SyncWrite = 0x83,
};

inline constexpr std::uint8_t kBroadcastId = 0xFE;

// CRC-16, polynomial 0x8005, initial value 0, not reflected, no final XOR.
struct Crc16 {
    static constexpr std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t c = static_cast<std::uint16_t>(i << 8);
            for (int b = 0; b < 8; ++b)
                c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ 0x8005 : c << 1);
            t[i] = c;
        }
        return t;
    }();

    static constexpr std::uint16_t of(ByteSpan bytes) {
        std::uint16_t crc = 0;
        for (std::uint8_t b : bytes)
            crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ b) & 0xFF]);
        return crc;
    }
};

// NOT of the byte sum of id, length, instruction (or error) and parameters.
constexpr std::uint8_t additive_checksum(ByteSpan bytes_after_header) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes_after_header) sum += b;
    return static_cast<std::uint8_t>(~sum);
}

// FF FF id len instr params... checksum
template <class Family>
struct OneByteFormat {
    using ErrorKind = CommunicationError<Family>;
    static constexpr std::size_t kHead = 5;
    static constexpr std::size_t kTrailer = 1;
    static constexpr std::size_t kMaxParams = 253;
    static constexpr std::size_t kStatusHead = 4;     // FF FF id len
    static constexpr bool kWideFields = false;        // addresses and lengths take one byte
    static constexpr bool kFactoryResetOption = false;

    static void write_head(std::uint8_t* f, std::uint8_t id, Instruction ins) {
        f[0] = 0xFF;
        f[1] = 0xFF;
        f[2] = id;
        f[4] = static_cast<std::uint8_t>(ins);
    }
    static void stuff(std::vector<std::uint8_t>&) {}  // these framings send bytes as they are
    static void finish(std::vector<std::uint8_t>& f) {
        f[3] = static_cast<std::uint8_t>(f.size() - kHead + 2);
        f.push_back(additive_checksum(ByteSpan(f).subspan(2)));
    }
};

// FF FF FD 00 id lenL lenH instr params... crcL crcH
//
// From the instruction byte on, the bytes are stuffed so that a device never
// meets a header inside a packet: an extra FD follows every FF FF FD. The
// length field counts the packet as sent and the CRC covers the stuffed bytes.
struct V2Format {
    using ErrorKind = dynamixel_protocol::CommunicationErrorKind;
    static constexpr std::size_t kHead = 8;
    static constexpr std::size_t kTrailer = 2;
    static constexpr std::size_t kMaxParams = 65532;
    static constexpr std::size_t kStatusHead = 7;     // FF FF FD 00 id lenL lenH
    static constexpr bool kWideFields = true;         // addresses and lengths take two bytes
    static constexpr bool kFactoryResetOption = true;

    static void write_head(std::uint8_t* f, std::uint8_t id, Instruction ins) {
        f[0] = 0xFF;
        f[1] = 0xFF;
        f[2] = 0xFD;
        f[3] = 0x00;
        f[4] = id;
        f[7] = static_cast<std::uint8_t>(ins);
    }
    // The frame's bytes from the instruction on (the end of the frame) are
    // stuffed in place; nothing moves when they hold no FF FF FD.
    static void stuff(std::vector<std::uint8_t>& f);
    // Undoes the stuffing of `bytes` (the instruction byte onwards) in place:
    // each FF FF FD FD becomes FF FF FD. Gives the unstuffed length.
    static std::size_t unstuff(std::span<std::uint8_t> bytes);

    static void finish(std::vector<std::uint8_t>& f) {
        const std::size_t length = f.size() - kHead + 3;
        f[5] = static_cast<std::uint8_t>(length);
        f[6] = static_cast<std::uint8_t>(length >> 8);
        const std::uint16_t crc = Crc16::of(f);
        f.push_back(static_cast<std::uint8_t>(crc));
        f.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
};

using V1Format = OneByteFormat<dynamixel_tag>;
using FeetechFormat = OneByteFormat<feetech_tag>;

// An outgoing packet, built in place in its frame buffer: one allocation, no
// copy between the parameters and the bytes written.
template <class Format>
class InstructionPacket {
public:
    InstructionPacket(std::uint8_t id, Instruction instruction, std::size_t param_capacity = 0) {
        frame_.reserve(Format::kHead + param_capacity + Format::kTrailer);
        frame_.resize(Format::kHead);
        Format::write_head(frame_.data(), id, instruction);
    }

    void push(std::uint8_t b) { frame_.push_back(b); }
    void append(ByteSpan bytes) { frame_.insert(frame_.end(), bytes.begin(), bytes.end()); }
    // An address or a length: one byte, or two little-endian bytes under 2.0.
    void push_field(std::uint16_t v) {
        push(static_cast<std::uint8_t>(v));
        if constexpr (Format::kWideFields) push(static_cast<std::uint8_t>(v >> 8));
    }

    // The parameter bytes as they go on the wire (stuffed, once sealed).
    std::size_t param_count() const { return frame_.size() - Format::kHead; }

    // Call once, after the last parameter: stuffs the bytes where the format
    // asks for it, then completes the length field and the checksum. False,
    // with the packet left unfinished, when the packet as sent is longer than
    // its length field can describe; such a packet must not be sent.
    bool seal() {
        Format::stuff(frame_);
        if (param_count() > Format::kMaxParams) return false;
        Format::finish(frame_);
        return true;
    }

    // The sealed frame.
    ByteSpan to_bytes() const { return frame_; }

private:
    std::vector<std::uint8_t> frame_;
};

// A verified answer: the whole packet as read, of which `params` is a view.
class StatusPacket {
public:
    StatusPacket(std::uint8_t id, std::vector<std::uint8_t> raw, std::size_t offset,
                 std::size_t count)
        : id_(id), raw_(std::move(raw)), offset_(offset), count_(count) {}

    std::uint8_t id() const { return id_; }
    ByteSpan params() const { return ByteSpan(raw_).subspan(offset_, count_); }

private:
    std::uint8_t id_;
    std::vector<std::uint8_t> raw_;
    std::size_t offset_;
    std::size_t count_;
};

// Reads exactly one status packet of the format from the link and verifies it.
template <class Format>
Result<StatusPacket> read_status_packet(Link& link, std::uint8_t expected_id);

}  // namespace tarvik::bus
