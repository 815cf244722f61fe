"""Helpers shared by the controller tests.

The method set and docstrings a register table yields, a controller on a
simulated bus, comparisons that also look at types, and the bytes of
register values and group-write frames.
"""

import json
import math
import os
import struct
import subprocess
import sys
import textwrap

import pytest

from conftest import TIMEOUT
from simbus import PING, v2_unstuff

H = bytes.fromhex  # H("FF FF 01") == b"\xff\xff\x01"
OUT_OF_RANGE = "out of range integral type conversion attempted"

# Width and value range of the integer register types.
WIDTH = {"u8": 1, "u16": 2, "i16": 2, "u32": 4, "i32": 4}
RANGE = {"u8": (0, 255), "u16": (0, 65535), "i16": (-32768, 32767),
         "u32": (0, 2**32 - 1), "i32": (-2**31, 2**31 - 1)}


# ================================================================ the method set of a class

# The seven methods of every controller class, with their text signatures.
FIXED = {
    "ping": "($self, id)",
    "reboot": "($self, id)",
    "factory_reset": "($self, id, conserve_id_only=True, conserve_id_and_baudrate=True)",
    "read_raw_data": "($self, id, addr, length)",
    "write_raw_data": "($self, id, addr, data)",
    "sync_read_raw_data": "($self, ids, addr, length)",
    "sync_write_raw_data": "($self, ids, addr, data)",
}

# The families of a register: name prefix, text signature, docstring verb.
FAMILIES = [("read_", "($self, id)", "Read"), ("write_", "($self, id, value)", "Write"),
            ("sync_read_", "($self, ids)", "Sync read"),
            ("sync_write_", "($self, ids, values)", "Sync write")]


def methods_of(registers):
    """Every method of a class made from `registers` -> (text signature,
    docstring line or None), the fixed methods included.

    `registers` yields (name, raw type, access, converted) rows, access being
    "R", "W" or "RW". Writes always name the raw type in their docstring,
    reads only for a converted register; a converted register also has raw
    twins (read_raw_<name> and so on), documented as well.
    """
    methods = {name: (sig, None) for name, sig in FIXED.items()}
    for name, typ, access, converted in registers:
        for prefix, sig, verb in FAMILIES:
            if ("R" if "read" in prefix else "W") not in access:
                continue  # a read of a write-only register, or the reverse
            described = converted or "write" in prefix
            line = f"{verb} register *$name* (addr: $addr, type: {typ})"
            methods[prefix + name] = (sig, line if described else None)
            if converted:
                twin = prefix.replace("read_", "read_raw_").replace("write_", "write_raw_")
                methods[twin + name] = (
                    sig, f"{verb} raw register *$name* (addr: $addr, type: {typ})")
    return methods


def public_names(cls):
    """The names of `cls` that do not start with an underscore."""
    return {n for n in dir(cls) if not n.startswith("_")}


def assert_signatures_and_docs(cls, methods):
    """Each method of `methods` (name -> (text signature, docstring)) has
    that text signature and docstring on `cls`."""
    for name, (sig, line) in methods.items():
        method = getattr(cls, name)
        assert method.__text_signature__ == sig, name
        assert method.__doc__ == line, name


def doc_type_words(methods):
    """The type words that the description lines of `methods` name."""
    return {line[line.rindex(" ") + 1:-1] for _sig, line in methods.values() if line is not None}


# ================================================================ controllers on a simulated bus

def bus_with_ids(simbus, framing, devices, id_addr):
    """A simulated bus (from the `simbus` fixture) with `devices`, each one
    holding its own id in its byte at `id_addr`."""
    bus = simbus(framing, devices=devices)
    for dev in devices:
        bus.set_memory(dev, id_addr, [dev])
    return bus


def open_controller(cls, bus, timeout=TIMEOUT):
    """A `cls` controller on the simulated `bus`, at 1 Mbaud."""
    return cls(bus.path, 1_000_000, timeout)


def read_stored(ctrl, bus, register, addr, data, dev=1):
    """The value `read_<register>` gives once `data` is stored at `addr` of
    `dev`; the bus's request log is cleared afterwards."""
    bus.set_memory(dev, addr, data)
    [value] = getattr(ctrl, "read_" + register)(dev)
    bus.clear()
    return value


