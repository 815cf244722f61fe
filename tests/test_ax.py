"""AxPyController on a simulated Dynamixel 1.0 bus.

Positions and angle limits travel as radians (1024 steps over 300 degrees,
step 512 at 0 rad); every other register is a plain unsigned integer.
"""

import math
from fractions import Fraction

import pytest
import tarvik

from conftest import TIMEOUT
from support import (H, assert_nothing_sent_and_usable, assert_signatures_and_docs, call, call_id,
                     methods_of, open_controller, public_names, sync_write_values)

AX = tarvik.AxPyController

HALF_SPAN = 2.6179938779914944  # 150 degrees: raw 0 and raw 1024

# name, address, width, writable, converted
REGISTERS = [
    ("model_number", 0, 2, False, False),
    ("firmware_version", 2, 1, False, False),
    ("id", 3, 1, True, False),
    ("baudrate", 4, 1, True, False),
    ("return_delay_time", 5, 1, True, False),
    ("cw_angle_limit", 6, 2, True, True),
    ("ccw_angle_limit", 8, 2, True, True),
    ("temperature_limit", 11, 1, True, False),
    ("min_voltage_limit", 12, 1, True, False),
    ("max_voltage_limit", 13, 1, True, False),
    ("max_torque", 14, 2, True, False),
    ("status_return_level", 16, 1, True, False),
    ("alarm_led", 17, 1, True, False),
    ("shutdown", 18, 1, True, False),
    ("torque_enable", 24, 1, True, False),
    ("led", 25, 1, True, False),
    ("cw_compliance_margin", 26, 1, True, False),
    ("ccw_compliance_margin", 27, 1, True, False),
    ("cw_compliance_slope", 28, 1, True, False),
    ("ccw_compliance_slope", 29, 1, True, False),
    ("goal_position", 30, 2, True, True),
    ("moving_speed", 32, 2, True, False),
    ("torque_limit", 34, 2, True, False),
    ("present_position", 36, 2, False, True),
    ("present_speed", 38, 2, False, False),
    ("present_load", 40, 2, False, False),
    ("present_voltage", 42, 1, False, False),
    ("present_temperature", 43, 1, False, False),
    ("registered", 44, 1, False, False),
    ("moving", 46, 1, False, False),
    ("lock", 47, 1, True, False),
    ("punch", 48, 2, True, False),
]
CONVERTED = [r for r in REGISTERS if r[4]]
WRITABLE_CONVERTED = [r for r in CONVERTED if r[3]]


@pytest.fixture
def bus(simbus):
    return simbus("v1", devices=(1, 2, 3))


@pytest.fixture
def ax(bus):
    return open_controller(AX, bus)


def assert_internal_failure(excinfo):
    kind = type(excinfo.value)
    assert kind.__name__ == "InternalFailure"
    assert kind.__bases__ == (BaseException,)


# --------------------------------------------------------------- the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, "u16" if width == 2 else "u8", "RW" if writable else "R", converted)
                      for name, _addr, width, writable, converted in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    public = public_names(AX)
    assert len(methods) == 131
    assert public == set(methods)
    # A read-only position: readable plain and raw, never written.
    assert {"read_present_position", "read_raw_present_position",
            "sync_read_present_position", "sync_read_raw_present_position"} <= public
    assert not {n for n in public if n.startswith(("write", "sync_write")) and "present_position" in n}
    assert not {n for n in public if "write" in n and n.endswith(
        ("firmware_version", "present_voltage", "present_temperature", "moving", "model_number"))}


def test_docstrings_name_the_raw_type_and_keep_the_markers():
    assert_signatures_and_docs(AX, expected_methods())
    # Radians in Python, yet the documented type is the register's u16.
    assert AX.write_goal_position.__doc__ == "Write register *$name* (addr: $addr, type: u16)"
    assert AX.sync_read_present_position.__doc__ == \
        "Sync read register *$name* (addr: $addr, type: u16)"
    assert AX.write_raw_cw_angle_limit.__doc__ == \
        "Write raw register *$name* (addr: $addr, type: u16)"
    assert AX.__text_signature__ == "(serial_port, baudrate, timeout)"


# --------------------------------------------------------------- worked frames, one device

