"""Simulated servo bus on a pseudo-terminal.

The module under test holds the interpreter lock while it talks to the serial
port, so the bus is served by a separate Python process that owns the pty
master.  The test process keeps a `SimBus` handle and drives the server with
synchronous request/response calls over a pair of pipes.  The server only
imports cheap builtin modules so that a bus starts in a few tens of ms.

    bus = SimBus("v2")            # "v1", "v2" or "feetech"
    bus.add_device(1)
    serial_open(bus.path)         # the pty slave is the serial port
    ...
    bus.requests(wait_for=1)      # frames the server received, as bytes
    bus.close()

Framings: "v1" and "feetech" share the FF FF id len instr params checksum
layout; "v2" is FF FF FD 00 id lenL lenH instr params crcL crcH with
CRC-16 (poly 0x8005, init 0, MSB first).  Like a real device, the v2 server
unstuffs the requests it receives and stuffs its answers (an FD added after
every FF FF FD from the instruction byte on); `requests()` gives the frames
as they came over the wire.
"""

import heapq
import marshal
import math
import os
import select
import struct
import sys
import time

PING, READ, WRITE, FACTORY_RESET, REBOOT = 0x01, 0x02, 0x03, 0x06, 0x08
SYNC_READ, SYNC_WRITE = 0x82, 0x83
BROADCAST = 0xFE
STATUS = 0x55  # v2 instruction byte of a status packet

FRAMINGS = ("v1", "v2", "feetech")
FAULTS = ("silent", "delay", "replace", "bad_checksum", "wrong_id", "params",
          "error_byte", "prefix", "split", "trickle")
RX_GAP = 0.1  # an unfinished frame is dropped after this long without input


# ---------------------------------------------------------------- framing

def _crc_table():
    table = []
    for i in range(256):
        crc = i << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8005 if crc & 0x8000 else crc << 1) & 0xFFFF
        table.append(crc)
    return table


_CRC_TABLE = _crc_table()


def crc16(data):
    """CRC-16 over `data` as used by v2 frames (check value 0xFEE8)."""
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFF) ^ _CRC_TABLE[((crc >> 8) ^ b) & 0xFF]
    return crc


def checksum(data):
    """v1/feetech checksum of the bytes from the id to the last parameter."""
    return ~sum(data) & 0xFF


def v1_frame(dev_id, instr_or_err, params=b""):
    body = bytes([dev_id, len(params) + 2, instr_or_err]) + bytes(params)
    return b"\xff\xff" + body + bytes([checksum(body)])


def v1_status(dev_id, params=b"", err=0):
    return v1_frame(dev_id, err, params)


V2_HEADER = b"\xff\xff\xfd"


def v2_stuff(data):
    """`data` (instruction byte and parameters) as a v2 frame carries it: an
    extra FD after every FF FF FD."""
    return bytes(data).replace(V2_HEADER, V2_HEADER + b"\xfd")


def v2_unstuff(data):
    """The stuffed `data` with the extra FDs dropped, or None when an FF FF FD
    in it lacks its FD (a real device would take it for a new header)."""
    first, *rest = bytes(data).split(V2_HEADER)
    if not all(part.startswith(b"\xfd") for part in rest):
        return None
    return first + b"".join(V2_HEADER + part[1:] for part in rest)


def v2_frame(dev_id, instr, params=b""):
    body = v2_stuff(bytes([instr]) + bytes(params))
    n = len(body) + 2
    frame = bytes([0xFF, 0xFF, 0xFD, 0x00, dev_id, n & 0xFF, n >> 8]) + body
    return frame + struct.pack("<H", crc16(frame))


def v2_status(dev_id, params=b"", err=0):
    return v2_frame(dev_id, STATUS, bytes([err]) + bytes(params))


def request_frame(framing, dev_id, instr, params=b""):
    return (v2_frame if framing == "v2" else v1_frame)(dev_id, instr, params)


