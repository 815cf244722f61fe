"""The serial port under signals, on lines that stall or drain slowly, and
after a fork.

A call that hangs holds the interpreter lock, so nothing in the calling
process can end it: the cases that would hang on a fault run in a child
interpreter with a time limit.
"""

import fcntl
import hashlib
import json
import os
import struct
import subprocess
import sys
import termios
import textwrap
import time

import pytest
import tarvik
from conftest import TIMEOUT
from simbus import BROADCAST, SYNC_WRITE, v2_frame

TIOCGEXCL = 0x80045440  # _IOR('T', 0x40, int): is the terminal in exclusive mode

# One call on a pseudo-terminal whose other side neither answers nor reads,
# port timeout 50 ms, optionally under a 200 Hz interval timer with a Python
# handler (so every wait is interrupted several times). The call is repeated
# until it fails, a write needing a few calls to fill the line's buffers.
STALLED_LINE = """
    import json, os, signal, sys, time
    import tarvik

    operation, signals = sys.argv[1], sys.argv[2] == "1"
    master, slave = os.openpty()
    ctrl = tarvik.Xl320PyController(os.ttyname(slave), 1_000_000, 0.05)
    fired = 0

    def count(signum, frame):
        global fired
        fired += 1

    if signals:
        signal.signal(signal.SIGALRM, count)
        signal.setitimer(signal.ITIMER_REAL, 0.005, 0.005)
    call = {
        "read": lambda: ctrl.read_present_position(1),
        "write": lambda: ctrl.write_raw_data(1, 0, [0x55] * 65000),
    }[operation]
    outcome = {"error": None}
    for attempt in range(20):
        start = time.monotonic()
        try:
            call()
        except RuntimeError as e:
            outcome = {"error": str(e), "seconds": time.monotonic() - start,
                       "attempt": attempt}
            break
    signal.setitimer(signal.ITIMER_REAL, 0)
    outcome["fired"] = fired
    print(json.dumps(outcome))
"""


@pytest.mark.parametrize("signals", [False, True], ids=["in_peace", "under_signals"])
@pytest.mark.parametrize("operation, error", [
    ("read", "Operation timed out"),   # a silent device
    ("write", "Timeout error"),        # a line that takes nothing more
])
def test_a_stalled_line_fails_within_the_timeout(operation, error, signals):
    done = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(STALLED_LINE), operation, str(int(signals))],
        capture_output=True, text=True, timeout=5)
    assert done.returncode == 0, done.stderr
    outcome = json.loads(done.stdout)
    assert outcome["error"] == error
    assert 0.045 <= outcome["seconds"] < 0.5
    # The handler ran once the call had returned.
    assert (outcome["fired"] > 0) == signals


# Reads the master side in small chunks with short pauses, each far below
# the port timeout, and reports how much it read and its digest.
SLOW_READER = """
    import hashlib, os, sys, time

    fd, want = int(sys.argv[1]), int(sys.argv[2])
    digest, count = hashlib.sha256(), 0
    while count < want:
        chunk = os.read(fd, 512)
        digest.update(chunk)
        count += len(chunk)
        time.sleep(0.002)
    print(count, digest.hexdigest())
"""


def test_a_slowly_draining_line_takes_large_writes():
    master, slave = os.openpty()
    try:
        ctrl = tarvik.Xl320PyController(os.ttyname(slave), 1_000_000, TIMEOUT)
        payloads = [bytes([k]) * 65000 for k in (1, 2, 3)]
        frames = b"".join(v2_frame(BROADCAST, SYNC_WRITE, struct.pack("<HHB", 0, len(p), 1) + p)
                          for p in payloads)
        reader = subprocess.Popen(
            [sys.executable, "-c", textwrap.dedent(SLOW_READER), str(master), str(len(frames))],
            pass_fds=[master], stdout=subprocess.PIPE, text=True)
        try:
            start = time.monotonic()
            for payload in payloads:
                ctrl.sync_write_raw_data([1], 0, [payload])  # reads no answer
            elapsed = time.monotonic() - start
            out, _ = reader.communicate(timeout=10)
        finally:
            reader.kill()
            reader.wait()
    finally:
        os.close(master)
        os.close(slave)
    # Far more than the line buffers: the writes had to wait for the reader.
    assert elapsed > 0.1
    assert out.split() == [str(len(frames)), hashlib.sha256(frames).hexdigest()]


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))