SINGLE_FRAMES = [
    # method and args, request, answer of servo 1 (None: the simulated one), result
    (("read_ccw_compliance_slope", 1), "FF FF 01 04 02 1D 01 DA", "FF FF 01 03 00 20 DB", [32]),
    # the status error byte is never looked at
    (("read_ccw_compliance_slope", 1), "FF FF 01 04 02 1D 01 DA", "FF FF 01 03 20 20 BB", [32]),
    (("read_cw_compliance_margin", 1), "FF FF 01 04 02 1A 01 DD", "FF FF 01 03 00 01 FA", [1]),
    (("read_id", 1), "FF FF 01 04 02 03 01 F4", "FF FF 01 03 00 01 FA", [1]),
    (("write_status_return_level", 1, 2), "FF FF 01 04 03 10 02 E5", "FF FF 01 02 00 FC", None),
    (("write_cw_compliance_slope", 1, 32), "FF FF 01 04 03 1C 20 BB", None, None),
    (("write_ccw_compliance_slope", 1, 32), "FF FF 01 04 03 1D 20 BA", None, None),
    (("write_cw_compliance_margin", 1, 1), "FF FF 01 04 03 1A 01 DC", None, None),
    (("write_ccw_compliance_margin", 1, 1), "FF FF 01 04 03 1B 01 DB", None, None),
    (("write_goal_position", 1, 0.0), "FF FF 01 05 03 1E 00 02 D6", None, None),
    (("read_present_position", 1), "FF FF 01 04 02 24 02 D2", "FF FF 01 04 00 00 02 F8", [0.0]),
    (("read_raw_present_position", 1), "FF FF 01 04 02 24 02 D2", "FF FF 01 04 00 00 02 F8", [512]),
    (("read_goal_position", 1), "FF FF 01 04 02 1E 02 D8", "FF FF 01 04 00 FF 03 F8",
     [2.6128806086985423]),
    (("read_raw_goal_position", 1), "FF FF 01 04 02 1E 02 D8", "FF FF 01 04 00 FF 03 F8", [1023]),
    (("read_raw_cw_angle_limit", 1), "FF FF 01 04 02 06 02 F0", "FF FF 01 04 00 00 02 F8", [512]),
    (("read_raw_ccw_angle_limit", 1), "FF FF 01 04 02 08 02 EE", "FF FF 01 04 00 FF 03 F8", [1023]),
    (("write_raw_ccw_angle_limit", 1, 1023), "FF FF 01 05 03 08 FF 03 EC", None, None),
    (("write_raw_ccw_angle_limit", 1, 65535), "FF FF 01 05 03 08 FF FF F0", None, None),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("ping", 1), "FF FF 01 02 01 FB", None, True),
    (("reboot", 1), "FF FF 01 02 08 F4", None, True),
    # length 0 is sent as is; the answer's bytes come back whatever their number
    (("read_raw_data", 1, 0, 0), "FF FF 01 04 02 00 00 F8", "FF FF 01 05 00 07 08 09 E1", [7, 8, 9]),
    # only the address; error flags in the status do not make it fail
    (("write_raw_data", 1, 24, []), "FF FF 01 03 03 18 E0", "FF FF 01 02 08 F4", None),
]