def call(ctrl, method, *args, **kwargs):
    """`ctrl.<method>(*args, **kwargs)`."""
    return getattr(ctrl, method)(*args, **kwargs)


def call_id(value):
    """Test id of a (method, *args) call: the method's name; other
    parameters keep pytest's own id."""
    return value[0] if isinstance(value, tuple) else None


def call_or_length_id(value):
    """Like `call_id`, and the length of a byte string, such as `12B`."""
    if isinstance(value, bytes):
        return f"{len(value)}B"
    return call_id(value)


def table(rows, label=lambda row: None, items=()):
    """pytest params of (item, *row) for the rows `rows(item)` gives for each
    of `items` (boards or models), with ids of the item's name and
    `label(row)`: a table of cases across the items."""
    params = []
    for item in items:
        for row in rows(item):
            tag = label(row)
            params.append(pytest.param(item, *row, id=item.name if tag is None else f"{item.name}-{tag}"))
    return params


def each(items):
    """pytest params of the items (boards or models), each under its name."""
    return [pytest.param(item, id=item.name) for item in items]


def run_script(script, *args, timeout=20):
    """Runs `script` (Python source, indented as it may be) in a child
    interpreter, from the tests' folder, with `args` as its arguments, and
    gives the JSON it prints. A signal or a hang stays in the child; a child
    that does not end in `timeout` seconds fails the test."""
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
                          capture_output=True, text=True, timeout=timeout,
                          cwd=os.path.dirname(os.path.abspath(__file__)))
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def assert_nothing_sent_and_usable(ctrl, bus):
    """No frame reached the bus, and the controller still answers (a ping
    of servo 1); the bus's request log is cleared afterwards."""
    assert ctrl.ping(1) is True
    assert bus.requests(wait_for=1) == [bus.frame(1, PING)]
    bus.clear()


# ================================================================ values

def assert_same(actual, expected):
    """Equal lists whose items also have the expected type (and sign of zero)."""
    assert actual == expected
    for a, e in zip(actual, expected):
        assert type(a) is type(e), (a, e)
        if isinstance(e, float):
            assert math.copysign(1, a) == math.copysign(1, e), (a, e)


def floats_repr(values):
    """Bit-sensitive enough for comparing floats: tells -0.0 from 0.0 and
    matches NaN with NaN."""
    return [repr(v) for v in values]


def is_pid(result):
    """`result` is the list of one Pid object."""
    return len(result) == 1 and type(result[0]).__name__ == "Pid"


def encoded(typ, value):
    """The register bytes of `value`: little-endian at the width of the
    integer type `typ`, or a single-precision float for "f32"."""
    if typ == "f32":
        return struct.pack("<f", value)
    return value.to_bytes(WIDTH[typ], "little", signed=typ[0] == "i")


# ================================================================ stand-in arguments

class Index:
    """An integer-like object (has __index__ only)."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Real:
    """A float-like object (has __float__ only)."""

    def __init__(self, value):
        self.value = value

    def __float__(self):
        return self.value


class Recorder:
    """Records the attributes looked up on it. `missing` is not there; any
    other attribute is its value in `fields`, else `default`."""

    def __init__(self, missing=None, default=1.0, **fields):
        self.looked_up, self.missing, self.default, self.fields = [], missing, default, fields

    def __getattr__(self, name):
        if name in ("looked_up", "missing", "default", "fields"):
            raise AttributeError(name)
        self.looked_up.append(name)
        if name == self.missing:
            raise AttributeError(f"no {name}")
        return self.fields.get(name, self.default)


# ================================================================ frames

def addr_len(addr, length):
    """Address and length of a 2.0 read, both 16-bit little-endian."""
    return bytes([addr, 0, length, 0])


def sync_write_entries(frame):
    """The per-device length and the (id, data bytes) entries of a SyncWrite
    frame, in any of the three framings."""
    if frame[:4] == b"\xff\xff\xfd\x00":  # 2.0: stuffed, 16-bit address and length, CRC
        body = v2_unstuff(frame[7:-2])
        width, params = body[3] | body[4] << 8, body[5:]
    else:
        width, params = frame[6], frame[7:-1]
    assert len(params) % (width + 1) == 0
    return width, [(params[i], params[i + 1:i + 1 + width])
                   for i in range(0, len(params), width + 1)]