def status_frame(framing, dev_id, params=b"", err=0):
    return (v2_status if framing == "v2" else v1_status)(dev_id, params, err)


# ---------------------------------------------------------------- control messages

def _send(fd, value):
    data = marshal.dumps(value)
    data = struct.pack("<I", len(data)) + data
    while data:
        data = data[os.write(fd, data):]


def _recv(fd):
    """One message from `fd`, or None at end of file."""
    want, data, head = 4, b"", None
    while True:
        chunk = os.read(fd, want - len(data))
        if not chunk:
            return None
        data += chunk
        if len(data) < want:
            continue
        if head is not None:
            return marshal.loads(data)
        head, want, data = data, struct.unpack("<I", data)[0], b""


# ---------------------------------------------------------------- server (child process)

class _Server:
    def __init__(self, framing, master, ctrl_in, ctrl_out, parent_pid):
        self.v2 = framing == "v2"
        self.framing = framing
        self.master, self.parent_pid = master, parent_pid
        self.ctrl, self.ctrl_out = ctrl_in, ctrl_out
        self.header = b"\xff\xff\xfd\x00" if self.v2 else b"\xff\xff"
        self.table_size = 1024 if self.v2 else 256
        self.devices = {}          # id -> bytearray control table
        self.rules = {}            # id or None (all devices) -> [persistent, once]
        self.frames = []           # every received frame, as bytes
        self.rx = bytearray()
        self.last_rx = 0.0
        self.out = bytearray()     # answers waiting for room in the pty
        self.timers = []           # heap of (due, seq, bytes) for delayed answers
        self.seq = 0
        self.stream = None         # [chunk, period, next_due]
        self.waiter = None         # (count, deadline) of a parked requests() call
        os.set_blocking(master, False)
        self.poll = select.poll()
        self.poll.register(master, select.POLLIN)
        self.poll.register(ctrl_in, select.POLLIN)

    # -- main loop
    def run(self):
        while True:
            events = dict(self.poll.poll(self._timeout_ms()))
            ev = events.get(self.master, 0)
            if ev & select.POLLIN:
                self._read_master()
            elif ev & select.POLLHUP:
                time.sleep(0.001)  # nobody holds the slave open; don't spin
            if ev & select.POLLOUT:
                self._flush()
            self._tick()
            if self.ctrl in events:
                self._read_master()  # a request already written goes first
                if not self._control():
                    return
            self._answer_waiter()
            if os.getppid() != self.parent_pid:
                return

    def _timeout_ms(self):
        now = time.monotonic()
        dues = [now + 1.0]
        if self.timers:
            dues.append(self.timers[0][0])
        if self.stream:
            dues.append(self.stream[2])
        if self.waiter:
            dues.append(self.waiter[1])
        if self.rx:
            dues.append(self.last_rx + RX_GAP)
        return max(0, math.ceil((min(dues) - now) * 1000))

    def _tick(self):
        now = time.monotonic()
        while self.timers and self.timers[0][0] <= now:
            self._write(heapq.heappop(self.timers)[2])
        if self.stream and self.stream[2] <= now:
            chunk, period, _ = self.stream
            if not self.out:  # drop chunks while the slave side is full
                self._write(chunk)
            self.stream[2] = now + period
        if self.rx and now - self.last_rx >= RX_GAP:
            self.rx.clear()

    # -- pty output
    def _write(self, data):
        self.out += data
        self._flush()

    def _flush(self):
        try:
            while self.out:
                del self.out[:os.write(self.master, self.out)]
        except (BlockingIOError, OSError):
            pass
        self.poll.modify(self.master, select.POLLIN | (select.POLLOUT if self.out else 0))

    # -- pty input
    def _read_master(self):
        while True:
            try:
                data = os.read(self.master, 4096)
            except (BlockingIOError, OSError):  # EIO while the slave is closed
                return
            if not data:
                return
            self.rx += data
            self.last_rx = time.monotonic()
            self._parse()

    def _parse(self):
        buf, hl = self.rx, len(self.header)
        while True:
            i = buf.find(self.header)
            if i < 0:
                del buf[:max(0, len(buf) - hl + 1)]  # keep a possible partial header
                return
            del buf[:i]
            if self.v2:
                if len(buf) < 7:
                    return
                size = buf[5] | buf[6] << 8
                total = 7 + size
                ok = size >= 3
            else:
                if len(buf) < 4:
                    return
                size = buf[3]
                total = 4 + size
                ok = buf[2] != 0xFF and size >= 2
            if not ok:
                del buf[:1]
                continue
            if len(buf) < total:
                return
            frame = bytes(buf[:total])
            del buf[:total]
            self.frames.append(frame)
            if self._valid(frame):
                self._handle(frame)

    def _valid(self, frame):
        if self.v2:
            return crc16(frame[:-2]) == frame[-2] | frame[-1] << 8
        return checksum(frame[2:-1]) == frame[-1]

    # -- instructions
    def _handle(self, frame):
        if self.v2:
            body = v2_unstuff(frame[7:-2])
            if body is None:
                return
            dev, instr, p = frame[4], body[0], body[1:]
        else:
            dev, instr, p = frame[2], frame[4], frame[5:-1]
        w = 2 if self.v2 else 1
        if len(p) < {READ: 2 * w, WRITE: w, SYNC_READ: 2 * w, SYNC_WRITE: 2 * w}.get(instr, 0):
            return
        num = lambda k: int.from_bytes(p[k:k + w], "little")
        devs = self.devices
        answers = []
        if instr in (PING, REBOOT, FACTORY_RESET):
            if dev in devs:
                answers = [(dev, b"")]
            elif dev == BROADCAST and instr == PING:  # the one request all devices answer
                answers = [(i, b"") for i in sorted(devs)]
        elif instr == READ and dev in devs:
            answers = [(dev, self._read(dev, num(0), num(w)))]
        elif instr == WRITE and (dev in devs or dev == BROADCAST):
            for i in (devs if dev == BROADCAST else [dev]):
                self._store(i, num(0), p[w:])
            if dev != BROADCAST:
                answers = [(dev, b"")]
        elif instr == SYNC_READ and dev == BROADCAST:
            addr, n = num(0), num(w)
            answers = [(i, self._read(i, addr, n)) for i in p[2 * w:] if i in devs]
        elif instr == SYNC_WRITE and dev == BROADCAST:
            addr, n = num(0), num(w)
            for k in range(2 * w, len(p) - n, n + 1):
                if p[k] in devs:
                    self._store(p[k], addr, p[k + 1:k + 1 + n])
        now = due = time.monotonic()
        for i, params in answers:
            reply = self._status(i, params)
            if reply is None:
                continue
            data, delay, gap = reply
            due = max(due, now + delay)  # devices answer one after the other
            if gap:  # one byte at a time, `gap` seconds apart
                for k in range(len(data)):
                    self._later(due + k * gap, data[k:k + 1])
                due += len(data) * gap
            elif due <= now:
                self._write(data)
            else:
                self._later(due, data)

    def _later(self, due, data):
        self.seq += 1
        heapq.heappush(self.timers, (due, self.seq, data))

    def _read(self, dev, addr, n):
        mem = self.devices[dev]
        return bytes(mem[addr:addr + n]).ljust(n, b"\0")

    def _store(self, dev, addr, data):
        mem = self.devices[dev]
        data = bytes(data[:max(0, len(mem) - addr)])
        mem[addr:addr + len(data)] = data

    def _status(self, dev, params):
        f = {}
        for key in (None, dev):
            rule = self.rules.get(key)
            if rule:
                f.update(rule[0])
                f.update(rule[1])
                rule[1].clear()  # one-shot faults apply to this answer only
        if f.get("silent"):
            return None
        if "replace" in f:
            data = f["replace"]
        else:
            data = status_frame(self.framing, f.get("wrong_id", dev),
                                f.get("params", params), f.get("error_byte", 0))
            if f.get("bad_checksum"):
                k = 2 if self.v2 else 1
                data = data[:-k] + bytes(b ^ 0xFF for b in data[-k:])
        if "split" in f:
            data = data[:f["split"]]
        return f.get("prefix", b"") + data, f.get("delay", 0), f.get("trickle", 0)

    # -- control channel
    def _control(self):
        msg = _recv(self.ctrl)
        if msg is None:  # the test process is gone
            return False
        op, args = msg
        if op == "close":
            self._reply(True, None)
            return False
        try:
            result = getattr(self, "op_" + op)(*args)
        except Exception as e:  # raised again in the test process
            self._reply(False, f"{type(e).__name__}: {e}")
            return True
        if op != "requests" or self.waiter is None:
            self._reply(True, result)
        return True

    def _reply(self, ok, value):
        _send(self.ctrl_out, (ok, value))

    def _answer_waiter(self):
        if self.waiter and (len(self.frames) >= self.waiter[0]
                            or time.monotonic() >= self.waiter[1]):
            self.waiter = None
            self._reply(True, list(self.frames))

    def op_hello(self):
        return os.getpid()

    def op_add_device(self, dev, memory):
        mem = bytearray(max(self.table_size, len(memory or b"")))
        mem[:len(memory or b"")] = memory or b""
        self.devices[dev] = mem

    def op_reset(self, devices):
        """Back to a fresh bus holding `devices`: zeroed tables, no faults,
        no requests, nothing on its way out."""
        self.devices = {dev: bytearray(self.table_size) for dev in devices}
        self.rules.clear()
        self.frames.clear()
        self.rx.clear()
        self.out.clear()
        self.poll.modify(self.master, select.POLLIN)
        self.timers.clear()
        self.stream = None

    def op_remove_device(self, dev):
        self.devices.pop(dev, None)

    def op_memory(self, dev, addr, n):
        return bytes(self.devices[dev][addr:addr + n])

    def op_set_memory(self, dev, addr, data):
        mem = self.devices[dev]
        if addr + len(data) > len(mem):
            raise IndexError(f"{addr}+{len(data)} is past the {len(mem)}-byte table")
        mem[addr:addr + len(data)] = data

    def op_requests(self, wait_for, timeout):
        if wait_for is not None and len(self.frames) < wait_for:
            self.waiter = (wait_for, time.monotonic() + timeout)
            return None
        return list(self.frames)

    def op_clear(self):
        self.frames.clear()

    def op_inject(self, data):
        self._write(data)

    def op_stream(self, on, chunk, period):
        self.stream = [chunk, period, time.monotonic()] if on else None

    def op_misbehave(self, dev, once, faults):
        rule = self.rules.setdefault(dev, [{}, {}])
        rule[1 if once else 0].update(faults)

    def op_behave(self, dev):
        if dev is None:
            self.rules.clear()
        else:
            self.rules.pop(dev, None)


