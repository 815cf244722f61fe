// The POSIX serial port a controller owns.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "serial/link.hpp"

namespace tarvik::serial {

// The longest wait of every read and write on the port.
struct Duration {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    friend bool operator==(const Duration&, const Duration&) = default;
};

class SerialLink final : public Link {
public:
    // Opens `path` for exclusive use: raw 8N1, no flow control, `baudrate` as
    // an arbitrary rate in both directions.
    static Result<SerialLink> open(const std::string& path, std::uint32_t baudrate,
                                   Duration timeout);

    SerialLink(SerialLink&& other) noexcept;
    SerialLink& operator=(SerialLink&&) = delete;
    SerialLink(const SerialLink&) = delete;
    ~SerialLink() override;

    Result<std::uint32_t> bytes_waiting() override;
    Status read_exactly(std::span<std::uint8_t> buffer) override;
    Status write_all_bytes(ByteSpan bytes) override;
    void pause(std::chrono::nanoseconds length) override;

    const std::string& path() const { return path_; }
    Duration timeout() const { return timeout_; }
    int fd() const { return fd_; }

private:
    SerialLink(int fd, std::string path, Duration timeout, pid_t owner);

    int fd_;
    std::string path_;
    Duration timeout_;
    pid_t owner_;  // the process that opened the port and owns its exclusive mode
};

}  // namespace tarvik::serial