@pytest.mark.parametrize("args, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(ax, bus, args, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(1, once=True, replace=H(answer_hex))
    assert call(ax, *args) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_writes_reach_the_register(ax, bus):
    ax.write_goal_position(1, 0.0)
    ax.write_raw_ccw_angle_limit(1, 1023)
    ax.write_punch(1, 0x1234)
    assert bus.memory(1, 30, 2) == H("00 02")
    assert bus.memory(1, 8, 2) == H("FF 03")
    assert bus.memory(1, 48, 2) == H("34 12")


# --------------------------------------------------------------- worked frames, group

GROUP_READS = [
    # method and args, request, answers by id (None: the simulated ones), result
    (("sync_read_present_load", [1, 2]), "FF FF FE 06 82 28 02 01 02 4C",
     {1: "FF FF 01 04 00 00 02 F8", 2: "FF FF 02 04 00 FF 03 F7"}, [512, 1023]),
    (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
     {1: "FF FF 01 04 00 00 02 F8", 2: "FF FF 02 04 00 FF 03 F7"}, [0.0, 2.6128806086985423]),
    (("sync_read_raw_goal_position", [1, 2]), "FF FF FE 06 82 1E 02 01 02 56",
     {1: "FF FF 01 04 00 00 02 F8", 2: "FF FF 02 04 00 FF 03 F7"}, [512, 1023]),
    (("sync_read_raw_cw_angle_limit", [1, 2, 3]), "FF FF FE 07 82 06 02 01 02 03 6A",
     {1: "FF FF 01 04 00 64 00 96", 2: "FF FF 02 04 00 C8 00 31", 3: "FF FF 03 04 00 2C 01 CB"},
     [100, 200, 300]),
    (("sync_read_present_position", [1]), "FF FF FE 05 82 24 02 01 53",
     {1: "FF FF 01 04 00 00 02 F8"}, [0.0]),
    # a non-zero error byte still gives the value
    (("sync_read_present_voltage", [1, 2]), "FF FF FE 06 82 2A 01 01 02 4B",
     {1: "FF FF 01 03 00 78 83", 2: "FF FF 02 03 04 7A 7C"}, [120, 122]),
    # an id named twice is asked twice and answers twice
    (("sync_read_led", [2, 2]), "FF FF FE 06 82 19 01 02 02 5B",
     {}, [0, 0]),
    (("sync_read_id", []), "FF FF FE 04 82 03 01 77", {}, []),
    (("sync_read_goal_position", []), "FF FF FE 04 82 1E 02 5B", {}, []),
    (("sync_read_present_position", []), "FF FF FE 04 82 24 02 55", {}, []),
    (("sync_read_present_voltage", []), "FF FF FE 04 82 2A 01 50", {}, []),
    # whatever number of bytes each servo sent
    (("sync_read_raw_data", [1, 2], 36, 4), "FF FF FE 06 82 24 04 01 02 4E",
     {1: "FF FF 01 04 00 00 02 F8", 2: "FF FF 02 07 00 01 02 03 04 05 E7"},
     [H("00 02"), H("01 02 03 04 05")]),
]


@pytest.mark.parametrize("args, request_hex, answers, result", GROUP_READS, ids=call_id)
def test_group_read_frames(ax, bus, args, request_hex, answers, result):
    for dev_id, answer in answers.items():
        bus.misbehave(dev_id, once=True, replace=H(answer))
    assert call(ax, *args) == result
    assert bus.requests(wait_for=1) == [H(request_hex)]


GROUP_WRITES = [
    (("sync_write_led", [1, 2], [1, 0]), "FF FF FE 08 83 19 01 01 01 02 00 58"),
    (("sync_write_goal_position", [1, 2], [0.0, math.pi]),
     "FF FF FE 0A 83 1E 02 01 00 02 02 66 04 E5"),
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
    (("sync_write_goal_position", [1], [0.0, math.nan, 1.0]), "FF FF FE 07 83 1E 02 01 00 02 54"),
    (("sync_write_raw_data", [1, 2], 24, [b"\x01", bytearray(b"\x00")]),
     "FF FF FE 08 83 18 01 01 01 02 00 59"),
]


@pytest.mark.parametrize("args, request_hex", GROUP_WRITES, ids=call_id)
def test_group_write_frames(ax, bus, args, request_hex):
    assert call(ax, *args) is None
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_write_leaves_unpaired_ids_alone(ax, bus):
    bus.set_memory(3, 13, b"\x63")
    ax.sync_write_max_voltage_limit([1, 2, 3], [10, 20])
    bus.requests(wait_for=1)
    assert [bus.memory(i, 13, 1) for i in (1, 2, 3)] == [b"\x0a", b"\x14", b"\x63"]


def test_group_write_needs_no_servo(simbus):
    empty = simbus("v1")
    ax = AX(empty.path, 1_000_000, TIMEOUT)
    assert ax.sync_write_goal_position([7, 8], [0.0, 0.0]) is None


# --------------------------------------------------------------- radians

# angle (or any number) -> count written
TO_RAW = [
    (0.0, 512),
    (-0.0, 512),
    (1.0, 707),
    (1, 707),
    (Fraction(1, 2), 609),
    (-1.0, 316),
    (0.5, 609),
    (math.pi / 2, 819),
    (-math.pi / 2, 204),
    (HALF_SPAN, 1024),           # one past the servo's last step: not limited to 1023
    (math.pi, 1126),
    (-HALF_SPAN, 0),
    (-math.pi, 0),
    (-3.0, 0),
    (332.48010923562686, 65535),  # exactly 65535.0 before truncation
    (332.5, 65535),
    (400.0, 65535),
    (math.nan, 0),
    (math.inf, 65535),
    (-math.inf, 0),
    (-2.6128806086985423, 0),    # what raw 1 reads as
]

# count read -> angle
TO_RADIANS = [
    (0, -HALF_SPAN),
    (1, -2.6128806086985423),
    (511, -0.005113269292952083),
    (512, 0.0),
    (513, 0.005113269292952083),
    (1023, 2.6128806086985423),
    (1024, HALF_SPAN),
    (65535, 332.48010923562686),
]


@pytest.mark.parametrize("angle, raw", TO_RAW, ids=repr)
def test_converted_write_stores_the_count(ax, bus, angle, raw):
    for name, addr, *_ in WRITABLE_CONVERTED:
        assert getattr(ax, "write_" + name)(1, angle) is None
        assert bus.memory(1, addr, 2) == raw.to_bytes(2, "little"), name


@pytest.mark.parametrize("raw, angle", TO_RADIANS)
def test_converted_read_gives_the_angle(ax, bus, raw, angle):
    for name, addr, *_ in CONVERTED:
        bus.set_memory(1, addr, raw.to_bytes(2, "little"))
        value = getattr(ax, "read_" + name)(1)
        assert value == [angle] and type(value[0]) is float, name
        assert math.copysign(1, value[0]) == math.copysign(1, angle)
        assert getattr(ax, "read_raw_" + name)(1) == [raw]


def test_group_conversion_matches_the_single_one(ax, bus):
    angles = [angle for angle, _ in TO_RAW]
    ids = list(range(10, 10 + len(angles)))
    ax.sync_write_goal_position(ids, angles)
    assert sync_write_values(bus.requests(wait_for=1)[0], width=2) == \
        list(zip(ids, [raw for _, raw in TO_RAW]))

    for dev_id, (raw, _) in enumerate(TO_RADIANS, start=10):
        bus.add_device(dev_id)
        bus.set_memory(dev_id, 8, raw.to_bytes(2, "little"))
    ids = list(range(10, 10 + len(TO_RADIANS)))
    assert ax.sync_read_ccw_angle_limit(ids) == [angle for _, angle in TO_RADIANS]
    assert ax.sync_read_raw_ccw_angle_limit(ids) == [raw for raw, _ in TO_RADIANS]


@pytest.mark.parametrize("raw, back", [
    (1, 0), (2, 1), (4, 3), (49, 49), (512, 512), (513, 513), (1023, 1023),
    (65534, 65533), (65535, 65535),
])
def test_read_then_write_back_keeps_or_loses_one_step(ax, bus, raw, back):
    bus.set_memory(1, 30, raw.to_bytes(2, "little"))
    single, group = ax.read_goal_position(1), ax.sync_read_goal_position([1])
    ax.write_goal_position(1, single[0])
    ax.sync_write_goal_position([2], group)
    bus.requests(wait_for=4)
    assert bus.memory(1, 30, 2) == back.to_bytes(2, "little")
    assert bus.memory(2, 30, 2) == back.to_bytes(2, "little")


# --------------------------------------------------------------- raw twins

def test_raw_twins_carry_the_count_unchanged(ax, bus):
    for name, addr, *_ in WRITABLE_CONVERTED:
        assert getattr(ax, "write_raw_" + name)(1, 1126) is None
        assert bus.memory(1, addr, 2) == (1126).to_bytes(2, "little")
        assert getattr(ax, "sync_write_raw_" + name)([1, 2], [65535, 0]) is None
        bus.requests(wait_for=2)  # the group write is unanswered: wait till it is in
        assert bus.memory(1, addr, 2) == H("FF FF") and bus.memory(2, addr, 2) == H("00 00")
        assert getattr(ax, "read_" + name)(1) == [332.48010923562686]
        bus.clear()
    bus.set_memory(2, 36, (700).to_bytes(2, "little"))
    assert ax.sync_read_raw_present_position([1, 2]) == [0, 700]
    assert ax.read_raw_present_position(2) == [700]


@pytest.mark.parametrize("args, error", [
    (("write_raw_ccw_angle_limit", 1, 65536), OverflowError),
    (("write_raw_ccw_angle_limit", 1, -1), OverflowError),
    (("write_raw_goal_position", 1, 512.0), TypeError),  # the raw twin takes no angle
    (("sync_write_raw_goal_position", [1], [512, 70000]), OverflowError),
    (("sync_write_raw_cw_angle_limit", [1], [0.0]), TypeError),
    (("write_goal_position", 1, "0.0"), TypeError),
    (("sync_write_goal_position", [1], [0.0, None]), TypeError),
    (("write_led", 1, 256), OverflowError),
    (("write_punch", 1, 65536), OverflowError),
    (("sync_write_torque_limit", [1], [70000]), OverflowError),
    (("sync_write_led", [1], [256]), OverflowError),
    (("sync_write_cw_compliance_margin", [1, 2], [10, 20, 300]), OverflowError),
])
def test_value_refused_before_anything_is_sent(ax, bus, args, error):
    with pytest.raises(error):
        call(ax, *args)
    assert_nothing_sent_and_usable(ax, bus)


def test_converted_value_error_names_the_argument(ax):
    with pytest.raises(TypeError, match="^argument 'value': must be real number, not str$"):
        ax.write_goal_position(1, "0.0")
    with pytest.raises(TypeError, match="^must be real number, not NoneType$"):
        ax.sync_write_goal_position([1], [None])


# --------------------------------------------------------------- plain ints

@pytest.mark.parametrize("name, addr", [("lock", 47), ("led", 25), ("moving", 46),
                                        ("torque_enable", 24)])
def test_flag_like_registers_are_plain_ints(ax, bus, name, addr):
    bus.set_memory(1, addr, b"\x02")
    for value in (getattr(ax, "read_" + name)(1), getattr(ax, "sync_read_" + name)([1])):
        assert value == [2] and type(value[0]) is int
    if name != "moving":
        getattr(ax, "write_" + name)(1, 255)
        getattr(ax, "sync_write_" + name)([2], [7])
        bus.requests(wait_for=4)
        assert bus.memory(1, addr, 1) == b"\xff" and bus.memory(2, addr, 1) == b"\x07"


# --------------------------------------------------------------- factory reset

@pytest.mark.parametrize("args, kwargs", [
    ((1,), {}),
    ((1, True, False), {}),
    ((1, False, True), {}),
    ((1,), {"conserve_id_only": False}),
    ((1,), {"conserve_id_and_baudrate": False}),
])
def test_factory_reset_that_keeps_anything_is_refused_unsent(ax, bus, args, kwargs):
    with pytest.raises(RuntimeError, match="^Operation not supported$"):
        ax.factory_reset(*args, **kwargs)
    assert_nothing_sent_and_usable(ax, bus)


def test_factory_reset_flags_are_not_ints(ax, bus):
    with pytest.raises(TypeError, match="^argument 'conserve_id_only': "):
        ax.factory_reset(1, 0, 0)
    assert_nothing_sent_and_usable(ax, bus)


# --------------------------------------------------------------- internal failures

@pytest.mark.parametrize("args", [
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
], ids=call_id)
def test_unsendable_request_is_an_internal_failure(ax, bus, args):
    with pytest.raises(BaseException) as excinfo:
        call(ax, *args)
    assert_internal_failure(excinfo)
    assert_nothing_sent_and_usable(ax, bus)


@pytest.mark.parametrize("args, params", [
    (("sync_write_led", list(range(125)), [0] * 125), 2 + 2 * 125),
    (("sync_write_goal_position", list(range(83)), [0.0] * 83), 2 + 3 * 83),
    (("write_raw_data", 0, 0, [0] * 252), 253),
])
def test_largest_packets_are_sent(ax, bus, args, params):
    try:
        call(ax, *args)
    except RuntimeError:  # write_raw_data to id 0 gets no status
        pass
    frame = bus.requests(wait_for=1)[0]
    assert len(frame) == 6 + params and frame[3] == params + 2


WRONG_LENGTH = [
    # method and args, {id: parameter bytes of its answer}
    (("read_led", 1), {1: b"\x01\x02"}),
    (("read_moving", 1), {1: b""}),
    (("read_present_speed", 1), {1: b"\x01"}),
    (("read_goal_position", 1), {1: b"\x00"}),
    (("read_raw_present_position", 1), {1: b"\x00\x02\x00"}),
    (("sync_read_led", [1, 2]), {2: b"\x01\x02"}),
    (("sync_read_present_speed", [1, 2]), {1: b"\x01"}),
    (("sync_read_present_position", [1]), {1: b""}),
    (("sync_read_raw_cw_angle_limit", [1, 2]), {2: b"\x00\x02\x00"}),
]


@pytest.mark.parametrize("args, params", WRONG_LENGTH, ids=call_id)
def test_answer_of_the_wrong_length_is_an_internal_failure(ax, bus, args, params):
    for dev_id, p in params.items():
        bus.misbehave(dev_id, once=True, params=p)
    with pytest.raises(BaseException) as excinfo:
        call(ax, *args)
    assert_internal_failure(excinfo)
    assert len(bus.requests(wait_for=1)) == 1
    # nothing is poisoned: the next call on the same object works
    bus.set_memory(1, 25, b"\x01")
    assert ax.read_led(1) == [1]
    assert ax.sync_read_raw_present_position([1, 2]) == [0, 0]


def test_group_read_checks_lengths_only_after_every_answer(ax, bus):
    bus.misbehave(1, once=True, params=b"\x01\x02")
    bus.misbehave(2, once=True, silent=True)
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        ax.sync_read_led([1, 2])
    assert ax.sync_read_led([1, 2]) == [0, 0]
