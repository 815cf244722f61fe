// An in-memory Link for the unit tests: serves scripted input, records every
// call in order and can be told to fail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "serial/link.hpp"

namespace tarvik::testing {

using Bytes = std::vector<std::uint8_t>;

// "FF FF 01 02 01 FB" -> the bytes; blanks separate, case does not matter.
inline Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

inline std::string hex(ByteSpan bytes) {
    std::string out;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", b);
        out += buf;
    }
    return out;
}

class FakeLink final : public Link {
public:
    // Bytes that the device side has sent and that are not read yet.
    std::deque<std::uint8_t> input;
    // What successive bytes_waiting calls answer; once used up, the calls
    // answer the size of `input`.
    std::deque<std::uint32_t> waiting_script;
    // Bytes that arrive during each successive pause (none once used up).
    std::deque<std::size_t> arrivals_per_pause;
    std::optional<SerialError> waiting_error;
    std::optional<SerialError> write_error;
    // Ends every read that finds no input, in place of the timeout.
    std::optional<SerialError> read_error;

    // Every call, in order: "waiting", "read <n>", "write <hex>", "pause".
    std::vector<std::string> calls;
    // Every byte written successfully.
    Bytes written;

    void feed(ByteSpan bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
    void feed(const std::string& hex_text) { feed(hex(hex_text)); }

    Result<std::uint32_t> bytes_waiting() override {
        calls.push_back("waiting");
        if (waiting_error) return *waiting_error;
        if (!waiting_script.empty()) {
            const std::uint32_t n = waiting_script.front();
            waiting_script.pop_front();
            return n;
        }
        return static_cast<std::uint32_t>(input.size());
    }

    // Like the port: what is there is consumed, and a buffer that cannot be
    // filled ends in the timeout error.
    Status read_exactly(std::span<std::uint8_t> buffer) override {
        calls.push_back("read " + std::to_string(buffer.size()));
        for (std::uint8_t& b : buffer) {
            if (input.empty()) return read_error.value_or(SerialError::timed_out());
            b = input.front();
            input.pop_front();
        }
        return {};
    }

    Status write_all_bytes(ByteSpan bytes) override {
        calls.push_back("write " + hex(bytes));
        if (write_error) return *write_error;
        written.insert(written.end(), bytes.begin(), bytes.end());
        return {};
    }

    void pause(std::chrono::nanoseconds) override {
        calls.push_back("pause");
        if (!arrivals_per_pause.empty()) {
            input.insert(input.end(), arrivals_per_pause.front(), 0xAA);
            arrivals_per_pause.pop_front();
        }
    }

    // The bytes of the one write the link saw ("" when there was none).
    std::string written_hex() const { return hex(written); }
};

}  // namespace tarvik::testing
