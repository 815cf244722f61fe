// Arbitrary device answers through the status readers of the three framings.
// Whatever the bytes, a read ends in status packets or an error value, within
// the bytes the input holds.
//
// Input layout: byte 0 picks the framing (value % 3: 1.0, Feetech, 2.0) and
// the number of answers read (value / 3 % 4 + 1; one answer goes straight to
// the reader, more go through a group read); byte 1 is the first expected id,
// the following ids count up from it; the rest is what the bus delivers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bus/operations.hpp"

namespace {

using namespace tarvik;

// Serves the input once; a read the input cannot fill takes what is left and
// times out, like the port. Nothing is stale before a request.
class InputLink final : public Link {
public:
    explicit InputLink(ByteSpan input) : left_(input) {}

    std::size_t consumed = 0;

    Result<std::uint32_t> bytes_waiting() override { return std::uint32_t{0}; }

    Status read_exactly(std::span<std::uint8_t> buffer) override {
        const std::size_t n = buffer.size() < left_.size() ? buffer.size() : left_.size();
        if (n > 0) std::memcpy(buffer.data(), left_.data(), n);
        left_ = left_.subspan(n);
        consumed += n;
        if (n < buffer.size()) return SerialError::timed_out();
        return {};
    }

    Status write_all_bytes(ByteSpan) override { return {}; }
    void pause(std::chrono::nanoseconds) override {}

private:
    ByteSpan left_;
};

// A verified answer carries the id asked for, and its parameters lie inside
// what was read: every byte is touched so that a view past the packet shows.
void check(const bus::StatusPacket& packet, std::uint8_t id, std::size_t consumed) {
    if (packet.id() != id || packet.params().size() > consumed) __builtin_trap();
    volatile std::uint8_t sum = 0;
    for (std::uint8_t b : packet.params()) sum = static_cast<std::uint8_t>(sum + b);
}

template <class Format>
void read_answers(ByteSpan bus_bytes, std::uint8_t first_id, std::size_t count) {
    InputLink link(bus_bytes);
    if (count == 1) {
        auto answer = bus::read_status_packet<Format>(link, first_id);
        if (answer.ok()) check(answer.value(), first_id, link.consumed);
        return;
    }
    std::uint8_t ids[4];
    for (std::size_t i = 0; i < count; ++i) ids[i] = static_cast<std::uint8_t>(first_id + i);
    auto answers = bus::Operations<Format>::sync_read(link, ByteSpan(ids, count), 0, 2);
    if (!answers.ok()) return;
    if (answers.value().size() != count) __builtin_trap();
    for (std::size_t i = 0; i < count; ++i) check(answers.value()[i], ids[i], link.consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const ByteSpan bus_bytes(data + 2, size - 2);
    const std::size_t count = data[0] / 3 % 4 + 1;
    switch (data[0] % 3) {
        case 0: read_answers<bus::V1Format>(bus_bytes, data[1], count); break;
        case 1: read_answers<bus::FeetechFormat>(bus_bytes, data[1], count); break;
        default: read_answers<bus::V2Format>(bus_bytes, data[1], count); break;
    }
    return 0;
}