# ---------------------------------------------------------------- test-side handle

class SimBus:
    """Handle to a simulated bus served by a child process on a pty."""

    def __init__(self, framing="v2"):
        import subprocess
        import tty

        if framing not in FRAMINGS:
            raise ValueError(f"framing must be one of {FRAMINGS}, not {framing!r}")
        self.framing = framing
        master, self._slave = os.openpty()
        tty.setraw(self._slave)  # no echo or translation before the port is configured
        self.path = os.ttyname(self._slave)
        to_child, self._to_child = os.pipe()
        self._from_child, from_child = os.pipe()
        child_fds = (master, to_child, from_child)
        try:
            self._proc = subprocess.Popen(
                [sys.executable, "-I", "-S", os.path.abspath(__file__), framing,
                 *map(str, child_fds), str(os.getpid())],
                pass_fds=child_fds, stdin=subprocess.DEVNULL)
        except BaseException:
            for fd in (self._slave, self._to_child, self._from_child):
                os.close(fd)
            raise
        finally:
            for fd in child_fds:
                os.close(fd)
        self._open = True
        try:
            self.pid = self._call("hello")
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _call(self, op, *args):
        _send(self._to_child, (op, args))
        reply = _recv(self._from_child)
        if reply is None:
            raise ConnectionError("simulated bus process is gone")
        ok, value = reply
        if not ok:
            raise RuntimeError(value)
        return value

    # devices and their control tables
    def add_device(self, dev_id, memory=None):
        self._call("add_device", dev_id, None if memory is None else bytes(memory))

    def remove_device(self, dev_id):
        self._call("remove_device", dev_id)

    def reset(self, devices=()):
        """Start afresh with `devices` only: zeroed tables, no faults, an
        empty request log and no answer still on its way. What the server
        already sent stays on the line."""
        self._call("reset", list(devices))

    def memory(self, dev_id, addr, length):
        return self._call("memory", dev_id, addr, length)

    def set_memory(self, dev_id, addr, data):
        self._call("set_memory", dev_id, addr, bytes(data))

    # what arrived from the module under test
    def requests(self, wait_for=None, timeout=1.0):
        return self._call("requests", wait_for, timeout)

    def clear(self):
        self._call("clear")

    # raw output towards the slave
    def inject(self, data):
        self._call("inject", bytes(data))

    def stream(self, on=True, chunk=b"\x00", period=0.001):
        self._call("stream", on, bytes(chunk), period)

    # faults
    def misbehave(self, dev_id=None, *, once=False, silent=False, delay=None,
                  replace=None, bad_checksum=False, wrong_id=None, params=None,
                  error_byte=None, prefix=None, split=None, trickle=None):
        """Make `dev_id` (every device when None) answer wrongly.

        silent: no answer.  delay: answer after that many seconds.  replace: send
        these raw bytes instead.  bad_checksum: flip the checksum/CRC bytes.
        wrong_id: answer as that id.  params: these parameter bytes instead of
        the memory read.  error_byte: status error byte.  prefix: bytes sent
        before the answer.  split: send only the first N bytes of the answer.
        trickle: send the answer one byte at a time, that many seconds apart.

        With once=True the faults apply to the next answer only (for dev_id=None:
        the next answer of any device), otherwise until `behave()`.  Faults
        combine; a per-device fault overrides the same all-devices one.
        """
        given = dict(silent=silent, delay=delay, replace=replace,
                     bad_checksum=bad_checksum, wrong_id=wrong_id, params=params,
                     error_byte=error_byte, prefix=prefix, split=split, trickle=trickle)
        faults = {k: bytes(v) if isinstance(v, (bytearray, memoryview)) else v
                  for k, v in given.items() if v is not None and v is not False}
        self._call("misbehave", dev_id, once, faults)

    def behave(self, dev_id=None):
        """Drop the faults of `dev_id`, or every fault when None."""
        self._call("behave", dev_id)

    # expected bytes in this bus's framing
    def frame(self, dev_id, instr, params=b""):
        return request_frame(self.framing, dev_id, instr, params)

    def status(self, dev_id, params=b"", err=0):
        return status_frame(self.framing, dev_id, params, err)

    def close(self):
        if not self._open:
            return
        self._open = False
        try:
            self._call("close")
        except OSError:
            pass
        try:
            self._proc.wait(2)
        except Exception:
            self._proc.kill()
            self._proc.wait()
        for fd in (self._to_child, self._from_child, self._slave):
            os.close(fd)


if __name__ == "__main__":
    _Server(sys.argv[1], *map(int, sys.argv[2:6])).run()
    os._exit(0)
