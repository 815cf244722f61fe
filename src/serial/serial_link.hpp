// The POSIX serial port a controller owns.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "serial/link.hpp"

namespace tarvik::serial {

// The longest wait of every read and write on the port.
struct Duration {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    friend bool operator==(const Duration&, const Duration&) = default;
};

// Asked when a wait on the port is about to start or was interrupted by a
// signal: true ends the wait at once with the `Interrupted` error.
using InterruptCheck = bool (*)();

// The bytes that the port behind `fd` reports still queued for its line, 0
// when it cannot tell.
using OutputQueueQuery = std::size_t (*)(int fd);

// The kernel's count (TIOCOUTQ): a UART reports its queue, a pseudo-terminal
// 0.
std::size_t kernel_output_queue(int fd);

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
    void request_answered() override;

    // Whoever owns the port decides which signals end a wait (none by default).
    void set_interrupt_check(InterruptCheck check) { interrupted_ = check; }
    // Where a write that waits for room learns what the port still has
    // queued (the kernel's count by default).
    void set_output_queue_query(OutputQueueQuery query) { output_queue_ = query; }

    const std::string& path() const { return path_; }
    Duration timeout() const { return timeout_; }
    std::uint32_t baudrate() const { return baudrate_; }
    int fd() const { return fd_; }

private:
    SerialLink(int fd, std::string path, std::uint32_t baudrate, Duration timeout, pid_t owner);

    // Counts `bytes` that the kernel took at `now` into the port's account.
    void queued(std::size_t bytes, timespec now);

    int fd_;
    std::string path_;
    std::uint32_t baudrate_;
    Duration timeout_;
    pid_t owner_;  // the process that opened the port and owns its exclusive mode
    InterruptCheck interrupted_ = nullptr;
    OutputQueueQuery output_queue_ = &kernel_output_queue;
    // The port's account of its output: when the line, carrying ten bits a
    // byte at the baud rate, will have carried everything written so far.
    // Zero when nothing is known to be on its way.
    timespec line_free_at_{};
};

}  // namespace tarvik::serial
