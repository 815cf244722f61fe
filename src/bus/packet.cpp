#include "bus/packet.hpp"

#include <cstdio>
#include <string>

namespace tarvik::bus {
namespace {

// The one diagnostic line of a checksum mismatch.
void print_checksum_mismatch(std::uint8_t received, std::uint8_t computed, ByteSpan packet) {
    std::string line = "read crc: " + std::to_string(received) +
                       ", computed crc: " + std::to_string(computed) + " data: [";
    for (std::size_t i = 0; i < packet.size(); ++i) {
        if (i != 0) line += ", ";
        line += std::to_string(packet[i]);
    }
    line += "]\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

template <class Family>
Result<StatusPacket> read_one_byte_status(Link& link, std::uint8_t expected_id) {
    using Error = CommunicationError<Family>;
    std::array<std::uint8_t, 4> head{};
    TARVIK_TRY(link.read_exactly(head));
    if (head[0] != 0xFF || head[1] != 0xFF) return Error::parsing();
    link.request_answered();
    const std::size_t length = head[3];
    std::vector<std::uint8_t> raw(4 + length);
    std::copy(head.begin(), head.end(), raw.begin());
    TARVIK_TRY(link.read_exactly(std::span(raw).subspan(4)));
    if (raw.size() < 6) return Error::parsing();
    const std::uint8_t computed =
        additive_checksum(ByteSpan(raw).subspan(2, raw.size() - 3));
    if (computed != raw.back()) {
        print_checksum_mismatch(raw.back(), computed, raw);
        return Error::checksum();
    }
    if (raw[2] != expected_id) return Error::parsing();
    return StatusPacket(expected_id, std::move(raw), 5, length - 2);
}

// True when bytes[i - 2 .. i] are FF FF FD; i is at least 2.
bool header_ends_at(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    return bytes[i] == 0xFD && bytes[i - 1] == 0xFF && bytes[i - 2] == 0xFF;
}

}  // namespace

// FF FF FD runs never overlap, and an FD added after one neither ends nor
// starts another: the runs after stuffing are those before it. One scan
// counts the FDs to add; when there are some, the bytes move back to front,
// each up by the number of FDs still to add before it.
void V2Format::stuff(std::vector<std::uint8_t>& f) {
    const std::size_t first = kHead - 1;  // the instruction byte; the header does not count
    std::size_t added = 0;
    for (std::size_t i = first + 2; i < f.size(); ++i) added += header_ends_at(f, i);
    if (added == 0) return;
    std::size_t from = f.size();
    f.resize(from + added);
    std::size_t to = f.size();
    // Invariant: to - from is the number of FDs still to add, so the bytes
    // read (up to `from`) have not been overwritten yet.
    while (added > 0) {
        --from;
        if (from >= first + 2 && header_ends_at(f, from)) {
            f[--to] = 0xFD;
            --added;
        }
        f[--to] = f[from];
    }
}

std::size_t V2Format::unstuff(std::span<std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n;) {
        if (i + 3 < n && bytes[i] == 0xFF && bytes[i + 1] == 0xFF && bytes[i + 2] == 0xFD &&
            bytes[i + 3] == 0xFD) {
            bytes[kept++] = 0xFF;
            bytes[kept++] = 0xFF;
            bytes[kept++] = 0xFD;
            i += 4;  // the added FD is dropped
        } else {
            bytes[kept++] = bytes[i++];
        }
    }
    return kept;
}

template <>
Result<StatusPacket> read_status_packet<V1Format>(Link& link, std::uint8_t expected_id) {
    return read_one_byte_status<dynamixel_tag>(link, expected_id);
}

template <>
Result<StatusPacket> read_status_packet<FeetechFormat>(Link& link, std::uint8_t expected_id) {
    return read_one_byte_status<feetech_tag>(link, expected_id);
}

template <>
Result<StatusPacket> read_status_packet<V2Format>(Link& link, std::uint8_t expected_id) {
    using Error = dynamixel_protocol::CommunicationErrorKind;
    std::array<std::uint8_t, 7> head{};
    TARVIK_TRY(link.read_exactly(head));
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0xFD || head[3] != 0x00)
        return Error::parsing();
    link.request_answered();
    const std::size_t length = head[5] | (head[6] << 8);
    std::vector<std::uint8_t> raw(7 + length);
    std::copy(head.begin(), head.end(), raw.begin());
    TARVIK_TRY(link.read_exactly(std::span(raw).subspan(7)));
    if (raw.size() < 10) return Error::parsing();
    const std::size_t n = raw.size();
    const std::uint16_t received = static_cast<std::uint16_t>(raw[n - 2] | (raw[n - 1] << 8));
    if (Crc16::of(ByteSpan(raw).first(n - 2)) != received) return Error::checksum();
    if (raw[4] != expected_id) return Error::incorrect_id(raw[4], expected_id);
    if (raw[7] != 0x55) return Error::parsing();
    if (length < 4) return Error::parsing();
    // The checks above are made on the packet as received. Unstuffing (from
    // the instruction byte to the CRC) only ever drops the fourth byte of an
    // FF FF FD FD run, so the instruction and error bytes stay in place and
    // only the parameters shrink: the length as unstuffed is still at least 4.
    const std::size_t kept = V2Format::unstuff(std::span(raw).subspan(7, n - 9));
    return StatusPacket(expected_id, std::move(raw), 9, kept - 2);
}

}  // namespace tarvik::bus