# The suite's watchdog (conftest.py) is a thread of its own: the child, which
# only frees its copy and leaves, takes none of its locks.
@pytest.mark.filterwarnings("ignore:This process .* is multi-threaded:DeprecationWarning")
def test_a_forked_child_leaves_the_exclusive_mode_alone(v2bus):
    ctrl = tarvik.Xl320PyController(v2bus.path, 1_000_000, TIMEOUT)
    pid = os.fork()
    if pid == 0:  # the child frees its copy and leaves without any teardown
        code = 1
        try:
            before = open_descriptors()
            del ctrl
            code = 0 if open_descriptors() == before - 1 else 2
        finally:
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0
    # Privileged processes get past exclusive mode on open; others are refused.
    try:
        fd = os.open(v2bus.path, os.O_RDWR | os.O_NOCTTY)
    except OSError:
        pass
    else:
        try:
            exclusive = fcntl.ioctl(fd, TIOCGEXCL, struct.pack("i", 0))
        finally:
            os.close(fd)
        assert struct.unpack("i", exclusive)[0] == 1
    assert ctrl.ping(1) is True


# What another program may leave on a line: two stop bits, parity checking,
# hardware and software flow control, and the cooked mode of a terminal. A
# pseudo-terminal keeps these flags (not a character size or parity
# generation of its own: it is always 8 bits without parity).
LEFT_BEHIND = {"c": termios.CSTOPB | termios.CRTSCTS,
               "i": termios.IXON | termios.IXOFF | termios.IXANY | termios.INPCK | termios.ICRNL,
               "o": termios.OPOST,
               "l": termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN}


def test_opening_leaves_the_port_8n1_and_raw(v2bus):
    fd = os.open(v2bus.path, os.O_RDWR | os.O_NOCTTY)
    try:
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
        termios.tcsetattr(fd, termios.TCSANOW, [
            iflag | LEFT_BEHIND["i"], oflag | LEFT_BEHIND["o"],
            cflag & ~termios.CSIZE | termios.CS7 | termios.PARENB | LEFT_BEHIND["c"],
            lflag | LEFT_BEHIND["l"], ispeed, ospeed, cc])
        iflag, oflag, cflag, lflag, *_ = termios.tcgetattr(fd)
        assert (cflag & LEFT_BEHIND["c"], iflag & LEFT_BEHIND["i"], oflag & LEFT_BEHIND["o"],
                lflag & LEFT_BEHIND["l"]) == (LEFT_BEHIND["c"], LEFT_BEHIND["i"], LEFT_BEHIND["o"],
                                              LEFT_BEHIND["l"])

        ctrl = tarvik.Xl320PyController(v2bus.path, 1_000_000, TIMEOUT)
        iflag, oflag, cflag, lflag, _ispeed, _ospeed, cc = termios.tcgetattr(fd)
        assert cflag & (termios.CSTOPB | termios.CRTSCTS | termios.PARENB) == 0
        assert cflag & termios.CSIZE == termios.CS8
        assert iflag & (termios.IXON | termios.IXOFF | termios.IXANY | termios.INPCK | termios.ICRNL) == 0
        assert oflag & termios.OPOST == 0
        assert lflag & (termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN) == 0
        assert (cc[termios.VMIN], cc[termios.VTIME]) == (1, 0)
        assert ctrl.ping(1) is True
    finally:
        os.close(fd)
