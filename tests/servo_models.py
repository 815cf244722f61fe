"""The servo models as data, for the checks they share.

Each model is one controller class: its framing, the register table written
out by hand (the tests' own account of the model, independent of the C++
tables), the kinds of its converted values, and the worked frames and edge
cases it is checked with. `MODELS` lists them; the checks themselves are in
test_servo_models.py, the checks of one model only (its conversions, special
registers and quirks) in its own file, which takes its fixtures from here.
"""

import math
from dataclasses import dataclass, field

import numpy
import pytest
import tarvik

from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, request_frame, v1_frame, v2_frame, v2_status
from conftest import TIMEOUT
from support import H, OUT_OF_RANGE, RANGE, WIDTH, addr_len, assert_same

PI = math.pi


# ================================================================ calls, answers, requests

@dataclass(frozen=True)
class Call:
    """A call given with keyword arguments; a plain call is a tuple
    (method, *args)."""

    method: str
    args: tuple
    kwargs: dict

    def __repr__(self):
        return self.method


def C(method, *args, **kwargs):
    return Call(method, args, kwargs)


def run(ctrl, call):
    """Makes `call` on `ctrl`."""
    if isinstance(call, Call):
        return getattr(ctrl, call.method)(*call.args, **call.kwargs)
    return getattr(ctrl, call[0])(*call[1:])


def method_of(call):
    return call.method if isinstance(call, Call) else call[0]


def R(answer_hex):
    """The servo's answer replaced by these bytes."""
    return {"replace": H(answer_hex)}


def P(params_hex, **faults):
    """The servo's answer carrying these parameter bytes (and `faults`)."""
    return {"params": H(params_hex), **faults}


def as_bytes(frame):
    """A frame written as hex or given as bytes."""
    return H(frame) if isinstance(frame, str) else bytes(frame)


# ================================================================ models

@dataclass(frozen=True)
class Kind:
    """The values of a converted register: their Python type, and a sample
    each way in register bytes (address order)."""

    type: type
    read: tuple           # (register bytes, value read)
    write: tuple = None   # (value written, register bytes); None: read-only kind


FLAG = Kind(bool, ("02", True), (True, "01"))


@dataclass(frozen=True, repr=False)
class Model:
    name: str
    cls: type
    framing: str
    devices: tuple         # the simulated servos
    registers: list        # (name, address, raw type, access "R" or "RW", kind name or None)
    kinds: dict            # kind name -> Kind
    shape: dict            # raw type -> (rows, writable rows): a hand count of `registers`
    method_count: int
    byte_register: str     # a plain u8 read-write register, for the checks of lists
    missing: list          # names that are no methods
    doc_examples: list     # (method, text signature, docstring)
    single_frames: list    # (call, request, answer faults of any servo or None, result)
    group_reads: list      # (call, request, {id: answer faults}, result)
    group_writes: list     # (call, request)
    unpaired: list         # (call, address, {id: bytes before}, {id: bytes after})
    refused: list          # calls refused as internal failures before anything is sent
    wrong_length: list     # (call, {id: answer parameters}, the same call's result afterwards)
    argument_errors: list  # (call, error class, message)
    absent_write: tuple    # a group write to servos that are not on the bus
    longest: list = field(default_factory=list)      # (call, parameter bytes, entry bytes, outcome)
    round_trips: list = field(default_factory=list)  # (register, raw read, raw written back)
    failures: list = field(default_factory=list)     # (call, {id: faults}, outcome, (call, result))
    stuffed: list = field(default_factory=list)      # (register, value, register bytes)
    extra: dict = field(default_factory=dict)        # data of checks only some models have

    def __repr__(self):
        return f"<{self.name} model>"

    def row(self, name):
        return next(r for r in self.registers if r[0] == name)

    def address(self, name):
        return self.row(name)[1]

    def width(self, name):
        return WIDTH[self.row(name)[2]]

    def frame(self, dev, instr, params=b""):
        return request_frame(self.framing, dev, instr, params)

    def addr_len(self, addr, length):
        """Address and length as a read or group request carries them."""
        return addr_len(addr, length) if self.framing == "v2" else bytes([addr, length])

    def write_params(self, addr, data):
        """Address and data as a write request carries them."""
        return (addr_len(addr, 0)[:2] if self.framing == "v2" else bytes([addr])) + bytes(data)

    def register_bytes(self, name, raw):
        """The bytes of `raw` in register `name`: hex, or an integer (the
        register's width in two's complement)."""
        if isinstance(raw, str):
            return H(raw)
        width = self.width(name)
        return (raw & (1 << 8 * width) - 1).to_bytes(width, "little")

    def raw_value(self, name, data):
        """What the raw twin of `name` reads from the register bytes `data`."""
        return int.from_bytes(data, "little", signed=self.row(name)[2].startswith("i"))

    @property
    def resets_keeping_nothing_only(self):
        """1.0 and Feetech servos reset only to factory settings in full."""
        return self.framing != "v2"


# Fixtures for the tests of a model; a test module imports them and has a
# `model` (a fixture or a parameter). The bus and the controller last the
# whole session (see `kept_bus`); every test starts on a fresh bus.

@pytest.fixture
def kept(kept_bus, model):
    return kept_bus(model.cls, model.framing, model.devices)


@pytest.fixture
def bus(kept):
    """The model's servos on a simulated bus, tables zeroed."""
    return kept[0]


@pytest.fixture
def ctrl(kept):
    """The model's controller on `bus`."""
    return kept[1]


# Checks of conversion tables, for the tests of each model's own conversions.

def check_converted_reads(ctrl, bus, model, name, raws, values):
    """Register `name` holding each of `raws` (hex, or integers) reads as
    the matching one of `values`, and its raw twin as the raw integer: in
    single and group reads, a servo (ids from 10) for each."""
    ids, values = list(range(10, 10 + len(raws))), list(values)
    data = [model.register_bytes(name, raw) for raw in raws]
    for dev, stored in zip(ids, data):
        bus.add_device(dev)
        bus.set_memory(dev, model.address(name), stored)
    as_raw = [model.raw_value(name, stored) for stored in data]
    assert_same(run(ctrl, ("sync_read_" + name, ids)), values)
    assert_same(run(ctrl, ("sync_read_raw_" + name, ids)), as_raw)
    for dev, value, raw in zip(ids, values, as_raw):
        assert_same(run(ctrl, ("read_" + name, dev)), [value])
        assert_same(run(ctrl, ("read_raw_" + name, dev)), [raw])


def check_converted_writes(ctrl, bus, model, name, cases):
    """Each (value, raw) of `cases` written to `name` stores raw (hex, or an
    integer), which its raw twin reads back; a group write of them all sends
    the same bytes for each servo (ids from 10)."""
    addr, width = model.address(name), model.width(name)
    data = [model.register_bytes(name, raw) for _value, raw in cases]
    for (value, _raw), stored in zip(cases, data):
        assert run(ctrl, ("write_" + name, 1, value)) is None
        assert bus.memory(1, addr, width) == stored, value
        assert run(ctrl, ("read_raw_" + name, 1)) == [model.raw_value(name, stored)], value
    bus.clear()
    ids = list(range(10, 10 + len(cases)))
    assert run(ctrl, ("sync_write_" + name, ids, [value for value, _raw in cases])) is None
    entries = b"".join(bytes([dev]) + stored for dev, stored in zip(ids, data))
    assert bus.requests(wait_for=1) == [
        model.frame(0xFE, SYNC_WRITE, model.addr_len(addr, width) + entries)]


# ================================================================ AX

HALF_SPAN = 2.6179938779914944  # 150 degrees: AX raw 0 and raw 1024
TRICKLED = round(TIMEOUT / 0.01) + 15  # answer bytes that take longer than TIMEOUT at 10 ms each

