#include "serial/serial_link.hpp"

// termios2 (arbitrary baud rates) comes from the kernel headers, which clash
// with <termios.h>; this file uses the kernel interface only.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <limits>

namespace tarvik::serial {
namespace {

SerialError last_os_error() { return SerialError::os(errno); }

timespec to_timespec(Duration d) {
    timespec ts{};
    constexpr auto max_seconds = static_cast<std::uint64_t>(std::numeric_limits<time_t>::max());
    ts.tv_sec = static_cast<time_t>(d.seconds > max_seconds ? max_seconds : d.seconds);
    ts.tv_nsec = static_cast<long>(d.nanoseconds);
    return ts;
}

// Undo the claim of exclusive use, then close; for failed opens and for the
// destructor. Failures here are of no use to anybody and are ignored.
void release(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool same_flags(const termios2& a, const termios2& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

void make_raw(termios2& t) {
    t.c_cflag |= CREAD | CLOCAL;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

Status configure(int fd, std::uint32_t baudrate) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) return last_os_error();
    make_raw(t);
    if (::ioctl(fd, TCSETS2, &t) != 0) return last_os_error();
    termios2 back{};
    if (::ioctl(fd, TCGETS2, &back) != 0) return last_os_error();
    if (!same_flags(t, back)) return SerialError{SerialError::Kind::SettingsMismatch};

    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return last_os_error();

    // 8N1, no parity checks, no software or hardware flow control.
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD);
    t.c_cflag |= CS8 | BOTHER;
    t.c_iflag &= ~(INPCK | PARMRK | IXON | IXOFF | IXANY);
    t.c_iflag |= IGNPAR;
    t.c_ispeed = baudrate;
    t.c_ospeed = baudrate;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    if (::ioctl(fd, TCSETS2, &t) != 0) return last_os_error();
    return {};
}

}  // namespace

Result<SerialLink> SerialLink::open(const std::string& path, std::uint32_t baudrate,
                                    Duration timeout) {
    if (path.find('\0') != std::string::npos) return SerialError::os(EINVAL);
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return last_os_error();

    // Exclusive mode belongs to the terminal, not to this descriptor: a failed
    // open gives it up only when this open switched it on, so that the holder
    // whose lock refused us keeps its exclusive use.
    int already_exclusive = 0;
    bool switched_on = false;
    Status s = [&]() -> Status {
        if (::ioctl(fd, TIOCGEXCL, &already_exclusive) != 0) already_exclusive = 0;
        if (::ioctl(fd, TIOCEXCL) != 0) return last_os_error();
        switched_on = already_exclusive == 0;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return SerialError{SerialError::Kind::LockHeld};
            return last_os_error();
        }
        return configure(fd, baudrate);
    }();
    if (!s.ok()) {
        if (switched_on) {
            release(fd);
        } else {
            ::close(fd);
        }
        return std::move(s).error();
    }
    return SerialLink(fd, path, timeout);
}

SerialLink::SerialLink(int fd, std::string path, Duration timeout)
    : fd_(fd), path_(std::move(path)), timeout_(timeout) {}

SerialLink::SerialLink(SerialLink&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), timeout_(other.timeout_) {
    other.fd_ = -1;
}

SerialLink::~SerialLink() {
    if (fd_ >= 0) release(fd_);
}

Result<std::uint32_t> SerialLink::bytes_waiting() {
    int n = 0;
    if (::ioctl(fd_, TIOCINQ, &n) != 0) return last_os_error();
    return static_cast<std::uint32_t>(n);
}

Status SerialLink::wait_for(short events) {
    pollfd p{fd_, events, 0};
    const timespec ts = to_timespec(timeout_);
    for (;;) {
        int r = ::ppoll(&p, 1, &ts, nullptr);
        if (r > 0) return {};
        if (r == 0) return SerialError::timed_out();
        if (errno != EINTR) return last_os_error();
    }
}

Status SerialLink::read_exactly(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        TARVIK_TRY(wait_for(POLLIN));
        ssize_t n = ::read(fd_, buffer.data() + done, buffer.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            return SerialError{SerialError::Kind::Closed};
        } else if (errno != EINTR && errno != EAGAIN) {
            return last_os_error();
        }
    }
    return {};
}

Status SerialLink::write_all_bytes(ByteSpan bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        TARVIK_TRY(wait_for(POLLOUT));
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return last_os_error();
        }
    }
    return {};
}

void SerialLink::pause_5ms() {
    timespec ts{0, 5'000'000};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace tarvik::serial