AX = Model(
    name="ax",
    cls=tarvik.AxPyController,
    framing="v1",
    devices=(1, 2, 3),
    registers=[
        ("model_number", 0, "u16", "R", None),
        ("firmware_version", 2, "u8", "R", None),
        ("id", 3, "u8", "RW", None),
        ("baudrate", 4, "u8", "RW", None),
        ("return_delay_time", 5, "u8", "RW", None),
        ("cw_angle_limit", 6, "u16", "RW", "radians"),
        ("ccw_angle_limit", 8, "u16", "RW", "radians"),
        ("temperature_limit", 11, "u8", "RW", None),
        ("min_voltage_limit", 12, "u8", "RW", None),
        ("max_voltage_limit", 13, "u8", "RW", None),
        ("max_torque", 14, "u16", "RW", None),
        ("status_return_level", 16, "u8", "RW", None),
        ("alarm_led", 17, "u8", "RW", None),
        ("shutdown", 18, "u8", "RW", None),
        ("torque_enable", 24, "u8", "RW", None),
        ("led", 25, "u8", "RW", None),
        ("cw_compliance_margin", 26, "u8", "RW", None),
        ("ccw_compliance_margin", 27, "u8", "RW", None),
        ("cw_compliance_slope", 28, "u8", "RW", None),
        ("ccw_compliance_slope", 29, "u8", "RW", None),
        ("goal_position", 30, "u16", "RW", "radians"),
        ("moving_speed", 32, "u16", "RW", None),
        ("torque_limit", 34, "u16", "RW", None),
        ("present_position", 36, "u16", "R", "radians"),
        ("present_speed", 38, "u16", "R", None),
        ("present_load", 40, "u16", "R", None),
        ("present_voltage", 42, "u8", "R", None),
        ("present_temperature", 43, "u8", "R", None),
        ("registered", 44, "u8", "R", None),
        ("moving", 46, "u8", "R", None),
        ("lock", 47, "u8", "RW", None),
        ("punch", 48, "u16", "RW", None),
    ],
    # 1024 steps over 300 degrees, step 512 at 0 rad
    kinds={"radians": Kind(float, ("FF 03", 2.6128806086985423), (1.0, "C3 02"))},
    shape={"u8": (21, 16), "u16": (11, 7)},
    method_count=131,
    byte_register="led",
    missing=[
        # a read-only position: read plain and raw, never written
        "write_present_position", "write_raw_present_position",
        "sync_write_present_position", "sync_write_raw_present_position",
        *[prefix + name for prefix in ("write_", "sync_write_", "write_raw_", "sync_write_raw_")
          for name in ("firmware_version", "present_voltage", "present_temperature", "moving",
                       "model_number")],
    ],
    doc_examples=[
        # radians in Python, yet the documented type is the register's u16
        ("write_goal_position", "($self, id, value)", "Write register *$name* (addr: $addr, type: u16)"),
        ("sync_read_present_position", "($self, ids)",
         "Sync read register *$name* (addr: $addr, type: u16)"),
        ("write_raw_cw_angle_limit", "($self, id, value)",
         "Write raw register *$name* (addr: $addr, type: u16)"),
    ],
    single_frames=[
        (("read_ccw_compliance_slope", 1), "FF FF 01 04 02 1D 01 DA", R("FF FF 01 03 00 20 DB"), [32]),
        # the status error byte is never looked at
        (("read_ccw_compliance_slope", 1), "FF FF 01 04 02 1D 01 DA", R("FF FF 01 03 20 20 BB"), [32]),
        (("read_cw_compliance_margin", 1), "FF FF 01 04 02 1A 01 DD", R("FF FF 01 03 00 01 FA"), [1]),
        (("read_id", 1), "FF FF 01 04 02 03 01 F4", R("FF FF 01 03 00 01 FA"), [1]),
        (("write_status_return_level", 1, 2), "FF FF 01 04 03 10 02 E5", R("FF FF 01 02 00 FC"), None),
        (("write_cw_compliance_slope", 1, 32), "FF FF 01 04 03 1C 20 BB", None, None),
        (("write_ccw_compliance_slope", 1, 32), "FF FF 01 04 03 1D 20 BA", None, None),
        (("write_cw_compliance_margin", 1, 1), "FF FF 01 04 03 1A 01 DC", None, None),
        (("write_ccw_compliance_margin", 1, 1), "FF FF 01 04 03 1B 01 DB", None, None),
        (("write_goal_position", 1, 0.0), "FF FF 01 05 03 1E 00 02 D6", None, None),
        (("read_present_position", 1), "FF FF 01 04 02 24 02 D2", R("FF FF 01 04 00 00 02 F8"), [0.0]),
        (("read_raw_present_position", 1), "FF FF 01 04 02 24 02 D2", R("FF FF 01 04 00 00 02 F8"),
         [512]),
        (("read_goal_position", 1), "FF FF 01 04 02 1E 02 D8", R("FF FF 01 04 00 FF 03 F8"),
         [2.6128806086985423]),
        (("read_raw_goal_position", 1), "FF FF 01 04 02 1E 02 D8", R("FF FF 01 04 00 FF 03 F8"), [1023]),
        (("read_raw_cw_angle_limit", 1), "FF FF 01 04 02 06 02 F0", R("FF FF 01 04 00 00 02 F8"), [512]),
        (("read_raw_ccw_angle_limit", 1), "FF FF 01 04 02 08 02 EE", R("FF FF 01 04 00 FF 03 F8"),
         [1023]),
        (("write_raw_ccw_angle_limit", 1, 1023), "FF FF 01 05 03 08 FF 03 EC", None, None),
        (("write_raw_ccw_angle_limit", 1, 65535), "FF FF 01 05 03 08 FF FF F0", None, None),
        (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
        (("ping", 1), "FF FF 01 02 01 FB", None, True),
        (("reboot", 1), "FF FF 01 02 08 F4", None, True),
        # length 0 is sent as is; the answer's bytes come back whatever their number
        (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", R("FF FF 01 05 00 07 08 09 E1"),
         [7, 8, 9]),
        # only the address; error flags in the status do not make it fail
        (("write_raw_data", 1, 24, []), "FF FF 01 03 03 18 E0", R("FF FF 01 02 08 F4"), None),
        # An answer that trickles in, a byte every 10 ms, takes longer than
        # the port timeout as a whole: each byte that arrives gives the wait
        # a whole timeout again.
        (("read_raw_data", 1, 0, TRICKLED), v1_frame(1, READ, bytes([0, TRICKLED])), {"trickle": 0.01},
         [0] * TRICKLED),
    ],
    group_reads=[
        (("sync_read_present_load", [1, 2]), "FF FF FE 06 82 28 02 01 02 4C",
         {1: R("FF FF 01 04 00 00 02 F8"), 2: R("FF FF 02 04 00 FF 03 F7")}, [512, 1023]),
        (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
         {1: R("FF FF 01 04 00 00 02 F8"), 2: R("FF FF 02 04 00 FF 03 F7")},
         [0.0, 2.6128806086985423]),
        (("sync_read_raw_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
         {1: R("FF FF 01 04 00 00 02 F8"), 2: R("FF FF 02 04 00 FF 03 F7")}, [512, 1023]),
        (("sync_read_raw_cw_angle_limit", [1, 2, 3]), "FF FF FE 07 82 06 02 01 02 03 6A",
         {1: R("FF FF 01 04 00 64 00 96"), 2: R("FF FF 02 04 00 C8 00 31"),
          3: R("FF FF 03 04 00 2C 01 CB")}, [100, 200, 300]),
        (("sync_read_present_position", [1]), "FF FF FE 05 82 24 02 01 53",
         {1: R("FF FF 01 04 00 00 02 F8")}, [0.0]),
        # a non-zero error byte still gives the value
        (("sync_read_present_voltage", [1, 2]), "FF FF FE 06 82 2A 01 01 02 4B",
         {1: R("FF FF 01 03 00 78 83"), 2: R("FF FF 02 03 04 7A 7C")}, [120, 122]),
        # an id named twice is asked twice and answers twice
        (("sync_read_led", [2, 2]), "FF FF FE 06 82 19 01 02 02 5B", {}, [0, 0]),
        (("sync_read_id", []), "FF FF FE 04 82 03 01 77", {}, []),
        (("sync_read_goal_position", []), "FF FF FE 04 82 1E 02 5B", {}, []),
        (("sync_read_present_position", []), "FF FF FE 04 82 24 02 55", {}, []),
        (("sync_read_present_voltage", []), "FF FF FE 04 82 2A 01 50", {}, []),
        # whatever number of bytes each servo sent
        (("sync_read_raw_data", [1, 2], 36, 4), "FF FF FE 06 82 24 04 01 02 4E",
         {1: R("FF FF 01 04 00 00 02 F8"), 2: R("FF FF 02 07 00 01 02 03 04 05 E7")},
         [H("00 02"), H("01 02 03 04 05")]),
    ],
    group_writes=[
        (("sync_write_led", [1, 2], [1, 0]), "FF FF FE 08 83 19 01 01 01 02 00 58"),
        (("sync_write_goal_position", [1, 2], [0.0, PI]), "FF FF FE 0A 83 1E 02 01 00 02 02 66 04 E5"),
        (("sync_write_raw_goal_position", [1, 2], [512, 1023]),
         "FF FF FE 0A 83 1E 02 01 00 02 02 FF 03 4D"),
        (("sync_write_cw_angle_limit", [1, 2], [0.0, -HALF_SPAN]),
         "FF FF FE 0A 83 06 02 01 00 02 02 00 00 67"),
        (("sync_write_ccw_angle_limit", [1], [1.0]), "FF FF FE 07 83 08 02 01 C3 02 A7"),
        (("sync_write_max_voltage_limit", [1, 2], [140, 150]), "FF FF FE 08 83 0D 01 01 8C 02 96 43"),
        # integers are angles too: 512 and 707 counts
        (("sync_write_cw_angle_limit", [1, 2], [0, 1]), "FF FF FE 0A 83 06 02 01 00 02 02 C3 02 A2"),
        (("sync_write_goal_position", [1], [1]), "FF FF FE 07 83 1E 02 01 C3 02 91"),
        # values shorter than ids: the length byte stays the register width
        (("sync_write_max_voltage_limit", [1, 2, 3], [10, 20]), "FF FF FE 08 83 0D 01 01 0A 02 14 47"),
        (("sync_write_raw_goal_position", [1, 2, 3], [512, 1023]),
         "FF FF FE 0A 83 1E 02 01 00 02 02 FF 03 4D"),
        (("sync_write_raw_goal_position", [1, 2, 3], [512]), "FF FF FE 07 83 1E 02 01 00 02 54"),
        # values longer than ids: the surplus is converted but not sent
        (("sync_write_cw_compliance_margin", [1, 2], [10, 20, 30]),
         "FF FF FE 08 83 1A 01 01 0A 02 14 3A"),
        (("sync_write_goal_position", [1], [0.0, math.inf, 1.0]), "FF FF FE 07 83 1E 02 01 00 02 54"),
        (("sync_write_raw_data", [1, 2], 24, [b"\x01", bytearray(b"\x00")]),
         "FF FF FE 08 83 18 01 01 01 02 00 59"),
    ],
    unpaired=[
        (("sync_write_max_voltage_limit", [1, 2, 3], [10, 20]), 13, {3: "63"},
         {1: "0A", 2: "14", 3: "63"}),
    ],
    refused=[
        ("sync_write_led", [], []),
        ("sync_write_goal_position", [], []),
        ("sync_write_raw_goal_position", [], [512]),
        ("sync_write_led", [1, 2], []),
        ("sync_write_cw_angle_limit", [1], []),
        ("sync_write_raw_data", [1], 24, []),
        ("sync_write_raw_data", [], 24, [b"\x01"]),
        # items of different lengths
        ("sync_write_raw_data", [1, 2], 24, [b"\x01", b"\x01\x02"]),
        # more than 253 parameter bytes
        ("sync_write_led", list(range(126)), [0] * 126),
        ("sync_write_goal_position", list(range(84)), [0.0] * 84),
        ("sync_read_id", list(range(252))),
        ("write_raw_data", 1, 0, [0] * 253),
    ],
    longest=[
        (("sync_write_led", list(range(125)), [0] * 125), 2 + 2 * 125, "00", None),
        # as many ids as fit and more values: the surplus is not sent
        (("sync_write_led", list(range(125)), [0] * 127), 2 + 2 * 125, "00", None),
        (("sync_write_goal_position", list(range(83)), [0.0] * 83), 2 + 3 * 83, "00 02", None),
        # servo 0 is not on the bus: the write gets no status
        (("write_raw_data", 0, 0, [0] * 252), 253, None, "Operation timed out"),
    ],
    wrong_length=[
        (("read_led", 1), {1: "01 02"}, [0]),
        (("read_moving", 1), {1: ""}, [0]),
        (("read_present_speed", 1), {1: "01"}, [0]),
        (("read_goal_position", 1), {1: "00"}, [-HALF_SPAN]),
        (("read_raw_present_position", 1), {1: "00 02 00"}, [0]),
        (("sync_read_led", [1, 2]), {2: "01 02"}, [0, 0]),
        (("sync_read_present_speed", [1, 2]), {1: "01"}, [0, 0]),
        (("sync_read_present_position", [1]), {1: ""}, [-HALF_SPAN]),
        (("sync_read_raw_cw_angle_limit", [1, 2]), {2: "00 02 00"}, [0, 0]),
    ],
    argument_errors=[
        (("write_raw_ccw_angle_limit", 1, 65536), OverflowError, OUT_OF_RANGE),
        (("write_raw_ccw_angle_limit", 1, -1), OverflowError, OUT_OF_RANGE),
        # the raw twin takes no angle
        (("write_raw_goal_position", 1, 512.0), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        (("sync_write_raw_goal_position", [1], [512, 70000]), OverflowError, OUT_OF_RANGE),
        (("sync_write_raw_cw_angle_limit", [1], [0.0]), TypeError,
         "'float' object cannot be interpreted as an integer"),
        (("write_goal_position", 1, "0.0"), TypeError, "argument 'value': must be real number, not str"),
        (("sync_write_goal_position", [1], [0.0, None]), TypeError, "must be real number, not NoneType"),
        (("sync_write_goal_position", [1], [None]), TypeError, "must be real number, not NoneType"),
        (("write_led", 1, 256), OverflowError, OUT_OF_RANGE),
        (("write_punch", 1, 65536), OverflowError, OUT_OF_RANGE),
        (("sync_write_torque_limit", [1], [70000]), OverflowError, OUT_OF_RANGE),
        (("sync_write_led", [1], [256]), OverflowError, OUT_OF_RANGE),
        (("sync_write_cw_compliance_margin", [1, 2], [10, 20, 300]), OverflowError, OUT_OF_RANGE),
    ],
    absent_write=("sync_write_goal_position", [7, 8], [0.0, 0.0]),
    round_trips=[("goal_position", raw, back) for raw, back in [
        (1, 0), (2, 1), (4, 3), (49, 49), (512, 512), (513, 513), (1023, 1023),
        (65534, 65533), (65535, 65535)]],
    failures=[
        # the lengths are looked at only once every answer is in
        (("sync_read_led", [1, 2]), {1: {"params": b"\x01\x02"}, 2: {"silent": True}},
         "Operation timed out", None),
    ],
)


# ================================================================ MX

MX = Model(
    name="mx",
    cls=tarvik.MxPyController,
    framing="v1",
    devices=(1, 2, 3, 5),
    registers=[
        ("model_number", 0, "u16", "R", None),
        ("firmware_version", 2, "u8", "R", None),
        ("id", 3, "u8", "RW", None),
        ("baudrate", 4, "u8", "RW", None),
        ("return_delay_time", 5, "u8", "RW", None),
        ("cw_angle_limit", 6, "i16", "RW", "radians"),
        ("ccw_angle_limit", 8, "i16", "RW", "radians"),
        ("temperature_limit", 11, "u8", "RW", None),
        ("min_voltage_limit", 12, "u8", "RW", None),
        ("max_voltage_limit", 13, "u8", "RW", None),
        ("max_torque", 14, "u16", "RW", None),
        ("status_return_level", 16, "u8", "RW", None),
        ("alarm_led", 17, "u8", "RW", None),
        ("shutdown", 18, "u8", "RW", None),
        ("multi_turn_offset", 20, "i16", "RW", None),
        ("resolution_divider", 22, "u8", "RW", None),
        ("torque_enable", 24, "u8", "RW", None),
        ("led", 25, "u8", "RW", None),
        ("d_gain", 26, "u8", "RW", None),
        ("i_gain", 27, "u8", "RW", None),
        ("p_gain", 28, "u8", "RW", None),
        ("goal_position", 30, "i16", "RW", "radians"),
        ("moving_speed", 32, "u16", "RW", None),
        ("torque_limit", 34, "u16", "RW", None),
        ("present_position", 36, "i16", "R", "radians"),
        ("present_speed", 38, "u16", "R", None),
        ("present_load", 40, "u16", "R", None),
        ("present_voltage", 42, "u8", "R", None),
        ("present_temperature", 43, "u8", "R", None),
        ("registered", 44, "u8", "R", None),
        ("moving", 46, "u8", "R", None),
        ("lock", 47, "u8", "RW", None),
        ("punch", 48, "u16", "RW", None),
        ("realtime_tick", 50, "u16", "R", None),
        ("goal_acceleration", 73, "u8", "RW", None),
    ],
    # 4096 steps a turn, step 2048 at 0 rad
    kinds={"radians": Kind(float, ("01 08", 0.0015339807878858025), (1.0, "8B 0A"))},
    shape={"u8": (22, 17), "u16": (8, 4), "i16": (5, 4)},
    method_count=141,
    byte_register="led",
    missing=["write_present_position", "write_raw_present_position", "write_realtime_tick",
             "read_raw_goal_acceleration", "write_raw_multi_turn_offset"],
    doc_examples=[
        # radians in Python, the register's i16 in the documentation
        ("write_goal_position", "($self, id, value)", "Write register *$name* (addr: $addr, type: i16)"),
        ("sync_write_raw_cw_angle_limit", "($self, ids, values)",
         "Sync write raw register *$name* (addr: $addr, type: i16)"),
        ("write_punch", "($self, id, value)", "Write register *$name* (addr: $addr, type: u16)"),
        ("write_multi_turn_offset", "($self, id, value)",
         "Write register *$name* (addr: $addr, type: i16)"),
        ("read_punch", "($self, id)", None),
        ("sync_read_led", "($self, ids)", None),
    ],
    single_frames=[
        (("write_goal_position", 1, 0.0), "FF FF 01 05 03 1E 00 08 D0", None, None),
        (("write_raw_goal_position", 1, -1), "FF FF 01 05 03 1E FF FF DA", None, None),
        (("write_cw_angle_limit", 1, -PI), "FF FF 01 05 03 06 00 00 F0", None, None),
        (("read_present_position", 1), "FF FF 01 04 02 24 02 D2", R("FF FF 01 04 00 01 08 F1"),
         [0.0015339807878858025]),
        (("read_raw_present_position", 1), "FF FF 01 04 02 24 02 D2", R("FF FF 01 04 00 01 08 F1"),
         [2049]),
        # plain words: no direction bit taken out, flags stay ints
        (("read_present_load", 1), "FF FF 01 04 02 28 02 CE", R("FF FF 01 04 00 00 04 F6"), [1024]),
        (("read_present_temperature", 1), "FF FF 01 04 02 2B 01 CC", R("FF FF 01 03 00 2D CE"), [45]),
        (("read_multi_turn_offset", 1), "FF FF 01 04 02 14 02 E2", R("FF FF 01 04 00 00 80 7A"),
         [-32768]),
        (("read_multi_turn_offset", 1), "FF FF 01 04 02 14 02 E2", R("FF FF 01 04 00 34 12 B4"), [4660]),
        (("read_model_number", 1), "FF FF 01 04 02 00 02 F6", R("FF FF 01 04 00 34 12 B4"), [4660]),
        (("read_punch", 1), "FF FF 01 04 02 30 02 C6", R("FF FF 01 04 00 FF FF FC"), [65535]),
        # the status error byte is never looked at
        (("read_torque_enable", 1), "FF FF 01 04 02 18 01 DF", R("FF FF 01 03 24 01 D6"), [1]),
        (("write_torque_enable", 1, 1), "FF FF 01 04 03 18 01 DE", R("FF FF 01 02 20 DC"), None),
        (("write_torque_enable", 1, True), "FF FF 01 04 03 18 01 DE", None, None),
        (("write_moving_speed", 1, 512), "FF FF 01 05 03 20 00 02 D4", None, None),
        (("write_multi_turn_offset", 1, -1), "FF FF 01 05 03 14 FF FF E4", None, None),
        (("write_multi_turn_offset", 1, -32768), "FF FF 01 05 03 14 00 80 62", None, None),
        (("write_punch", 1, 65535), "FF FF 01 05 03 30 FF FF C8", None, None),
        (("write_id", 1, 5), "FF FF 01 04 03 03 05 EF", None, None),
        (("write_goal_acceleration", 2, 10), "FF FF 02 04 03 49 0A A3", None, None),
        (("ping", 1), "FF FF 01 02 01 FB", None, True),
        (("reboot", 1), "FF FF 01 02 08 F4", None, True),
        (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
        (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", None, []),
        (("read_raw_data", 1, 36, 2), "FF FF 01 04 02 24 02 D2", R("FF FF 01 04 00 00 08 F2"), [0, 8]),
        (("write_raw_data", 1, 30, [0, 8]), "FF FF 01 05 03 1E 00 08 D0", None, None),
        (("write_raw_data", 1, 25, []), "FF FF 01 03 03 19 DF", None, None),
    ],
    group_reads=[
        (("sync_read_present_load", [1, 2]), "FF FF FE 06 82 28 02 01 02 4C",
         {1: R("FF FF 01 04 00 00 04 F6"), 2: R("FF FF 02 04 00 23 01 D5")}, [1024, 0x0123]),
        (("sync_read_multi_turn_offset", [1, 2]), "FF FF FE 06 82 14 02 01 02 60",
         {1: R("FF FF 01 04 00 00 F0 0A"), 2: R("FF FF 02 04 00 FF FF FB")}, [-4096, -1]),
        (("sync_read_punch", [1, 2]), "FF FF FE 06 82 30 02 01 02 44",
         {1: R("FF FF 01 04 00 00 F0 0A"), 2: R("FF FF 02 04 00 FF FF FB")}, [61440, 65535]),
        (("sync_read_model_number", [1]), "FF FF FE 05 82 00 02 01 77",
         {1: R("FF FF 01 04 00 34 12 B4")}, [4660]),
        (("sync_read_torque_enable", [1]), "FF FF FE 05 82 18 01 01 60", {1: R("FF FF 01 03 00 01 FA")},
         [1]),
        (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
         {1: R("FF FF 01 04 00 00 08 F2"), 2: R("FF FF 02 04 00 FF FF FB")}, [0.0, -3.143126634377679]),
        (("sync_read_raw_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
         {1: R("FF FF 01 04 00 00 08 F2"), 2: R("FF FF 02 04 00 FF FF FB")}, [2048, -1]),
        # the answers come in the order of ids, not in numerical order
        (("sync_read_id", [5, 1]), "FF FF FE 06 82 03 01 05 01 6F",
         {5: R("FF FF 05 03 00 05 F2"), 1: R("FF FF 01 03 00 01 FA")}, [5, 1]),
        # no ids: the request still goes out and nothing is awaited
        (("sync_read_id", []), "FF FF FE 04 82 03 01 77", {}, []),
        (("sync_read_present_position", []), "FF FF FE 04 82 24 02 55", {}, []),
        (("sync_read_raw_present_position", []), "FF FF FE 04 82 24 02 55", {}, []),
        (("sync_read_raw_data", [1, 2], 36, 2), "FF FF FE 06 82 24 02 01 02 50",
         {1: R("FF FF 01 04 00 00 08 F2"), 2: R("FF FF 02 05 00 00 04 09 EB")},
         [H("00 08"), H("00 04 09")]),
        (("sync_read_raw_data", [], 36, 2), "FF FF FE 04 82 24 02 55", {}, []),
    ],
    group_writes=[
        (("sync_write_goal_position", [1, 2], [0.0, PI]), "FF FF FE 0A 83 1E 02 01 00 08 02 00 10 39"),
        (("sync_write_raw_goal_position", [1, 2], [2048, 4096]),
         "FF FF FE 0A 83 1E 02 01 00 08 02 00 10 39"),
        (("sync_write_ccw_angle_limit", [1], [1.0]), "FF FF FE 07 83 08 02 01 8B 0A D7"),
        (("sync_write_raw_cw_angle_limit", [1], [-32768]), "FF FF FE 07 83 06 02 01 00 80 EE"),
        (("sync_write_moving_speed", [1, 2], [512, 1023]), "FF FF FE 0A 83 20 02 01 00 02 02 FF 03 4B"),
        (("sync_write_torque_enable", [1, 2, 3], [1, 1, 0]), "FF FF FE 0A 83 18 01 01 01 02 01 03 00 53"),
        (("sync_write_torque_enable", [1], [True]), "FF FF FE 06 83 18 01 01 01 5D"),
        (("sync_write_multi_turn_offset", [1], [-1]), "FF FF FE 07 83 14 02 01 FF FF 62"),
        (("sync_write_multi_turn_offset", [1], [-32768]), "FF FF FE 07 83 14 02 01 00 80 E0"),
        # duplicate ids and the broadcast id are sent as they are
        (("sync_write_led", [3, 3, 254], [1, 0, 1]), "FF FF FE 0A 83 19 01 03 01 03 00 FE 01 54"),
        # fewer values than ids: only the ids with a value, the length byte
        # stays the register width
        (("sync_write_goal_acceleration", [1, 2, 3], [10, 20]), "FF FF FE 08 83 49 01 01 0A 02 14 0B"),
        (("sync_write_led", [1, 2], [1]), "FF FF FE 06 83 19 01 01 01 5C"),
        (("sync_write_moving_speed", [1, 2, 3], [512]), "FF FF FE 07 83 20 02 01 00 02 52"),
        (("sync_write_goal_position", [1, 2, 3], [0.0]), "FF FF FE 07 83 1E 02 01 00 08 4E"),
        # more values than ids: the surplus is converted but not sent
        (("sync_write_max_torque", [1], [1023, 65535]), "FF FF FE 07 83 0E 02 01 FF 03 64"),
        (("sync_write_goal_position", [1], [0.0, -math.inf, PI]), "FF FF FE 07 83 1E 02 01 00 08 4E"),
        (("sync_write_raw_data", [1, 2], 30, [[0, 8], [0, 4]]),
         "FF FF FE 0A 83 1E 02 01 00 08 02 00 04 45"),
        (("sync_write_raw_data", [1, 2], 30, [H("00 08"), [0, 4]]),
         "FF FF FE 0A 83 1E 02 01 00 08 02 00 04 45"),
        (("sync_write_raw_data", [1, 2, 3], 30, [(0, 8), bytearray(b"\x00\x04")]),
         "FF FF FE 0A 83 1E 02 01 00 08 02 00 04 45"),
    ],
    unpaired=[
        (("sync_write_moving_speed", [1, 2, 3], [512, 1023]), 32, {3: "63 00"},
         {1: "00 02", 2: "FF 03", 3: "63 00"}),
    ],
    refused=[
        ("sync_write_led", [], [1]),
        ("sync_write_led", [1], []),
        ("sync_write_goal_position", [], []),
        ("sync_write_raw_ccw_angle_limit", [1, 2], []),
        ("sync_write_raw_data", [1], 30, []),
        ("sync_write_raw_data", [], 30, [[0, 8]]),
        # entries of unequal length
        ("sync_write_raw_data", [1, 2], 30, [[0, 8], [0]]),
        # beyond 253 parameter bytes
        ("sync_write_led", list(range(126)), [0] * 126),
        ("sync_write_goal_position", list(range(84)), [0.0] * 84),
        ("sync_write_raw_cw_angle_limit", list(range(84)), [0] * 84),
        ("sync_read_present_position", list(range(252))),
        ("sync_read_led", list(range(252))),
        ("write_raw_data", 1, 0, [0] * 253),
    ],
    longest=[
        (("sync_write_led", list(range(125)), [0] * 125), 2 + 2 * 125, "00", None),
        (("sync_write_goal_position", list(range(83)), [0.0] * 83), 2 + 3 * 83, "00 08", None),
        (("sync_write_raw_data", list(range(83)), 30, [b"\0\x08"] * 83), 2 + 3 * 83, "00 08", None),
    ],
    wrong_length=[
        (("read_led", 1), {1: "01 02"}, [0]),
        (("read_realtime_tick", 1), {1: "01"}, [0]),
        (("read_multi_turn_offset", 1), {1: ""}, [0]),
        (("read_goal_position", 1), {1: "00"}, [-PI]),
        (("read_raw_present_position", 1), {1: "00 08 00"}, [0]),
        (("sync_read_goal_acceleration", [1, 2]), {2: "01 02"}, [0, 0]),
        (("sync_read_present_position", [1, 2]), {1: "00"}, [-PI, -PI]),
        (("sync_read_raw_ccw_angle_limit", [1, 2]), {2: ""}, [0, 0]),
    ],
    argument_errors=[
        # raw twins are signed 16-bit, with no unsigned form
        (("write_raw_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
        (("write_raw_goal_position", 1, -32769), OverflowError, OUT_OF_RANGE),
        (("write_raw_ccw_angle_limit", 1, 65535), OverflowError, OUT_OF_RANGE),
        (("sync_write_raw_cw_angle_limit", [1], [0, 40000]), OverflowError, OUT_OF_RANGE),
        (("write_raw_goal_position", 1, 1.5), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        (("sync_write_raw_goal_position", [1], [0.0]), TypeError,
         "'float' object cannot be interpreted as an integer"),
        # converted writes take anything with a float conversion, nothing else
        (("write_goal_position", 1, "0.0"), TypeError, "argument 'value': must be real number, not str"),
        (("sync_write_cw_angle_limit", [1], [0.0, None]), TypeError, "must be real number, not NoneType"),
        (("sync_read_goal_position", (1, 2)), TypeError,
         "argument 'ids': 'tuple' object is not an instance of 'list'"),
        (("sync_read_goal_position", [1, 300]), OverflowError, OUT_OF_RANGE),
        (("sync_write_goal_position", [1], (0.0,)), TypeError,
         "argument 'values': 'tuple' object is not an instance of 'list'"),
        # plain registers: the range of the row's type, never truncated
        (("write_multi_turn_offset", 1, 32768), OverflowError, OUT_OF_RANGE),
        (("sync_write_multi_turn_offset", [1], [-32769]), OverflowError, OUT_OF_RANGE),
        (("write_punch", 1, -1), OverflowError, OUT_OF_RANGE),
        (("write_punch", 1, 65536), OverflowError, OUT_OF_RANGE),
        (("write_led", 1, 256), OverflowError, OUT_OF_RANGE),
        (("sync_write_goal_acceleration", [1], [300]), OverflowError, OUT_OF_RANGE),
        (("write_torque_enable", 1, 1.0), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        # a surplus value is still converted and checked
        (("sync_write_torque_limit", [1], [10, 65536]), OverflowError, OUT_OF_RANGE),
        (("sync_write_goal_position", [1], [0.0, "x"]), TypeError, "must be real number, not str"),
    ],
    absent_write=("sync_write_led", [10, 11], [1, 1]),
    round_trips=[("goal_position", raw, back) for raw, back in [
        (2, 1), (11, 10), (2048, 2048), (2049, 2049), (4095, 4095), (-1, -1)]],
    failures=[
        # the servo took the write, yet its answer names another id
        (("write_id", 1, 5), {1: {"wrong_id": 5}}, "Parsing error", (("read_id", 1), [5])),
        # a servo that is not on the bus
        (("read_goal_position", 7), {}, "Operation timed out", None),
        (("factory_reset", 7, False, False), {}, "Operation timed out", None),
        (("ping", 7), {}, False, (("read_raw_goal_position", 1), [0])),
    ],
    extra={
        # a read of servo 254 goes to the servo with that id
        "broadcast_read": ("id", 7, "FF FF FE 04 02 03 01 F7"),
        # (register, ids, {id: raw}, values, frame length byte, frame length)
        "longest_read": ("present_position", list(range(251)), {250: 4096}, [-PI] * 250 + [PI],
                         0xFF, 259),
    },
)


# ================================================================ XL-320

XL320_REGISTERS = [
    ("model_number", 0, "u16", "R", None),
    ("firmware_version", 2, "u8", "R", None),
    ("id", 3, "u8", "RW", None),
    ("baudrate", 4, "u8", "RW", None),
    ("return_delay_time", 5, "u8", "RW", None),
    ("cw_angle_limit", 6, "u16", "RW", None),
    ("ccw_angle_limit", 8, "u16", "RW", None),
    ("control_mode", 11, "u8", "RW", None),
    ("temperature_limit", 12, "u8", "RW", None),
    ("min_voltage_limit", 13, "u8", "RW", None),
    ("max_voltage_limit", 14, "u8", "RW", None),
    ("max_torque", 15, "u16", "RW", None),
    ("status_return_level", 17, "u8", "RW", None),
    ("shutdown", 18, "u8", "RW", None),
    ("torque_enable", 24, "u8", "RW", None),
    ("led", 25, "u8", "RW", None),
    ("d_gain", 27, "u8", "RW", None),
    ("i_gain", 28, "u8", "RW", None),
    ("p_gain", 29, "u8", "RW", None),
    ("goal_position", 30, "i16", "RW", None),
    ("moving_speed", 32, "u16", "RW", None),
    ("torque_limit", 35, "u16", "RW", None),
    ("present_position", 37, "i16", "R", None),
    ("present_speed", 39, "u16", "R", None),
    ("present_load", 41, "u16", "R", None),
    ("present_voltage", 45, "u8", "R", None),
    ("present_temperature", 46, "u8", "R", None),
    ("registered", 47, "u8", "R", None),
    ("moving", 49, "u8", "R", None),
    ("hardware_error_status", 50, "u8", "R", None),
    ("punch", 51, "u16", "RW", None),
]


def v2_write(dev, addr, data_hex):
    """A 2.0 write request: 16-bit address, then the data."""
    return v2_frame(dev, WRITE, bytes([addr, 0]) + H(data_hex))


def v2_group_read(params_hex):
    return v2_frame(0xFE, SYNC_READ, H(params_hex))


def v2_group_write(params_hex):
    return v2_frame(0xFE, SYNC_WRITE, H(params_hex))


XL320 = Model(
    name="xl320",
    cls=tarvik.Xl320PyController,
    framing="v2",
    devices=(1, 2, 3),
    registers=XL320_REGISTERS,
    kinds={},
    shape={"u8": (20, 14), "u16": (9, 6), "i16": (2, 1)},
    method_count=111,
    byte_register="led",
    # no unit conversions, so no raw twins; read-only rows are never written
    missing=["read_raw_goal_position", "write_raw_led", *[
        prefix + name for name, _addr, _typ, access, _kind in XL320_REGISTERS if access == "R"
        for prefix in ("write_", "sync_write_")]],
    doc_examples=[
        ("write_goal_position", "($self, id, value)", "Write register *$name* (addr: $addr, type: i16)"),
        ("sync_write_goal_position", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: i16)"),
        ("read_present_position", "($self, id)", None),
        ("sync_read_present_position", "($self, ids)", None),
    ],
    single_frames=[
        (("read_present_position", 1), "FF FF FD 00 01 07 00 02 25 00 02 00 2D 95",
         R("FF FF FD 00 01 06 00 55 00 00 80 C5 58"), [-32768]),
        (("read_present_speed", 1), v2_frame(1, READ, addr_len(39, 2)), P("00 80"), [32768]),
        (("write_goal_position", 1, -1), "FF FF FD 00 01 07 00 03 1E 00 FF FF 51 C5",
         R("FF FF FD 00 01 04 00 55 00 A1 0C"), None),
        (("write_goal_position", 1, -32768), v2_write(1, 30, "00 80"), None, None),
        (("write_goal_position", 1, 32767), v2_write(1, 30, "FF 7F"), None, None),
        (("write_punch", 1, 65535), v2_write(1, 51, "FF FF"), None, None),
        (("write_led", 1, 255), v2_write(1, 25, "FF"), None, None),
        # a plain u8, no boolean check
        (("write_torque_enable", 1, 2), v2_write(1, 24, "02"), None, None),
        (("write_torque_enable", 1, True), v2_write(1, 24, "01"), None, None),
    ],
    group_reads=[
        (("sync_read_present_position", [1, 2]), "FF FF FD 00 FE 09 00 82 25 00 02 00 01 02 67 7A",
         {1: R("FF FF FD 00 01 06 00 55 00 00 02 C9 5B"), 2: R("FF FF FD 00 02 06 00 55 00 FE FF F8 DE")},
         [512, -2]),
        (("sync_read_present_speed", [1, 2]), v2_group_read("27 00 02 00 01 02"),
         {1: P("00 02"), 2: P("FE FF")}, [512, 65534]),
        (("sync_read_present_position", []), "FF FF FD 00 FE 07 00 82 25 00 02 00 0E DB", {}, []),
        (C("sync_read_led", ids=[3]), v2_group_read("19 00 01 00 03"), {3: P("03")}, [3]),
    ],
    group_writes=[
        (("sync_write_goal_position", [1, 2], [512, -1]),
         "FF FF FD 00 FE 0D 00 83 1E 00 02 00 01 00 02 02 FF FF 02 2F"),
        (("sync_write_led", [1, 2, 3], [1, 0, 1]),
         "FF FF FD 00 FE 0D 00 83 19 00 01 00 01 01 02 00 03 01 3A 35"),
        # more ids than values: only the pairs
        (("sync_write_moving_speed", [7, 8, 9], [100]),
         "FF FF FD 00 FE 0A 00 83 20 00 02 00 07 64 00 08 87"),
        # no ids: a request naming no servo
        (("sync_write_torque_enable", [], [1]), "FF FF FD 00 FE 07 00 83 18 00 01 00 7C F5"),
        (C("sync_write_punch", values=[10], ids=[5]), v2_group_write("33 00 02 00 05 0A 00")),
    ],
    unpaired=[
        (("sync_write_goal_position", [3, 1], [-2, 300]), 30, {},
         {1: "2C 01", 2: "00 00", 3: "FE FF"}),
    ],
    refused=[("sync_write_led", [1, 2], []), ("sync_write_punch", [], [])],
    wrong_length=[
        (("sync_read_led", [1, 2, 3]), {2: ""}, [0, 0, 0]),
        (("sync_read_punch", [1, 2, 3]), {2: "01"}, [0, 0, 0]),
        (("sync_read_present_position", [1, 2, 3]), {2: "01 02 03"}, [0, 0, 0]),
    ],
    argument_errors=[
        (("write_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
        (("write_punch", 1, -1), OverflowError, OUT_OF_RANGE),
        (("write_led", 1, 256), OverflowError, OUT_OF_RANGE),
        (("read_id", 256), OverflowError, OUT_OF_RANGE),
        (("write_id", 300, "x"), OverflowError, OUT_OF_RANGE),  # the id is converted first
        (("read_id", "1"), TypeError, "argument 'id': 'str' object cannot be interpreted as an integer"),
        (("write_led", 1, 1.0), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        (("write_led", 1, None), TypeError,
         "argument 'value': 'NoneType' object cannot be interpreted as an integer"),
        # a bad id in the list does not name the list
        (("sync_read_led", [1, 256]), OverflowError, OUT_OF_RANGE),
    ],
    absent_write=("sync_write_led", [10, 11], [1, 1]),
    failures=[
        (("sync_read_present_position", [1, 2, 3]), {2: {"silent": True}, 3: {"silent": True}},
         "Operation timed out", (("sync_read_present_position", [1, 2, 3]), [0, 0, 0])),
    ],
)


# ================================================================ XL-430

XL430_REGISTERS = [
    ("model_number", 0, "u16", "R", None),
    ("model_information", 2, "u32", "R", None),
    ("firmware_version", 6, "u8", "R", None),
    ("id", 7, "u8", "RW", None),
    ("buad_rate", 8, "u8", "RW", None),  # the register keeps this spelling
    ("return_delay_time", 9, "u8", "RW", None),
    ("drive_mode", 10, "u8", "RW", None),
    ("operating_mode", 11, "u8", "RW", None),
    ("secondary_id", 12, "u8", "RW", None),
    ("protocol_type", 13, "u8", "RW", None),
    ("homing_offset", 20, "i32", "RW", None),
    ("moving_threshold", 24, "u32", "RW", None),
    ("temperature_limit", 31, "u8", "RW", None),
    ("max_voltage_limit", 32, "u16", "RW", None),
    ("min_voltage_limit", 34, "u16", "RW", None),
    ("pwm_limit", 36, "u16", "RW", None),
    ("current_limit", 38, "u16", "RW", None),
    ("velocity_limit", 44, "u32", "RW", None),
    ("max_position_limit", 48, "u32", "RW", None),
    ("min_position_limit", 52, "u32", "RW", None),
    ("startup_configuration", 60, "u8", "RW", None),
    ("shutdown", 63, "u8", "RW", None),
    ("torque_enable", 64, "u8", "RW", None),
    ("led", 65, "u8", "RW", None),
    ("status_return_level", 68, "u8", "RW", None),
    ("registered_instruction", 69, "u8", "R", None),
    ("hardware_error_status", 70, "u8", "R", None),
    ("velocity_i_gain", 76, "u16", "RW", None),
    ("velocity_p_gain", 78, "u16", "RW", None),
    ("position_d_gain", 80, "u16", "RW", None),
    ("position_i_gain", 82, "u16", "RW", None),
    ("position_p_gain", 84, "u16", "RW", None),
    ("feedforward_2nd_gain", 88, "u16", "RW", None),
    ("feedforward_1st_gain", 90, "u16", "RW", None),
    ("bus_watchdog", 98, "u8", "RW", None),
    ("goal_pwm", 100, "u16", "RW", None),
    ("goal_current", 102, "u16", "RW", None),
    ("goal_velocity", 104, "u32", "RW", None),
    ("profile_acceleration", 108, "u32", "RW", None),
    ("profile_velocity", 112, "u32", "RW", None),
    ("goal_position", 116, "u32", "RW", None),
    ("realtime_tick", 120, "u16", "R", None),
    ("moving", 122, "u8", "R", None),
    ("moving_status", 123, "u8", "R", None),
    ("present_pwm", 124, "u16", "R", None),
    ("present_current", 126, "u16", "R", None),
    ("present_velocity", 128, "u32", "R", None),
    ("present_position", 132, "u32", "R", None),
    ("velocity_trajectory", 136, "u32", "R", None),
    ("position_trajectory", 140, "u32", "R", None),
    ("present_input_voltage", 144, "u16", "R", None),
    ("present_temperature", 146, "u8", "R", None),
    ("backup_ready", 147, "u8", "R", None),
    *[(f"indirect_address_{n}", 166 + 2 * n, "u16", "RW", None) for n in range(1, 7)],
    *[(f"indirect_data_{n}", 223 + n, "u8", "RW", None) for n in range(1, 7)],
]

XL430 = Model(
    name="xl430",
    cls=tarvik.Xl430PyController,
    framing="v2",
    devices=(1, 2, 3, 5, 7, 8),
    registers=XL430_REGISTERS,
    kinds={},
    # 17 read-only rows, 48 read-write
    shape={"u8": (27, 20), "u16": (24, 19), "u32": (13, 8), "i32": (1, 1)},
    method_count=233,
    byte_register="led",
    missing=["write_present_position", "write_firmware_version", "sync_write_hardware_error_status",
             "read_raw_goal_position",
             *[prefix + name for prefix in ("read_", "write_", "sync_read_", "sync_write_")
               for name in ("baud_rate", "baudrate")]],
    doc_examples=[
        ("write_homing_offset", "($self, id, value)", "Write register *$name* (addr: $addr, type: i32)"),
        ("sync_write_goal_position", "($self, ids, values)",
         "Sync write register *$name* (addr: $addr, type: u32)"),
        ("factory_reset", "($self, id, conserve_id_only=True, conserve_id_and_baudrate=True)", None),
        ("sync_read_raw_data", "($self, ids, addr, length)", None),
    ],
    single_frames=[
        (("ping", 1), "FF FF FD 00 01 03 00 01 19 4E", None, True),
        (("reboot", 1), "FF FF FD 00 01 03 00 08 2F 4E", None, True),
        (("factory_reset", 1), "FF FF FD 00 01 04 00 06 02 AB E6", None, None),
        (("factory_reset", 1, False), "FF FF FD 00 01 04 00 06 02 AB E6", None, None),
        (("factory_reset", 1, True, False), "FF FF FD 00 01 04 00 06 01 A1 E6", None, None),
        (("factory_reset", 1, False, False), "FF FF FD 00 01 04 00 06 FF A6 64", None, None),
        (("write_raw_data", 1, 64, [1]), "FF FF FD 00 01 06 00 03 40 00 01 DB 66", None, None),
        (("write_torque_enable", 1, 1), "FF FF FD 00 01 06 00 03 40 00 01 DB 66", None, None),
        (("write_goal_position", 1, 2048), "FF FF FD 00 01 09 00 03 74 00 00 08 00 00 42 89", None, None),
        (("write_homing_offset", 1, -1), "FF FF FD 00 01 09 00 03 14 00 FF FF FF FF AE 89", None, None),
        # an FD follows each FF FF FD; the length and the CRC count it
        (("write_raw_data", 1, 116, [0xFF, 0xFF, 0xFD, 0x00]),
         "FF FF FD 00 01 0A 00 03 74 00 FF FF FD FD 00 21 E7", None, None),
        (("write_homing_offset", 1, -131073), "FF FF FD 00 01 0A 00 03 14 00 FF FF FD FD FF 23 83",
         None, None),
        (("read_indirect_address_1", 3), "FF FF FD 00 03 07 00 02 A8 00 02 00 1D 51", None, [0]),
        (("read_raw_data", 1, 132, 4), "FF FF FD 00 01 07 00 02 84 00 04 00 1D 15",
         R("FF FF FD 00 01 08 00 55 00 00 08 00 00 1C 38"), [0, 8, 0, 0]),
        (("read_goal_pwm", 1), "FF FF FD 00 01 07 00 02 64 00 02 00 33 81",
         R("FF FF FD 00 01 06 00 55 00 2C 01 C0 33"), [300]),
        (("read_present_current", 1), "FF FF FD 00 01 07 00 02 7E 00 02 00 35 49",
         R("FF FF FD 00 01 06 00 55 00 FF FF CB 5B"), [65535]),
        (("read_homing_offset", 1), "FF FF FD 00 01 07 00 02 14 00 04 00 24 D5",
         R("FF FF FD 00 01 08 00 55 00 FF FF FF FF 96 38"), [-1]),
        (("read_present_velocity", 1), v2_frame(1, READ, addr_len(128, 4)),
         R("FF FF FD 00 01 08 00 55 00 FF FF FF FF 96 38"), [4294967295]),
        (("read_id", 1), v2_frame(1, READ, H("07 00 01 00")), {"replace": v2_status(1, b"\x05")}, [5]),
        # a stuffed answer: five parameter bytes on the wire, four once unstuffed
        (("read_raw_data", 1, 116, 4), "FF FF FD 00 01 07 00 02 74 00 04 00 35 D5",
         R("FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E"), [0xFF, 0xFF, 0xFD, 0xFF]),
        (("read_homing_offset", 1), "FF FF FD 00 01 07 00 02 14 00 04 00 24 D5",
         R("FF FF FD 00 01 09 00 55 00 FF FF FD FD FF DA 9E"), [-131073]),
    ],
    group_reads=[
        (("sync_read_id", []), "FF FF FD 00 FE 07 00 82 07 00 01 00 01 F9", {}, []),
        (("sync_read_id", [1, 2]), "FF FF FD 00 FE 09 00 82 07 00 01 00 01 02 45 B6", {}, [0, 0]),
        (("sync_read_raw_data", [1, 2], 224, 6), "FF FF FD 00 FE 09 00 82 E0 00 06 00 01 02 AD B2", {},
         [bytes(6), bytes(6)]),
        (("sync_read_goal_pwm", [1, 2, 3]), "FF FF FD 00 FE 0A 00 82 64 00 02 00 01 02 03 39 03", {},
         [0, 0, 0]),
        # the values in the order of the answers
        (("sync_read_present_position", [1, 2]), v2_group_read("84 00 04 00 01 02"),
         {1: P("78 56 34 12"), 2: P("00 00 00 80")}, [305419896, 2147483648]),
        (("sync_read_homing_offset", [3, 1]), v2_group_read("14 00 04 00 03 01"),
         {3: P("00 00 00 80"), 1: P("FF FF FF FF")}, [-2147483648, -1]),
        (("sync_read_moving", [5]), v2_group_read("7A 00 01 00 05"), {}, [0]),
        (("sync_read_indirect_data_1", [5]), v2_group_read("E0 00 01 00 05"), {}, [0]),
        # runs past address 255
        (("sync_read_raw_data", [1], 250, 20), v2_group_read("FA 00 14 00 01"), {}, [bytes(20)]),
        (("sync_read_led", [3, 1, 3]), v2_group_read("41 00 01 00 03 01 03"), {}, [0, 0, 0]),
    ],
    group_writes=[
        (("sync_write_raw_data", [1, 2], 116, [b"\xff\xff\xfd\xff", b"\x00\xff\xff\xfd"]),
         "FF FF FD 00 FE 13 00 83 74 00 04 00 01 FF FF FD FD FF 02 00 FF FF FD FD FE 90"),
        (("sync_write_led", [1, 2], [1, 0]), "FF FF FD 00 FE 0B 00 83 41 00 01 00 01 01 02 00 C4 F4"),
        (("sync_write_raw_data", [1, 2], 65, [b"\x01", [0]]),
         "FF FF FD 00 FE 0B 00 83 41 00 01 00 01 01 02 00 C4 F4"),
        (("sync_write_indirect_data_1", [7, 8], [16, 32]),
         "FF FF FD 00 FE 0B 00 83 E0 00 01 00 07 10 08 20 A9 22"),
        # more ids than values: only the pairs
        (("sync_write_led", [1, 2, 3], [1]), "FF FF FD 00 FE 09 00 83 41 00 01 00 01 01 1E 27"),
        # no ids: address and length alone
        (("sync_write_led", [], [1]), "FF FF FD 00 FE 07 00 83 41 00 01 00 67 81"),
        (("sync_write_goal_position", [1, 2], [2048, 1024]),
         "FF FF FD 00 FE 11 00 83 74 00 04 00 01 00 08 00 00 02 00 04 00 00 98 4C"),
        (("sync_write_homing_offset", [3], [-1]), "FF FF FD 00 FE 0C 00 83 14 00 04 00 03 FF FF FF FF 03 77"),
        (("sync_write_raw_data", [3], 20, [bytearray(b"\xff\xff\xff\xff")]),
         "FF FF FD 00 FE 0C 00 83 14 00 04 00 03 FF FF FF FF 03 77"),
        (("sync_write_goal_pwm", [1], [885]), "FF FF FD 00 FE 0A 00 83 64 00 02 00 01 75 03 3A A1"),
        (("sync_write_indirect_address_6", [5, 6], [224, 225]),
         "FF FF FD 00 FE 0D 00 83 B2 00 02 00 05 E0 00 06 E1 00 A2 04"),
        # values longer or shorter than ids
        (("sync_write_goal_position", [1, 2], [2048]), v2_group_write("74 00 04 00 01 00 08 00 00")),
        (("sync_write_goal_position", [7], [1, 2, 3]), v2_group_write("74 00 04 00 07 01 00 00 00")),
        (("sync_write_goal_position", [], [2048]), v2_group_write("74 00 04 00")),
    ],
    unpaired=[
        (("sync_write_goal_position", [1, 2, 3], [7]), 116, {2: "01 02 03 04"},
         {1: "07 00 00 00", 2: "01 02 03 04", 3: "00 00 00 00"}),
    ],
    refused=[("sync_write_goal_position", [1], []), ("sync_write_led", [], [])],
    wrong_length=[
        (("read_homing_offset", 1), {1: "FF FF FF"}, [0]),
        (("read_goal_pwm", 1), {1: "2C 01 00"}, [0]),
        (("sync_read_present_position", [2, 1]), {1: "00 02"}, [0, 0]),
        (("sync_read_goal_current", [1, 2]), {1: "01"}, [0, 0]),
    ],
    argument_errors=[
        # items that are no integers: the index protocol's own text, without
        # the argument's name in a group write
        (("sync_write_goal_position", [1], [1.0]), TypeError,
         "'float' object cannot be interpreted as an integer"),
        (("write_goal_position", 1, 1.0), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        (("sync_write_homing_offset", [1], ["1"]), TypeError,
         "'str' object cannot be interpreted as an integer"),
        (("write_homing_offset", 1, "1"), TypeError,
         "argument 'value': 'str' object cannot be interpreted as an integer"),
        (("sync_write_goal_pwm", [1], [None]), TypeError,
         "'NoneType' object cannot be interpreted as an integer"),
        (("write_goal_pwm", 1, None), TypeError,
         "argument 'value': 'NoneType' object cannot be interpreted as an integer"),
    ],
    absent_write=("sync_write_led", [10, 11], [1, 1]),
    # values whose bytes hold FF FF FD travel stuffed both ways and come back whole
    stuffed=[
        ("goal_position", 0xFFFDFFFF, "FF FF FD FF"),    # -131073 steps as u32
        ("homing_offset", -131073, "FF FF FD FF"),
        ("goal_velocity", 0xFDFFFF00, "00 FF FF FD"),    # the run ends the parameters
        ("profile_velocity", 0xFDFFFFFF, "FF FF FF FD"),  # the run after a third FF
    ],
)


# ================================================================ XL-330

XL330 = Model(
    name="xl330",
    cls=tarvik.Xl330PyController,
    framing="v2",
    devices=(1, 2, 3),
    registers=[
        ("model_number", 0, "u16", "R", None),
        ("model_information", 2, "u32", "R", None),
        ("firmware_version", 6, "u8", "RW", None),
        ("id", 7, "u8", "RW", None),
        ("baud_rate", 8, "u8", "RW", None),
        ("return_delay_time", 9, "u8", "RW", None),
        ("drive_mode", 10, "u8", "RW", None),
        ("operating_mode", 11, "u8", "RW", None),
        ("secondary_id", 12, "u8", "RW", None),
        ("protocol_type", 13, "u8", "RW", None),
        ("homing_offset", 20, "i32", "RW", None),
        ("moving_threshold", 24, "u32", "RW", None),
        ("temperature_limit", 31, "u8", "RW", None),
        ("max_voltage_limit", 32, "u16", "RW", None),
        ("min_voltage_limit", 34, "u16", "RW", None),
        ("pwm_limit", 36, "u16", "RW", None),
        ("current_limit", 38, "u16", "RW", None),
        ("torque_limit", 38, "u16", "RW", None),
        ("acceleration_limit", 40, "u32", "RW", None),
        ("moving_speed", 44, "u32", "RW", None),
        ("velocity_limit", 44, "u32", "RW", None),
        ("max_position_limit", 48, "i32", "RW", "radians"),
        ("min_position_limit", 52, "i32", "RW", "radians"),
        ("startup_configuration", 60, "u8", "RW", None),
        ("pwm_slope", 62, "u8", "RW", None),
        ("shutdown", 63, "u8", "RW", None),
        ("torque_enable", 64, "u8", "RW", "flag"),
        ("led", 65, "u8", "RW", None),
        ("status_return_level", 68, "u8", "RW", None),
        ("registered_instruction", 69, "u8", "RW", None),
        ("hardware_error_status", 70, "u8", "RW", None),
        ("velocity_i_gain", 76, "u16", "RW", None),
        ("velocity_p_gain", 78, "u16", "RW", None),
        ("position_d_gain", 80, "u16", "RW", None),
        ("position_i_gain", 82, "u16", "RW", None),
        ("position_p_gain", 84, "u16", "RW", None),
        ("feedforward_2nd_gain", 88, "u16", "RW", None),
        ("feedforward_1st_gain", 90, "u16", "RW", None),
        ("bus_watchdog", 98, "u8", "RW", None),
        ("goal_pwm", 100, "u16", "RW", None),
        ("goal_current", 102, "i16", "RW", None),
        ("goal_velocity", 104, "i32", "RW", None),
        ("profile_acceleration", 108, "u32", "RW", None),
        ("profile_velocity", 112, "u32", "RW", None),
        ("goal_position", 116, "i32", "RW", "radians"),
        ("realtime_tick", 120, "u16", "R", None),
        ("moving", 122, "u8", "R", None),
        ("moving_status", 123, "u8", "R", None),
        ("present_pwm", 124, "u16", "R", None),
        ("present_current", 126, "i16", "R", None),
        ("present_velocity", 128, "i32", "R", None),
        ("present_position", 132, "i32", "R", "radians"),
        ("velocity_trajectory", 136, "u32", "R", None),
        ("position_trajectory", 140, "u32", "R", None),
        ("present_input_voltage", 144, "u16", "R", None),
        ("present_temperature", 146, "u8", "R", None),
        ("backup_ready", 147, "u8", "R", None),
        *[(f"indirect_address_{n}", 166 + 2 * n, "u16", "RW", None) for n in range(1, 7)],
        *[(f"indirect_data_{n}", 223 + n, "u8", "RW", None) for n in range(1, 7)],
    ],
    # signed 32-bit counts, 4096 a turn, count 2048 at 0 rad; torque enable a flag
    kinds={"radians": Kind(float, ("00 0C 00 00", PI / 2), (1.0, "8B 0A 00 00")), "flag": FLAG},
    shape={"u8": (28, 24), "u16": (23, 19), "i16": (2, 1), "u32": (9, 6), "i32": (7, 5)},
    method_count=273,
    byte_register="led",
    missing=[
        "write_present_position", "write_raw_present_position", "sync_write_present_position",
        "sync_write_raw_present_position", "write_model_number", "sync_write_backup_ready",
        "read_raw_goal_velocity", "sync_write_raw_led", "read_baudrate", "write_baudrate",
    ],
    doc_examples=[
        # radians and booleans in Python; the raw type in the docs
        ("read_goal_position", "($self, id)", "Read register *$name* (addr: $addr, type: i32)"),
        ("sync_write_raw_torque_enable", "($self, ids, values)",
         "Sync write raw register *$name* (addr: $addr, type: u8)"),
        ("write_goal_current", "($self, id, value)", "Write register *$name* (addr: $addr, type: i16)"),
        ("read_goal_pwm", "($self, id)", None),
    ],
    single_frames=[
        (("write_goal_position", 1, 0.0), "FF FF FD 00 01 09 00 03 74 00 00 08 00 00 42 89", None, None),
        (("write_raw_goal_position", 1, 2048), "FF FF FD 00 01 09 00 03 74 00 00 08 00 00 42 89",
         None, None),
        (("read_goal_position", 1), "FF FF FD 00 01 07 00 02 74 00 04 00 35 D5", P("00 08 00 00"), [0.0]),
        (("read_raw_goal_position", 1), "FF FF FD 00 01 07 00 02 74 00 04 00 35 D5", P("00 08 00 00"),
         [2048]),
        (("read_present_position", 1), "FF FF FD 00 01 07 00 02 84 00 04 00 1D 15", P("00 04 00 00"),
         [-PI / 2]),
        (("read_torque_enable", 1), "FF FF FD 00 01 07 00 02 40 00 01 00 3C DB", P("02"), [True]),
        (("read_raw_torque_enable", 1), "FF FF FD 00 01 07 00 02 40 00 01 00 3C DB", P("02"), [2]),
        (("write_torque_enable", 1, True), "FF FF FD 00 01 06 00 03 40 00 01 DB 66", None, None),
        (("write_raw_torque_enable", 1, 1), "FF FF FD 00 01 06 00 03 40 00 01 DB 66", None, None),
        (("read_raw_data", 1, 132, 4), "FF FF FD 00 01 07 00 02 84 00 04 00 1D 15", P("00 08 00 00"),
         [0, 8, 0, 0]),
        (("write_led", 1, 1), v2_frame(1, WRITE, H("41 00 01")), None, None),
        (("write_led", 1, True), v2_frame(1, WRITE, H("41 00 01")), None, None),
        (("write_goal_pwm", 1, 885), v2_frame(1, WRITE, H("64 00 75 03")), None, None),
        (("write_goal_current", 1, -2), v2_frame(1, WRITE, H("66 00 FE FF")), None, None),
        (("write_goal_current", 1, -32768), v2_frame(1, WRITE, H("66 00 00 80")), None, None),
        (("write_goal_velocity", 1, -1), v2_frame(1, WRITE, H("68 00 FF FF FF FF")), None, None),
        (("write_profile_velocity", 1, 100000), v2_frame(1, WRITE, H("70 00 A0 86 01 00")), None, None),
        (("write_moving_threshold", 1, 4294967295), v2_frame(1, WRITE, H("18 00 FF FF FF FF")), None,
         None),
        (("write_homing_offset", 1, -2147483648), v2_frame(1, WRITE, H("14 00 00 00 00 80")), None, None),
        (("write_indirect_address_1", 1, 224), v2_frame(1, WRITE, H("A8 00 E0 00")), None, None),
        (("write_current_limit", 1, 1000), v2_frame(1, WRITE, H("26 00 E8 03")), None, None),
        (("write_torque_limit", 1, 1000), v2_frame(1, WRITE, H("26 00 E8 03")), None, None),
        (("write_velocity_limit", 1, 200), v2_frame(1, WRITE, H("2C 00 C8 00 00 00")), None, None),
        (("write_moving_speed", 1, 200), v2_frame(1, WRITE, H("2C 00 C8 00 00 00")), None, None),
        (("write_id", 1, 253), v2_frame(1, WRITE, H("07 00 FD")), None, None),
        (("write_firmware_version", 1, 7), v2_frame(1, WRITE, H("06 00 07")), None, None),
        (("write_hardware_error_status", 1, 0), v2_frame(1, WRITE, H("46 00 00")), None, None),
        (("write_goal_position", 1, -3.2), v2_frame(1, WRITE, H("74 00 DA FF FF FF")), None, None),
        (("write_raw_goal_position", 1, -1), v2_frame(1, WRITE, H("74 00 FF FF FF FF")), None, None),
        (("write_raw_torque_enable", 1, 2), v2_frame(1, WRITE, H("40 00 02")), None, None),
    ],
    group_reads=[
        (("sync_read_goal_position", [1, 2]), "FF FF FD 00 FE 09 00 82 74 00 04 00 01 02 31 FA",
         {1: P("00 08 00 00"), 2: P("FF FF FF FF")}, [0.0, -3.143126634377679]),
        (("sync_read_raw_goal_position", [1, 2]), "FF FF FD 00 FE 09 00 82 74 00 04 00 01 02 31 FA",
         {1: P("FF FF FF FF"), 2: P("00 10 00 00")}, [-1, 4096]),
        (("sync_read_present_position", [1, 2]), v2_group_read("84 00 04 00 01 02"),
         {1: P("00 0C 00 00"), 2: P("00 00 00 00")}, [PI / 2, -PI]),
        (("sync_read_raw_torque_enable", [3]), v2_group_read("40 00 01 00 03"), {3: P("01")}, [1]),
        (("sync_read_torque_enable", [1, 2, 3]), v2_group_read("40 00 01 00 01 02 03"),
         {1: P("00"), 2: P("01"), 3: P("02")}, [False, True, True]),
        (("sync_read_max_voltage_limit", [1, 2]), "FF FF FD 00 FE 09 00 82 20 00 02 00 01 02 62 62",
         {1: P("8C 00"), 2: P("78 00")}, [140, 120]),
        (("sync_read_max_voltage_limit", []), "FF FF FD 00 FE 07 00 82 20 00 02 00 0E 9F", {}, []),
        (("sync_read_goal_position", []), v2_group_read("74 00 04 00"), {}, []),
        (("sync_read_goal_pwm", [1, 2]), v2_group_read("64 00 02 00 01 02"),
         {1: P("38 FF"), 2: P("38 FF")}, [65336, 65336]),
        (("sync_read_goal_current", [2]), v2_group_read("66 00 02 00 02"), {2: P("38 FF")}, [-200]),
        (("sync_read_present_velocity", [3]), v2_group_read("80 00 04 00 03"), {3: P("01 00 00 80")},
         [-2147483647]),
        (("sync_read_velocity_trajectory", [3]), v2_group_read("88 00 04 00 03"), {3: P("01 00 00 80")},
         [2147483649]),
        (("sync_read_firmware_version", [3]), v2_group_read("06 00 01 00 03"), {3: P("2A")}, [42]),
    ],
    group_writes=[
        (("sync_write_goal_position", [1], [0.0]), "FF FF FD 00 FE 0C 00 83 74 00 04 00 01 00 08 00 00 7F 23"),
        (("sync_write_torque_enable", [1, 2], [True, False]),
         "FF FF FD 00 FE 0B 00 83 40 00 01 00 01 01 02 00 C2 E4"),
        (("sync_write_goal_current", [1, 2], [-1, 300]),
         "FF FF FD 00 FE 0D 00 83 66 00 02 00 01 FF FF 02 2C 01 0C CD"),
        (("sync_write_return_delay_time", [1, 2], [0, 250]),
         "FF FF FD 00 FE 0B 00 83 09 00 01 00 01 00 02 FA 64 77"),
        (("sync_write_profile_velocity", [1, 2], [100, 305419896]),
         "FF FF FD 00 FE 11 00 83 70 00 04 00 01 64 00 00 00 02 78 56 34 12 39 D9"),
        (("sync_write_velocity_p_gain", [3], [1000]), "FF FF FD 00 FE 0A 00 83 4E 00 02 00 03 E8 03 BB 47"),
        (("sync_write_indirect_address_1", [1, 2], [65535, 0]),
         "FF FF FD 00 FE 0D 00 83 A8 00 02 00 01 FF FF 02 00 00 2E 6A"),
        (("sync_write_moving_threshold", [1], [4294967295]),
         "FF FF FD 00 FE 0C 00 83 18 00 04 00 01 FF FF FF FF 70 DD"),
        (("sync_write_goal_pwm", [1, 2], [885, 10]), v2_group_write("64 00 02 00 01 75 03 02 0A 00")),
        (("sync_write_raw_goal_position", [1, 2], [2048, -1]),
         v2_group_write("74 00 04 00 01 00 08 00 00 02 FF FF FF FF")),
        (("sync_write_raw_torque_enable", [1], [2]), v2_group_write("40 00 01 00 01 02")),
        (("sync_write_operating_mode", [1], [200]), v2_group_write("0B 00 01 00 01 C8")),
        (("sync_write_homing_offset", [1], [-1]), v2_group_write("14 00 04 00 01 FF FF FF FF")),
        # aliased registers send identical packets
        (("sync_write_moving_speed", [1], [200]), v2_group_write("2C 00 04 00 01 C8 00 00 00")),
        (("sync_write_velocity_limit", [1], [200]), v2_group_write("2C 00 04 00 01 C8 00 00 00")),
        # lists of different lengths: pairs up to the shorter one
        (("sync_write_id", [1, 2, 3], [4]), "FF FF FD 00 FE 09 00 83 07 00 01 00 01 04 42 37"),
        (("sync_write_id", [1], [4, 5, 6]), "FF FF FD 00 FE 09 00 83 07 00 01 00 01 04 42 37"),
        (("sync_write_temperature_limit", [1, 2, 3], [70, 80]),
         "FF FF FD 00 FE 0B 00 83 1F 00 01 00 01 46 02 50 92 11"),
        (("sync_write_temperature_limit", [1], [70, 80]), "FF FF FD 00 FE 09 00 83 1F 00 01 00 01 46 D5 F6"),
        (("sync_write_raw_min_position_limit", [1, 2, 3], [0]), v2_group_write("34 00 04 00 01 00 00 00 00")),
        (("sync_write_raw_min_position_limit", [1], [0, 5]), v2_group_write("34 00 04 00 01 00 00 00 00")),
        (("sync_write_goal_position", [1, 2, 3], [PI, -PI]),
         v2_group_write("74 00 04 00 01 00 10 00 00 02 00 00 00 00")),
        # surplus values are converted (infinities and all) but not sent
        (("sync_write_max_position_limit", [2], [1.0, math.inf, -math.inf]),
         v2_group_write("30 00 04 00 02 8B 0A 00 00")),
        (("sync_write_torque_enable", [5, 6, 7], [numpy.True_]), v2_group_write("40 00 01 00 05 01")),
        (("sync_write_torque_enable", [5], [False, True, numpy.bool_(True)]),
         v2_group_write("40 00 01 00 05 00")),
        # no ids: a request naming no servo
        (("sync_write_led", [], [1]), "FF FF FD 00 FE 07 00 83 41 00 01 00 67 81"),
        (("sync_write_return_delay_time", [], [5]), "FF FF FD 00 FE 07 00 83 09 00 01 00 79 21"),
        (("sync_write_goal_position", [], [0.0]), v2_group_write("74 00 04 00")),
        (("sync_write_raw_max_position_limit", [], [0]), v2_group_write("30 00 04 00")),
        (("sync_write_torque_enable", [], [True]), v2_group_write("40 00 01 00")),
        # a repeated id gets two entries, in list order
        (("sync_write_return_delay_time", [1, 1], [0, 5]), v2_group_write("09 00 01 00 01 00 01 05")),
    ],
    unpaired=[
        (("sync_write_goal_position", [1, 2, 3], [0.0, 1.0]), 116, {3: "4D 00 00 00"},
         {1: "00 08 00 00", 2: "8B 0A 00 00", 3: "4D 00 00 00"}),
    ],
    refused=[
        ("sync_write_goal_position", [1], []),
        ("sync_write_goal_position", [], []),
        ("sync_write_max_position_limit", [1, 2], []),
        ("sync_write_torque_enable", [1], []),
        ("sync_write_raw_goal_position", [1], []),
        ("sync_write_raw_torque_enable", [], []),
        ("sync_write_led", [1, 2], []),
    ],
    wrong_length=[
        (("read_goal_position", 1), {1: "00 08"}, [-PI]),
        (("read_raw_present_position", 1), {1: ""}, [0]),
        (("read_torque_enable", 1), {1: "01 00"}, [False]),
        (("sync_read_goal_position", [2, 1]), {1: "00 08"}, [-PI, -PI]),
        (("sync_read_raw_min_position_limit", [1]), {1: "00 08 00 00 00"}, [0]),
        (("sync_read_torque_enable", [1, 2]), {1: ""}, [False, False]),
    ],
    argument_errors=[
        # radians: anything with a float value
        (("write_goal_position", 1, "1.0"), TypeError, "argument 'value': must be real number, not str"),
        (("write_min_position_limit", 1, None), TypeError,
         "argument 'value': must be real number, not NoneType"),
        (("write_goal_position", 1, 10**400), OverflowError, "int too large to convert to float"),
        (("sync_write_goal_position", [1], ["x"]), TypeError, "must be real number, not str"),
        (("sync_write_max_position_limit", [1], [0.0, None]), TypeError,
         "must be real number, not NoneType"),
        # raw twins: the register's own range
        (("write_raw_goal_position", 1, 2**31), OverflowError, OUT_OF_RANGE),
        (("write_raw_max_position_limit", 1, -2**31 - 1), OverflowError, OUT_OF_RANGE),
        (("write_raw_goal_position", 1, 1.0), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        (("sync_write_raw_goal_position", [1], [2**31]), OverflowError, OUT_OF_RANGE),
        (("write_raw_torque_enable", 1, 256), OverflowError, OUT_OF_RANGE),
        (("write_raw_torque_enable", 1, -1), OverflowError, OUT_OF_RANGE),
        (("sync_write_raw_torque_enable", [1], [256]), OverflowError, OUT_OF_RANGE),
        # the list tests come before the elements, ids before values
        (("sync_write_raw_goal_position", [300], 5), TypeError,
         "argument 'values': 'int' object is not an instance of 'list'"),
        (("sync_write_goal_position", [1], (0.0,)), TypeError,
         "argument 'values': 'tuple' object is not an instance of 'list'"),
        (("sync_write_torque_enable", [256], [1]), OverflowError, OUT_OF_RANGE),
        (("sync_read_goal_position", (1, 2)), TypeError,
         "argument 'ids': 'tuple' object is not an instance of 'list'"),
    ],
    absent_write=("sync_write_led", [10, 11], [1, 1]),
    round_trips=[(register, raw, back) for register in ("goal_position", "max_position_limit")
                 for raw, back in [(2, 1), (11, 10), (2048, 2048), (4096, 4096)]],
)


# ================================================================ the STS family

# The register table of Sts3215PyController, which Sm40BlPyController and
# Sts3025BlPyController carry as well, with the same conversions.
STS_REGISTERS = [
    ("model", 3, "u16", "R", None),
    ("id", 5, "u8", "RW", None),
    ("baudrate", 6, "u8", "RW", None),
    ("return_delay_time", 7, "u8", "RW", None),
    ("response_status_level", 8, "u8", "RW", None),
    ("min_angle_limit", 9, "u16", "RW", "code"),
    ("max_angle_limit", 11, "u16", "RW", "code"),
    ("max_temperature_limit", 13, "u8", "RW", None),
    ("max_voltage_limit", 14, "u8", "RW", None),
    ("min_voltage_limit", 15, "u8", "RW", None),
    ("max_torque_limit", 16, "u16", "RW", None),
    ("phase", 18, "u8", "RW", None),
    ("unloading_condition", 19, "u8", "RW", None),
    ("led_alarm_condition", 20, "u8", "RW", None),
    ("p_coefficient", 21, "u8", "RW", None),
    ("d_coefficient", 22, "u8", "RW", None),
    ("i_coefficient", 23, "u8", "RW", None),
    ("minimum_startup_force", 24, "u16", "RW", None),
    ("cw_dead_zone", 26, "u8", "RW", None),
    ("ccw_dead_zone", 27, "u8", "RW", None),
    ("protection_current", 28, "u16", "RW", None),
    ("angular_resolution", 30, "u8", "RW", None),
    ("offset", 31, "u16", "RW", "code"),
    ("mode", 33, "u8", "RW", None),
    ("protective_torque", 34, "u8", "RW", None),
    ("protection_time", 35, "u8", "RW", None),
    ("overload_torque", 36, "u8", "RW", None),
    ("speed_closed_loop_p_coefficient", 37, "u8", "RW", None),
    ("over_current_protection_time", 38, "u8", "RW", None),
    ("velocity_closed_loop_i_coefficient", 39, "u8", "RW", None),
    ("torque_enable", 40, "u8", "RW", "flag"),
    ("acceleration", 41, "u8", "RW", None),
    ("goal_position", 42, "i16", "RW", "radians"),
    ("goal_time", 44, "u16", "RW", None),
    ("goal_speed", 46, "u16", "RW", "speed"),
    ("torque_limit", 48, "u16", "RW", None),
    ("lock", 55, "u8", "RW", "flag"),
    ("present_position", 56, "u16", "R", "count"),
    ("present_speed", 58, "u16", "R", "sign15"),
    ("present_load", 60, "u16", "R", "sign10"),
    ("present_voltage", 62, "u8", "R", None),
    ("present_temperature", 63, "u8", "R", None),
    ("status", 65, "u8", "R", None),
    ("moving", 66, "u8", "R", "flag"),
    ("present_current", 69, "u16", "R", None),
    ("maximum_acceleration", 85, "u16", "RW", None),
]

STS_KINDS = {
    # signed 16-bit steps, 4096 a turn, step 2048 at 0 rad
    "radians": Kind(float, ("00 0C", PI / 2), (1.0, "8B 0A")),
    # rad/s, the sign in bit 15
    "speed": Kind(float, ("8B 02", 0.9988653565259855), (-1.0, "8B 82")),
    # the offset and the angle limits: the sign at bit 11
    "code": Kind(int, ("01 08", -1), (-100, "64 08")),
    "count": Kind(int, ("34 12", 564)),       # the low 12 bits
    "sign15": Kind(int, ("05 80", -5)),       # sign and magnitude
    "sign10": Kind(int, ("05 04", -5)),
    "flag": FLAG,
}

STS_DOCS = [
    # radians, booleans and signed counts in Python; the raw type in the docs
    ("sync_read_goal_position", "($self, ids)", "Sync read register *$name* (addr: $addr, type: i16)"),
    ("write_raw_min_angle_limit", "($self, id, value)",
     "Write raw register *$name* (addr: $addr, type: u16)"),
    ("read_goal_speed", "($self, id)", "Read register *$name* (addr: $addr, type: u16)"),
    ("write_lock", "($self, id, value)", "Write register *$name* (addr: $addr, type: u8)"),
    ("read_moving", "($self, id)", "Read register *$name* (addr: $addr, type: u8)"),
    ("read_present_load", "($self, id)", "Read register *$name* (addr: $addr, type: u16)"),
]

STS_MISSING = ["write_present_position", "write_raw_moving", "read_raw_acceleration",
               "sync_write_present_load", "write_model"]

# Values the family refuses before anything is sent: the types of the
# arguments, and the ranges of the conversions (the angle limits report
# themselves as "offset"; goal speed reports the scaled magnitude, never the
# rad/s given).
STS_ARGUMENT_ERRORS = [
    # i32 user values: the i32 range is checked first
    (("write_offset", 1, 2**31), OverflowError, OUT_OF_RANGE),
    (("write_max_angle_limit", 1, -2**31 - 1), OverflowError, OUT_OF_RANGE),
    (("sync_write_min_angle_limit", [1], [2**31]), OverflowError, OUT_OF_RANGE),
    (("write_offset", 1, 1.0), TypeError,
     "argument 'value': 'float' object cannot be interpreted as an integer"),
    # raw twins take the register's own range
    (("write_raw_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_position", 1, -32769), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_goal_position", [1], [32768]), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_speed", 1, 65536), OverflowError, OUT_OF_RANGE),
    (("write_raw_goal_speed", 1, -1), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_min_angle_limit", [1], [-1]), OverflowError, OUT_OF_RANGE),
    (("write_raw_offset", 1, 65536), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_torque_enable", [1], [256]), OverflowError, OUT_OF_RANGE),
    (("write_goal_position", 1, "x"), TypeError, "argument 'value': must be real number, not str"),
    (("sync_write_goal_speed", [1], ["x"]), TypeError, "must be real number, not str"),
    # a surplus value out of type fails before anything else
    (("sync_write_acceleration", [1], [10, 300]), OverflowError, OUT_OF_RANGE),
    # one bad value of a group write and no servo is written, not even the
    # good ones; a surplus value that fails its conversion fails the call
    (("write_offset", 1, 5000), RuntimeError, "offset value 5000 out of range [-4095, 4095]"),
    (("write_offset", 1, 4096), RuntimeError, "offset value 4096 out of range [-4095, 4095]"),
    (("write_offset", 1, -4096), RuntimeError, "offset value -4096 out of range [-4095, 4095]"),
    (("write_min_angle_limit", 1, 5000), RuntimeError, "offset value 5000 out of range [-4095, 4095]"),
    (("write_max_angle_limit", 1, -5000), RuntimeError, "offset value -5000 out of range [-4095, 4095]"),
    (("write_min_angle_limit", 1, -4096), RuntimeError, "offset value -4096 out of range [-4095, 4095]"),
    (("write_offset", 1, 2**31 - 1), RuntimeError, "offset value 2147483647 out of range [-4095, 4095]"),
    (("write_goal_speed", 1, 50.2763), RuntimeError, "goal_speed value 32767 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, 50.27622294514128), RuntimeError,
     "goal_speed value 32767 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, 50.28), RuntimeError, "goal_speed value 32769 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, 60.0), RuntimeError, "goal_speed value 39104 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, -60.0), RuntimeError, "goal_speed value 39104 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, -100.0), RuntimeError, "goal_speed value 65173 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, math.nan), RuntimeError, "goal_speed value nan is not a number"),
    (("write_goal_speed", 1, math.inf), RuntimeError,
     "goal_speed value 9223372036854775807 out of range [-32767, 32767]"),
    (("write_goal_speed", 1, -math.inf), RuntimeError,
     "goal_speed value 9223372036854775807 out of range [-32767, 32767]"),
    (("sync_write_offset", [1, 2], [0, 5000]), RuntimeError, "offset value 5000 out of range [-4095, 4095]"),
    (("sync_write_min_angle_limit", [1, 2], [4096, -4096]), RuntimeError,
     "offset value 4096 out of range [-4095, 4095]"),
    # the first failing element is named
    (("sync_write_min_angle_limit", [1, 2, 3], [0, 5000, -6000]), RuntimeError,
     "offset value 5000 out of range [-4095, 4095]"),
    (("sync_write_goal_speed", [1, 2], [1.0, 60.0]), RuntimeError,
     "goal_speed value 39104 out of range [-32767, 32767]"),
    (("sync_write_goal_speed", [1], [math.nan]), RuntimeError, "goal_speed value nan is not a number"),
    # a NaN is refused where it comes in the list, as a value out of range is
    (("sync_write_goal_speed", [1, 2], [60.0, math.nan]), RuntimeError,
     "goal_speed value 39104 out of range [-32767, 32767]"),
    (("sync_write_goal_speed", [1], [1.0, math.nan, 60.0]), RuntimeError, "goal_speed value nan is not a number"),
    (("sync_write_goal_speed", [1], [1.0, 100.0]), RuntimeError,
     "goal_speed value 65173 out of range [-32767, 32767]"),
    (("sync_write_max_angle_limit", [1], [100, 5000]), RuntimeError,
     "offset value 5000 out of range [-4095, 4095]"),
    (("sync_write_offset", [1], [0, 9999]), RuntimeError, "offset value 9999 out of range [-4095, 4095]"),
]

STS3215 = Model(
    name="sts3215",
    cls=tarvik.Sts3215PyController,
    framing="feetech",
    devices=(1, 2, 3, 4, 5, 7),
    registers=STS_REGISTERS,
    kinds=STS_KINDS,
    shape={"u8": (30, 26), "u16": (15, 10), "i16": (1, 1)},
    method_count=209,
    byte_register="acceleration",
    missing=STS_MISSING,
    doc_examples=STS_DOCS,
    single_frames=[
        (("ping", 1), "FF FF 01 02 01 FB", None, True),
        (("reboot", 1), "FF FF 01 02 08 F4", None, True),
        (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
        (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", None, [0, 0]),
        (("read_present_position", 1), "FF FF 01 04 02 38 02 BE", None, [0]),
        (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", None, []),
        (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", R("FF FF 01 05 00 34 12 07 AC"),
         [0x34, 0x12, 7]),
        (("write_raw_data", 1, 42, [0, 8]), "FF FF 01 05 03 2A 00 08 C4", None, None),
        (("write_goal_position", 1, 0.0), "FF FF 01 05 03 2A 00 08 C4", None, None),
        (("write_raw_data", 1, 42, []), "FF FF 01 03 03 2A CE", None, None),
        (("read_model", 1), "FF FF 01 04 02 03 02 F3", R("FF FF 01 04 00 09 03 EE"), [777]),
        # the status error byte is never looked at
        (("read_model", 1), "FF FF 01 04 02 03 02 F3", R("FF FF 01 04 24 09 03 CA"), [777]),
        (("read_maximum_acceleration", 7), "FF FF 07 04 02 55 02 9B", None, [0]),
        (("read_status", 7), "FF FF 07 04 02 41 01 B0", None, [0]),
        (("write_id", 1, 7), "FF FF 01 04 03 05 07 EB", None, None),
        (("write_goal_time", 3, 1000), "FF FF 03 05 03 2C E8 03 DD", None, None),
        (("write_angular_resolution", 1, 0), "FF FF 01 04 03 1E 00 D9", None, None),
        (("write_torque_enable", 1, True), "FF FF 01 04 03 28 01 CE", None, None),
        (("write_torque_limit", 1, 65535), "FF FF 01 05 03 30 FF FF C8", None, None),
        (("write_p_coefficient", 1, 255), "FF FF 01 04 03 15 FF E3", None, None),
        (("write_goal_position", 1, -2 * PI), "FF FF 01 05 03 2A 00 F8 D4", None, None),
        (("write_goal_position", 1, -60.0), "FF FF 01 05 03 2A 00 80 4C", None, None),
        (("write_goal_speed", 1, 1.0), "FF FF 01 05 03 2E 8B 02 3B", None, None),
        (("write_goal_speed", 1, -1.0), "FF FF 01 05 03 2E 8B 82 BB", None, None),
        (("write_lock", 1, True), "FF FF 01 04 03 37 01 BF", None, None),
        (("write_raw_goal_speed", 1, 65535), "FF FF 01 05 03 2E FF FF CA", None, None),
    ],
    group_reads=[
        (("sync_read_raw_data", [1, 2], 56, 2), "FF FF FE 06 82 38 02 01 02 3C", {}, [b"\0\0", b"\0\0"]),
        (("sync_read_present_voltage", [1, 2]), "FF FF FE 06 82 3E 01 01 02 37",
         {1: R("FF FF 01 03 00 7B 80"), 2: R("FF FF 02 03 00 7C 7E")}, [123, 124]),
        (("sync_read_present_current", [3]), "FF FF FE 05 82 45 02 03 30",
         {3: R("FF FF 03 04 00 12 01 E5")}, [274]),
        (("sync_read_raw_max_angle_limit", [1, 2]), "FF FF FE 06 82 0B 02 01 02 69",
         {1: R("FF FF 01 04 00 FF 17 E4"), 2: R("FF FF 02 04 00 64 08 8D")}, [6143, 2148]),
        (("sync_read_max_angle_limit", [1, 2]), "FF FF FE 06 82 0B 02 01 02 69",
         {1: R("FF FF 01 04 00 FF 17 E4"), 2: R("FF FF 02 04 00 64 08 8D")}, [4095, -100]),
        (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A", {}, [-PI, -PI]),
        # empty ids: the request still goes out, nothing is awaited
        (("sync_read_id", []), "FF FF FE 04 82 05 01 75", {}, []),
        (("sync_read_goal_speed", []), "FF FF FE 04 82 2E 02 4B", {}, []),
        # the order of ids is the order of the answers; an id named twice answers twice
        (("sync_read_present_load", [3, 1, 3]), "FF FF FE 07 82 3C 02 03 01 03 33",
         {3: R("FF FF 03 04 00 05 04 EF"), 1: R("FF FF 01 04 00 05 08 ED")}, [-5, 5, 0]),
    ],
    group_writes=[
        (("sync_write_raw_data", [1, 2], 42, [[0, 8], [0, 8]]), "FF FF FE 0A 83 2A 02 01 00 08 02 00 08 35"),
        (("sync_write_return_delay_time", [1, 2], [0, 250]), "FF FF FE 08 83 07 01 01 00 02 FA 71"),
        (("sync_write_max_torque_limit", [1, 2], [1000, 500]), "FF FF FE 0A 83 10 02 01 E8 03 02 F4 01 7F"),
        (("sync_write_max_angle_limit", [1, 2], [100, -100]), "FF FF FE 0A 83 0B 02 01 64 00 02 64 08 94"),
        (("sync_write_raw_max_angle_limit", [1, 2], [100, 2148]),
         "FF FF FE 0A 83 0B 02 01 64 00 02 64 08 94"),
        (("sync_write_goal_time", [1, 2], [500, 1000]), "FF FF FE 0A 83 2C 02 01 F4 01 02 E8 03 63"),
        (("sync_write_id", [1], [2]), "FF FF FE 06 83 05 01 01 02 6F"),
        (("sync_write_id", [1], [True]), "FF FF FE 06 83 05 01 01 01 70"),
        (("sync_write_goal_position", [3, 4], [0.0, -3.2]), "FF FF FE 0A 83 2A 02 03 00 08 04 DA FF 60"),
        (("sync_write_goal_speed", [1, 2], [1.0, -1.0]), "FF FF FE 0A 83 2E 02 01 8B 02 02 8B 82 A7"),
        (("sync_write_offset", [1, 2], [-2048, 4095]), "FF FF FE 0A 83 1F 02 01 00 18 02 FF 17 22"),
        (("sync_write_torque_enable", [1, 2], [True, False]), "FF FF FE 08 83 28 01 01 01 02 00 49"),
        (("sync_write_raw_lock", [1], [1]), "FF FF FE 06 83 37 01 01 01 3E"),
        (("sync_write_raw_torque_enable", [1], [2]), "FF FF FE 06 83 28 01 01 02 4C"),
        (("sync_write_raw_offset", [1], [0x2800]), "FF FF FE 07 83 1F 02 01 00 28 2D"),
        (("sync_write_raw_max_angle_limit", [1], [4095]), "FF FF FE 07 83 0B 02 01 FF 0F 5B"),
        (("sync_write_raw_goal_position", [1, 2], [-32768, 32767]),
         "FF FF FE 0A 83 2A 02 01 00 80 02 FF 7F 47"),
        (("sync_write_raw_data", [1, 2], 44, [bytes([0xF4, 1]), [0xE8, 3]]),
         "FF FF FE 0A 83 2C 02 01 F4 01 02 E8 03 63"),
        (("sync_write_raw_data", [1, 2], 10, [[], []]), "FF FF FE 06 83 0A 00 01 02 6B"),
        # duplicate ids are sent as they are
        (("sync_write_id", [3, 3], [1, 2]), "FF FF FE 08 83 05 01 03 01 03 02 67"),
        # values shorter than ids: pairs up to the shorter list, the length
        # byte stays the register width
        (("sync_write_acceleration", [1, 2, 3], [10, 20]), "FF FF FE 08 83 29 01 01 0A 02 14 2B"),
        (("sync_write_goal_speed", [1, 2, 3], [1.0, -1.0]), "FF FF FE 0A 83 2E 02 01 8B 02 02 8B 82 A7"),
        # values longer than ids: the surplus is converted and packed, not sent
        (("sync_write_acceleration", [1], [10, 20]), "FF FF FE 06 83 29 01 01 0A 43"),
        (("sync_write_maximum_acceleration", [5], [16, 99]), "FF FF FE 07 83 55 02 05 10 00 0B"),
        (("sync_write_goal_position", [3, 4], [0.0, -3.2, math.inf]),
         "FF FF FE 0A 83 2A 02 03 00 08 04 DA FF 60"),
    ],
    unpaired=[
        (("sync_write_acceleration", [1, 2, 3], [10, 20]), 41, {3: "63"}, {1: "0A", 2: "14", 3: "63"}),
    ],
    refused=[
        ("sync_write_acceleration", [], [10]),
        ("sync_write_acceleration", [1], []),
        ("sync_write_goal_speed", [], []),
        ("sync_write_raw_data", [1], 10, []),
    ],
    wrong_length=[
        (("read_goal_speed", 1), {1: "00"}, [0.0]),
        (("sync_read_lock", [1, 2]), {2: "00 00"}, [False, False]),
    ],
    argument_errors=STS_ARGUMENT_ERRORS,
    absent_write=("sync_write_acceleration", [10, 11], [1, 1]),
    round_trips=[("goal_position", 11, 10), ("goal_position", 2, 1), ("goal_position", 2048, 2048),
                 ("goal_speed", 0x028B, 0x028B)],
)

STS_BL_REGISTERS = sorted(STS_REGISTERS + [
    # two read-only firmware bytes ahead of the family's table
    ("firmware_main_version", 0, "u8", "R", None),
    ("firmware_sub_version", 1, "u8", "R", None),
], key=lambda row: row[1])

STS_BL_SINGLE_FRAMES = [
    (("read_model", 1), "FF FF 01 04 02 03 02 F3", R("FF FF 01 04 00 34 12 B4"), [4660]),
    (("read_model", 1), "FF FF 01 04 02 03 02 F3", R("FF FF 01 04 00 2C 01 CD"), [300]),
    # the status error byte is never looked at
    (("read_model", 1), "FF FF 01 04 02 03 02 F3", R("FF FF 01 04 20 34 12 94"), [4660]),
    (("read_firmware_main_version", 1), "FF FF 01 04 02 00 01 F7", R("FF FF 01 03 00 C8 33"), [200]),
    (("read_firmware_sub_version", 1), "FF FF 01 04 02 01 01 F6", None, [0]),
    (("read_max_torque_limit", 1), "FF FF 01 04 02 10 02 E6", R("FF FF 01 04 00 34 12 B4"), [4660]),
    (("read_present_current", 1), "FF FF 01 04 02 45 02 B1", R("FF FF 01 04 00 FF FF FC"), [65535]),
    (("write_id", 1, 2), "FF FF 01 04 03 05 02 F0", None, None),
    (("write_goal_time", 1, 0x1234), "FF FF 01 05 03 2C 34 12 84", None, None),
    (C("write_torque_limit", id=3, value=1000), "FF FF 03 05 03 30 E8 03 D9", None, None),
    (("write_max_torque_limit", 1, 1000), "FF FF 01 05 03 10 E8 03 FB", None, None),
    (("write_raw_offset", 1, 300), "FF FF 01 05 03 1F 2C 01 AA", None, None),
    (("write_raw_goal_position", 1, -1), "FF FF 01 05 03 2A FF FF CE", None, None),
    (("write_raw_goal_speed", 1, 32868), "FF FF 01 05 03 2E 64 80 E4", None, None),
    (("write_max_angle_limit", 1, 2048), "FF FF 01 05 03 0B 00 10 DB", None, None),
    (("write_min_angle_limit", 1, -1), "FF FF 01 05 03 09 01 08 E4", None, None),
    (("write_offset", 1, -4095), "FF FF 01 05 03 1F FF 1F B9", None, None),
    (("write_torque_enable", 1, False), "FF FF 01 04 03 28 00 CF", None, None),
    (("write_goal_position", 1, 1.0), "FF FF 01 05 03 2A 8B 0A 37", None, None),
    (("write_goal_speed", 1, -0.0001), "FF FF 01 05 03 2E 00 80 48", None, None),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
]

STS_BL_GROUP_READS = [
    (("sync_read_id", [1, 2, 3]), "FF FF FE 07 82 05 01 01 02 03 6C",
     {1: P("01"), 2: P("02"), 3: P("03")}, [1, 2, 3]),
    (("sync_read_goal_time", [7]), "FF FF FE 05 82 2C 02 07 45", {7: P("34 12")}, [4660]),
    (("sync_read_max_torque_limit", [1, 2]), "FF FF FE 06 82 10 02 01 02 64",
     {1: P("34 12"), 2: P("FF FF")}, [4660, 65535]),
    (("sync_read_firmware_main_version", [1, 2]), "FF FF FE 06 82 00 01 01 02 75",
     {1: P("C8"), 2: P("FF")}, [200, 255]),
    (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A",
     {1: P("00 08"), 2: P("00 00")}, [0.0, -PI]),
    # empty ids: the request still goes out, nothing is awaited
    (("sync_read_model", []), "FF FF FE 04 82 03 02 76", {}, []),
    (("sync_read_raw_data", [], 56, 2), "FF FF FE 04 82 38 02 41", {}, []),
    # raw data: each answer as it came, whatever its length
    (("sync_read_raw_data", [1, 2], 56, 2), "FF FF FE 06 82 38 02 01 02 3C", {2: P("05")},
     [b"\0\0", b"\x05"]),
]

STS_BL_GROUP_WRITES = [
    (("sync_write_goal_time", [1, 2], [1000, 500]), "FF FF FE 0A 83 2C 02 01 E8 03 02 F4 01 63"),
    (("sync_write_goal_time", [1, 2], [4660, 500]), "FF FF FE 0A 83 2C 02 01 34 12 02 F4 01 08"),
    (("sync_write_acceleration", [1, 2, 3], [10, 20, 30]), "FF FF FE 0A 83 29 01 01 0A 02 14 03 1E 08"),
    (("sync_write_id", [1, 2], [3, 4]), "FF FF FE 08 83 05 01 01 03 02 04 66"),
    (("sync_write_offset", [1, 2], [100, -100]), "FF FF FE 0A 83 1F 02 01 64 00 02 64 08 80"),
    (("sync_write_torque_enable", [1, 2, 3], [True, False, True]),
     "FF FF FE 0A 83 28 01 01 01 02 00 03 01 43"),
    (("sync_write_goal_position", [1, 2], [0.0, 1.0]), "FF FF FE 0A 83 2A 02 01 00 08 02 8B 0A A8"),
    (("sync_write_raw_goal_position", [1], [-2048]), "FF FF FE 07 83 2A 02 01 00 F8 52"),
    (("sync_write_raw_data", [1, 2], 30, [bytes([1, 2]), [3, 4]]), "FF FF FE 0A 83 1E 02 01 01 02 02 03 04 47"),
    # any mixture of byte sequences
    (("sync_write_raw_data", [1, 2, 3, 4], 30, [b"\x01\x02", bytearray(b"\x03\x04"), [5, 6], (7, 8)]),
     "FF FF FE 10 83 1E 02 01 01 02 02 03 04 03 05 06 04 07 08 20"),
    # empty items: a length byte of 0, then the ids alone
    (("sync_write_raw_data", [1, 2], 30, [b"", []]), "FF FF FE 06 83 1E 00 01 02 57"),
    # values beyond the ids are converted but not sent
    (("sync_write_id", [1], [3, 4]), "FF FF FE 06 83 05 01 01 03 6E"),
    (("sync_write_raw_data", [1], 30, [[5], [6]]), "FF FF FE 06 83 1E 01 01 05 53"),
    (("sync_write_offset", [1], [0, 5]), "FF FF FE 07 83 1F 02 01 00 00 55"),
    # fewer values than ids: only the paired ids, under a length byte that
    # describes them (a length from the pair bytes per id would be 0 here)
    (("sync_write_acceleration", [1, 2, 3], [10, 20]), "FF FF FE 08 83 29 01 01 0A 02 14 2B"),
]


def sts_bl(name, cls):
    """Sm40BlPyController and Sts3025BlPyController: the same model twice."""
    return Model(
        name=name,
        cls=cls,
        framing="feetech",
        devices=(1, 2, 3, 7),
        registers=STS_BL_REGISTERS,
        kinds=STS_KINDS,
        shape={"u8": (32, 26), "u16": (15, 10), "i16": (1, 1)},
        method_count=213,
        byte_register="acceleration",
        missing=STS_MISSING + [prefix + reg for reg in ("firmware_main_version", "firmware_sub_version")
                               for prefix in ("write_", "sync_write_", "read_raw_", "write_raw_",
                                              "sync_read_raw_")],
        doc_examples=STS_DOCS + [
            # converted reads and every write name the raw type; plain reads carry no line
            ("read_max_torque_limit", "($self, id)", None),
            ("read_present_position", "($self, id)", "Read register *$name* (addr: $addr, type: u16)"),
            ("read_goal_position", "($self, id)", "Read register *$name* (addr: $addr, type: i16)"),
            ("write_raw_goal_position", "($self, id, value)",
             "Write raw register *$name* (addr: $addr, type: i16)"),
            ("sync_read_raw_present_load", "($self, ids)",
             "Sync read raw register *$name* (addr: $addr, type: u16)"),
            ("sync_write_goal_time", "($self, ids, values)",
             "Sync write register *$name* (addr: $addr, type: u16)"),
            ("read_firmware_main_version", "($self, id)", None),
            ("sync_read_firmware_sub_version", "($self, ids)", None),
        ],
        single_frames=STS_BL_SINGLE_FRAMES,
        group_reads=STS_BL_GROUP_READS,
        group_writes=STS_BL_GROUP_WRITES,
        unpaired=[
            (("sync_write_acceleration", [1, 2, 3], [10, 20]), 41, {3: "63"}, {1: "0A", 2: "14", 3: "63"}),
        ],
        refused=[
            ("sync_write_acceleration", [], [10]),
            ("sync_write_goal_time", [1], []),
            # items of unequal length cannot share one length byte
            ("sync_write_raw_data", [1, 2], 30, [[1], [2, 3]]),
            # more than one packet can carry
            ("write_raw_data", 1, 0, [0] * 253),
            ("sync_read_raw_data", list(range(252)), 0, 1),
            ("sync_write_acceleration", list(range(126)), [1] * 126),
            ("sync_write_goal_time", list(range(84)), [1] * 84),
        ],
        longest=[
            (("sync_write_acceleration", list(range(125)), [1] * 125), 2 + 2 * 125, "01", None),
            (("sync_write_goal_time", list(range(83)), [1] * 83), 2 + 3 * 83, "01 00", None),
        ],
        wrong_length=[
            (("read_firmware_main_version", 1), {1: "01 02"}, [0]),
            (("read_goal_position", 1), {1: "00"}, [-PI]),
            (("sync_read_present_load", [1, 2]), {1: ""}, [0, 0]),
        ],
        argument_errors=STS_ARGUMENT_ERRORS,
        absent_write=("sync_write_acceleration", [10, 11], [1, 1]),
    )


SM40BL = sts_bl("sm40bl", tarvik.Sm40BlPyController)
STS3025BL = sts_bl("sts3025bl", tarvik.Sts3025BlPyController)


# ================================================================ SCS0009

STEP = 0.0051132692929521375  # one SCS0009 code, in rad or rad/s

SCS0009 = Model(
    name="scs0009",
    cls=tarvik.Scs0009PyController,
    framing="feetech",
    devices=(1, 2, 3, 7),
    registers=[
        ("model", 3, "u16", "R", None),
        ("id", 5, "u8", "RW", None),
        ("baudrate", 6, "u8", "RW", None),
        ("return_delay_time", 7, "u8", "RW", None),
        ("response_status_level", 8, "u8", "RW", None),
        ("min_angle_limit", 9, "i16", "RW", "radians"),
        ("max_angle_limit", 11, "i16", "RW", "radians"),
        ("max_temperature_limit", 13, "u8", "RW", None),
        ("max_voltage_limit", 14, "u8", "RW", None),
        ("min_voltage_limit", 15, "u8", "RW", None),
        ("max_torque_limit", 16, "u16", "RW", "percent"),
        ("phase", 18, "u8", "RW", None),
        ("unloading_condition", 19, "u8", "RW", None),
        ("led_alarm_condition", 20, "u8", "RW", None),
        ("p_coefficient", 21, "u8", "RW", None),
        ("d_coefficient", 22, "u8", "RW", None),
        ("i_coefficient", 23, "u8", "RW", None),
        ("minimum_startup_force", 24, "u16", "RW", "be16"),
        ("cw_dead_zone", 26, "u8", "RW", None),
        ("ccw_dead_zone", 27, "u8", "RW", None),
        ("hysteresis_loop", 27, "u8", "RW", None),
        ("protective_torque", 37, "u8", "RW", None),
        ("protection_time", 38, "u8", "RW", None),
        ("overload_torque", 39, "u8", "RW", None),
        ("torque_enable", 40, "u8", "RW", None),
        ("goal_position", 42, "i16", "RW", "radians"),
        ("goal_time", 44, "u16", "RW", "be16"),
        ("goal_speed", 46, "u16", "RW", "speed"),
        ("lock", 48, "u8", "RW", "flag"),
        ("present_position", 56, "i16", "R", "radians"),
        ("present_speed", 58, "u16", "R", "speed"),
        ("present_load", 60, "u16", "R", "load"),
        ("present_voltage", 62, "u8", "R", None),
        ("present_temperature", 63, "u8", "R", None),
        ("status", 65, "u8", "R", None),
        ("moving", 66, "u8", "R", "flag"),
    ],
    # Two-byte values are kept high byte first; the converted methods read
    # and write them that way, the raw twins low byte first.
    kinds={
        # 1024 codes over 300 degrees, code 511 at 0 rad
        "radians": Kind(float, ("02 00", STEP), (1.0, "02 C2")),
        "speed": Kind(float, ("00 64", 0.5113269292952137), (1.0, "00 C3")),
        "load": Kind(int, ("04 0A", -10)),
        "percent": Kind(float, ("02 26", 55.0), (55.57, "02 26")),
        "be16": Kind(int, ("01 F4", 500), (500, "01 F4")),  # plain numbers, high byte first
        "flag": FLAG,
    },
    shape={"u8": (25, 21), "u16": (7, 4), "i16": (4, 3)},
    method_count=175,
    byte_register="phase",
    missing=["write_present_position", "write_raw_moving", "read_raw_torque_enable", "write_model",
             "sync_write_raw_present_speed"],
    doc_examples=[
        # plain reads have the signature block alone
        ("read_id", "($self, id)", None),
        # floats and bools in Python, the raw type in the docs
        ("write_max_torque_limit", "($self, id, value)", "Write register *$name* (addr: $addr, type: u16)"),
        ("write_lock", "($self, id, value)", "Write register *$name* (addr: $addr, type: u8)"),
        ("read_present_load", "($self, id)", "Read register *$name* (addr: $addr, type: u16)"),
        ("sync_write_raw_min_angle_limit", "($self, ids, values)",
         "Sync write raw register *$name* (addr: $addr, type: i16)"),
    ],
    single_frames=[
        (("ping", 1), "FF FF 01 02 01 FB", None, True),
        (("reboot", 1), "FF FF 01 02 08 F4", None, True),
        (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
        (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", P("01 FF"), [1, 255]),
        (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", P("01 FF 07"), [1, 255, 7]),
        (("write_raw_data", 1, 42, [1, 255]), "FF FF 01 05 03 2A 01 FF CC", None, None),
        # plain registers
        (("read_id", 1), "FF FF 01 04 02 05 01 F2", P("07"), [7]),
        (("write_id", 1, 2), "FF FF 01 04 03 05 02 F0", None, None),
        (("read_model", 1), "FF FF 01 04 02 03 02 F3", P("34 12"), [4660]),
        (("read_led_alarm_condition", 1), "FF FF 01 04 02 14 01 E3", P("07"), [7]),
        (("write_return_delay_time", 1, 0), "FF FF 01 04 03 07 00 F0", None, None),
        (("write_ccw_dead_zone", 1, 5), "FF FF 01 04 03 1B 05 D7", None, None),
        (("write_hysteresis_loop", 1, 5), "FF FF 01 04 03 1B 05 D7", None, None),
        (("write_torque_enable", 1, 2), "FF FF 01 04 03 28 02 CD", None, None),
        (("read_torque_enable", 1), "FF FF 01 04 02 28 01 CF", P("01"), [1]),
        (("write_phase", 1, True), "FF FF 01 04 03 12 01 E4", None, None),
        # positions: code high byte first
        (("read_goal_position", 1), "FF FF 01 04 02 2A 02 CC", P("01 FF"), [0.0]),
        (("read_raw_goal_position", 1), "FF FF 01 04 02 2A 02 CC", P("01 FF"), [-255]),
        (("read_raw_goal_position", 1), "FF FF 01 04 02 2A 02 CC", P("FF 01"), [511]),
        (("read_present_position", 1), "FF FF 01 04 02 38 02 BE", P("02 00"), [STEP]),
        (("read_min_angle_limit", 1), "FF FF 01 04 02 09 02 ED", P("03 FF"), [2.6179938779914944]),
        (("read_max_angle_limit", 1), "FF FF 01 04 02 0B 02 EB", P("00 00"), [-2.6128806086985423]),
        (("write_goal_position", 1, 0.0), "FF FF 01 05 03 2A 01 FF CC", None, None),
        (("write_raw_goal_position", 1, 511), "FF FF 01 05 03 2A FF 01 CC", None, None),
        (("write_raw_max_angle_limit", 1, -2), "FF FF 01 05 03 0B FE FF EE", None, None),
        # below the first code: code 0, not the wrapped FF FF (which is code 1023)
        (("write_min_angle_limit", 1, -2.6179938779914944), "FF FF 01 05 03 09 00 00 ED", None, None),
        # speeds and load
        (("read_goal_speed", 1), "FF FF 01 04 02 2E 02 C8", P("00 64"), [0.5113269292952137]),
        (("read_raw_goal_speed", 1), "FF FF 01 04 02 2E 02 C8", P("00 64"), [25600]),
        (("read_present_load", 1), "FF FF 01 04 02 3C 02 BA", P("04 0A"), [-10]),
        (("write_goal_speed", 1, 1.0), "FF FF 01 05 03 2E 00 C3 05", None, None),
        (("write_raw_goal_speed", 1, 195), "FF FF 01 05 03 2E C3 00 05", None, None),
        # above the 10-bit magnitude: the largest count, not FF FF (a negative speed)
        (("write_goal_speed", 1, 400.0), "FF FF 01 05 03 2E 03 FF C6", None, None),
        # flags
        (("read_lock", 1), "FF FF 01 04 02 30 01 C7", P("02"), [True]),
        (("read_raw_lock", 1), "FF FF 01 04 02 30 01 C7", P("02"), [2]),
        (("read_moving", 1), "FF FF 01 04 02 42 01 B5", P("00"), [False]),
        (("write_lock", 1, True), "FF FF 01 04 03 30 01 C6", None, None),
        (("write_lock", 1, False), "FF FF 01 04 03 30 00 C7", None, None),
        (("write_raw_lock", 1, 7), "FF FF 01 04 03 30 07 C0", None, None),
        # numbers stored high byte first
        (("read_goal_time", 1), "FF FF 01 04 02 2C 02 CA", P("01 F4"), [500]),
        (("read_raw_goal_time", 1), "FF FF 01 04 02 2C 02 CA", P("01 F4"), [62465]),
        (("write_goal_time", 1, 500), "FF FF 01 05 03 2C 01 F4 D5", None, None),
        (("write_raw_goal_time", 1, 500), "FF FF 01 05 03 2C F4 01 D5", None, None),
        (("read_minimum_startup_force", 1), "FF FF 01 04 02 18 02 DE", P("12 34"), [0x1234]),
        (("read_raw_minimum_startup_force", 1), "FF FF 01 04 02 18 02 DE", P("12 34"), [0x3412]),
        (("write_minimum_startup_force", 1, 0x1234), "FF FF 01 05 03 18 12 34 98", None, None),
        (("write_raw_minimum_startup_force", 1, 0x1234), "FF FF 01 05 03 18 34 12 98", None, None),
        # torque limit in percent
        (("write_max_torque_limit", 1, 55.57), "FF FF 01 05 03 10 02 26 BE", None, None),
        (("write_max_torque_limit", 1, 150), "FF FF 01 05 03 10 03 E8 FB", None, None),
        (("write_max_torque_limit", 1, -math.inf), "FF FF 01 05 03 10 00 00 E6", None, None),
        (("read_max_torque_limit", 1), "FF FF 01 04 02 10 02 E6", P("02 26"), [55.0]),
        (("read_raw_max_torque_limit", 1), "FF FF 01 04 02 10 02 E6", P("FF FF"), [65535]),
        (("read_raw_present_position", 1), "FF FF 01 04 02 38 02 BE", P("FF FF"), [-1]),
        # the status error flags are never looked at
        (("read_goal_time", 1), "FF FF 01 04 02 2C 02 CA", P("01 F4", error_byte=0x24), [500]),
        (("write_lock", 1, True), "FF FF 01 04 03 30 01 C6", {"error_byte": 0x24}, None),
    ],
    group_reads=[
        (("sync_read_raw_data", [1, 2], 56, 2), "FF FF FE 06 82 38 02 01 02 3C",
         {1: P("01 00"), 2: P("02")}, [b"\x01\x00", b"\x02"]),
        (("sync_read_raw_data", [], 56, 2), "FF FF FE 04 82 38 02 41", {}, []),
        (("sync_read_id", []), "FF FF FE 04 82 05 01 75", {}, []),
        (("sync_read_id", [1, 2]), "FF FF FE 06 82 05 01 01 02 70", {1: P("01"), 2: P("02")}, [1, 2]),
        (("sync_read_model", [1]), "FF FF FE 05 82 03 02 01 74", {1: P("0F 03")}, [783]),
        (("sync_read_present_temperature", [1, 2]), "FF FF FE 06 82 3F 01 01 02 36",
         {1: P("FF"), 2: P("20")}, [255, 32]),
        (("sync_read_hysteresis_loop", [1, 2]), "FF FF FE 06 82 1B 01 01 02 5A",
         {1: P("03"), 2: P("04")}, [3, 4]),
        (("sync_read_lock", [1, 2]), "FF FF FE 06 82 30 01 01 02 45", {1: P("00"), 2: P("07")},
         [False, True]),
        (("sync_read_raw_lock", [1, 2]), "FF FF FE 06 82 30 01 01 02 45", {1: P("00"), 2: P("07")},
         [0, 7]),
        (("sync_read_lock", []), "FF FF FE 04 82 30 01 4A", {}, []),
        (("sync_read_goal_time", [1, 2]), "FF FF FE 06 82 2C 02 01 02 48",
         {1: P("01 F4"), 2: P("00 01")}, [500, 1]),
        (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A",
         {1: P("01 FF"), 2: P("02 00")}, [0.0, STEP]),
        (("sync_read_raw_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A",
         {1: P("01 FF"), 2: P("02 00")}, [-255, 2]),
        (("sync_read_max_torque_limit", [1, 2]), "FF FF FE 06 82 10 02 01 02 64",
         {1: P("03 E8"), 2: P("00 03")}, [100.0, 0.30000000000000004]),
        (("sync_read_present_load", [1, 2]), "FF FF FE 06 82 3C 02 01 02 38",
         {1: P("04 0A"), 2: P("00 05")}, [-10, 5]),
        (("sync_read_goal_speed", []), "FF FF FE 04 82 2E 02 4B", {}, []),
        # the order of ids is the order of the request and of the values
        (("sync_read_raw_goal_speed", [7, 3]), "FF FF FE 06 82 2E 02 07 03 3F",
         {7: P("10 27"), 3: P("00 80")}, [10000, 32768]),
        # an id named twice answers twice
        (("sync_read_phase", [3, 3]), "FF FF FE 06 82 12 01 03 03 60", {}, [0, 0]),
    ],
    group_writes=[
        (("sync_write_raw_data", [1, 2], 42, [b"\x00\x01", [2, 3]]), "FF FF FE 0A 83 2A 02 01 00 01 02 02 03 3F"),
        (("sync_write_id", [1, 2], [3, 4]), "FF FF FE 08 83 05 01 01 03 02 04 66"),
        (("sync_write_torque_enable", [1, 2], [1, 0]), "FF FF FE 08 83 28 01 01 01 02 00 49"),
        (("sync_write_goal_position", [1], [0.0]), "FF FF FE 07 83 2A 02 01 01 FF 4A"),
        (("sync_write_goal_speed", [1, 2], [1.0, -1.0]), "FF FF FE 0A 83 2E 02 01 00 C3 02 00 00 7E"),
        (("sync_write_goal_time", [1, 2], [1, 258]), "FF FF FE 0A 83 2C 02 01 00 01 02 01 02 3F"),
        (("sync_write_raw_goal_time", [1, 2], [0x1234, 5]), "FF FF FE 0A 83 2C 02 01 34 12 02 05 00 F8"),
        (("sync_write_minimum_startup_force", [1], [258]), "FF FF FE 07 83 18 02 01 01 02 59"),
        (("sync_write_lock", [1, 2], [True, False]), "FF FF FE 08 83 30 01 01 01 02 00 41"),
        (("sync_write_raw_goal_position", [1], [-1]), "FF FF FE 07 83 2A 02 01 FF FF 4C"),
        # values beyond the number of ids are converted, not sent
        (("sync_write_phase", [1], [7, 8]), "FF FF FE 06 83 12 01 01 07 5D"),
        (("sync_write_raw_goal_time", [1], [5, 6]), "FF FF FE 07 83 2C 02 01 05 00 43"),
        # fewer values than ids: pairs up to the shorter list, the length byte
        # stays the register width
        (("sync_write_goal_time", [1, 2, 3], [1, 258]), "FF FF FE 0A 83 2C 02 01 00 01 02 01 02 3F"),
    ],
    unpaired=[
        (("sync_write_goal_time", [1, 2, 3], [1, 258]), 44, {3: "AA BB"},
         {1: "00 01", 2: "01 02", 3: "AA BB"}),
    ],
    refused=[
        ("sync_write_goal_time", [1], []),
        ("sync_write_max_torque_limit", [], [50.0]),
        # more devices than one packet carries (83 for a two-byte register)
        ("sync_write_goal_position", list(range(84)), [0.0] * 84),
    ],
    longest=[
        (("sync_write_goal_position", list(range(83)), [0.0] * 83), 2 + 3 * 83, "01 FF", None),
    ],
    wrong_length=[
        (("read_goal_time", 1), {1: "01"}, [0]),
        (("read_lock", 1), {1: "01 00"}, [False]),
        (("read_max_torque_limit", 1), {1: "03 E8 00"}, [0.0]),
        (("read_raw_present_position", 1), {1: ""}, [0]),
        (("sync_read_present_load", [1, 2]), {2: "00 05 00"}, [0, 0]),
        (("sync_read_raw_moving", [1, 2]), {1: ""}, [0, 0]),
    ],
    argument_errors=[
        # no conversion of this class refuses a value: only the argument types do
        (("write_goal_time", 1, 65536), OverflowError, OUT_OF_RANGE),
        (("write_goal_time", 1, -1), OverflowError, OUT_OF_RANGE),
        (("write_minimum_startup_force", 1, -1), OverflowError, OUT_OF_RANGE),
        (("sync_write_minimum_startup_force", [1], [65536]), OverflowError, OUT_OF_RANGE),
        (("write_raw_goal_position", 1, 32768), OverflowError, OUT_OF_RANGE),
        (("write_raw_max_angle_limit", 1, 40000), OverflowError, OUT_OF_RANGE),
        (("sync_write_raw_goal_position", [1], [40000]), OverflowError, OUT_OF_RANGE),
        (("sync_write_raw_goal_time", [1], [65536]), OverflowError, OUT_OF_RANGE),
        (("write_raw_lock", 1, 256), OverflowError, OUT_OF_RANGE),
        (("write_led_alarm_condition", 1, 256), OverflowError, OUT_OF_RANGE),
        (("write_goal_time", 1, 1.0), TypeError,
         "argument 'value': 'float' object cannot be interpreted as an integer"),
        (("write_led_alarm_condition", 1, "1"), TypeError,
         "argument 'value': 'str' object cannot be interpreted as an integer"),
        (("sync_write_p_coefficient", [1], [1.5]), TypeError,
         "'float' object cannot be interpreted as an integer"),
        # floats: anything the interpreter turns into one
        (("write_goal_position", 1, "x"), TypeError, "argument 'value': must be real number, not str"),
        (("write_max_torque_limit", 1, 10**400), OverflowError, "int too large to convert to float"),
        (("sync_write_goal_speed", [1, 2], ["a", 1.0]), TypeError, "must be real number, not str"),
        # a surplus value is converted too
        (("sync_write_goal_time", [1], [5, 70000]), OverflowError, OUT_OF_RANGE),
        (("sync_write_goal_position", [1], [0.0, None]), TypeError, "must be real number, not NoneType"),
    ],
    absent_write=("sync_write_phase", [10, 11], [1, 1]),
)


# In the order in which the module adds their classes (test_frame.py checks it).
MODELS = [AX, MX, XL320, XL330, XL430, SM40BL, STS3025BL, STS3215, SCS0009]
STS_FAMILY = [STS3215, SM40BL, STS3025BL]


# ================================================================ values of the integer types

# Both extremes, a value in the low byte only, one with the top bit set (for
# a signed type: -1 too), and a pattern whose bytes all differ from their
# neighbours' (read) or from each other (written).
READ_PATTERN = {"u8": 0xFE, "u16": 0xFFFE, "i16": -2, "u32": 0xFFFFFFFE, "i32": -2}
WRITE_PATTERN = {"u8": 0xA5, "u16": 0xA55A, "i16": -0x5AA6, "u32": 0xA55AA55A, "i32": -0x5AA55AA6}


def integer_values(typ, pattern):
    lo, hi = RANGE[typ]
    return [lo, hi, 1, hi // 2 + 1] + ([-1] if lo < 0 else []) + [pattern[typ]]


# Values of each integer type that a write refuses, with the message. The
# interpreter's conversions give their own text beyond 64 bits, and for a
# negative u32.
REFUSED = {
    "u8": [(-1, OUT_OF_RANGE), (256, OUT_OF_RANGE)],
    "u16": [(-1, OUT_OF_RANGE), (65536, OUT_OF_RANGE)],
    "i16": [(-32769, OUT_OF_RANGE), (32768, OUT_OF_RANGE)],
    "u32": [(-1, "can't convert negative int to unsigned"), (2**32, OUT_OF_RANGE),
            (2**64 - 1, OUT_OF_RANGE), (2**64, "int too big to convert")],
    "i32": [(-2**31 - 1, OUT_OF_RANGE), (2**31, OUT_OF_RANGE),
            (2**63, "Python int too large to convert to C long")],
}

# Values a flag refuses: only a bool (or a NumPy bool) is one.
NOT_FLAGS = [
    (1, "'int' object is not an instance of 'bool'"),
    (0, "'int' object is not an instance of 'bool'"),
    (None, "'None' is not an instance of 'bool'"),
    (1.0, "'float' object is not an instance of 'bool'"),
    (numpy.int8(1), "'int8' object is not an instance of 'bool'"),
]
FLAGS = [(True, 1), (False, 0), (numpy.True_, 1), (numpy.False_, 0), (numpy.bool_(True), 1)]
