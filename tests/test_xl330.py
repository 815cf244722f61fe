"""Xl330PyController on a simulated Dynamixel 2.0 bus.

Five registers are converted: the four position registers in radians over
signed 32-bit counts (4096 per turn, count 2048 at 0 rad) and torque enable
as a boolean; each has raw twins that exchange the register's integer.
"""

import math

import numpy
import pytest
import tarvik

from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v2_frame
from support import (H, OUT_OF_RANGE, RANGE, WIDTH, Index, Real, addr_len,
                     assert_nothing_sent_and_usable, assert_same, assert_signatures_and_docs,
                     boundary_values, call, call_id, encoded, methods_of, open_controller,
                     public_names, reg_id, sync_write_entries)

XL = tarvik.Xl330PyController
PI = math.pi
I32_MIN, I32_MAX = RANGE["i32"]

# name, address, raw type, writable, converted
REGISTERS = [
    ("model_number", 0, "u16", False, False),
    ("model_information", 2, "u32", False, False),
    ("firmware_version", 6, "u8", True, False),
    ("id", 7, "u8", True, False),
    ("baud_rate", 8, "u8", True, False),
    ("return_delay_time", 9, "u8", True, False),
    ("drive_mode", 10, "u8", True, False),
    ("operating_mode", 11, "u8", True, False),
    ("secondary_id", 12, "u8", True, False),
    ("protocol_type", 13, "u8", True, False),
    ("homing_offset", 20, "i32", True, False),
    ("moving_threshold", 24, "u32", True, False),
    ("temperature_limit", 31, "u8", True, False),
    ("max_voltage_limit", 32, "u16", True, False),
    ("min_voltage_limit", 34, "u16", True, False),
    ("pwm_limit", 36, "u16", True, False),
    ("current_limit", 38, "u16", True, False),
    ("torque_limit", 38, "u16", True, False),
    ("acceleration_limit", 40, "u32", True, False),
    ("moving_speed", 44, "u32", True, False),
    ("velocity_limit", 44, "u32", True, False),
    ("max_position_limit", 48, "i32", True, True),
    ("min_position_limit", 52, "i32", True, True),
    ("startup_configuration", 60, "u8", True, False),
    ("pwm_slope", 62, "u8", True, False),
    ("shutdown", 63, "u8", True, False),
    ("torque_enable", 64, "u8", True, True),
    ("led", 65, "u8", True, False),
    ("status_return_level", 68, "u8", True, False),
    ("registered_instruction", 69, "u8", True, False),
    ("hardware_error_status", 70, "u8", True, False),
    ("velocity_i_gain", 76, "u16", True, False),
    ("velocity_p_gain", 78, "u16", True, False),
    ("position_d_gain", 80, "u16", True, False),
    ("position_i_gain", 82, "u16", True, False),
    ("position_p_gain", 84, "u16", True, False),
    ("feedforward_2nd_gain", 88, "u16", True, False),
    ("feedforward_1st_gain", 90, "u16", True, False),
    ("bus_watchdog", 98, "u8", True, False),
    ("goal_pwm", 100, "u16", True, False),
    ("goal_current", 102, "i16", True, False),
    ("goal_velocity", 104, "i32", True, False),
    ("profile_acceleration", 108, "u32", True, False),
    ("profile_velocity", 112, "u32", True, False),
    ("goal_position", 116, "i32", True, True),
    ("realtime_tick", 120, "u16", False, False),
    ("moving", 122, "u8", False, False),
    ("moving_status", 123, "u8", False, False),
    ("present_pwm", 124, "u16", False, False),
    ("present_current", 126, "i16", False, False),
    ("present_velocity", 128, "i32", False, False),
    ("present_position", 132, "i32", False, True),
    ("velocity_trajectory", 136, "u32", False, False),
    ("position_trajectory", 140, "u32", False, False),
    ("present_input_voltage", 144, "u16", False, False),
    ("present_temperature", 146, "u8", False, False),
    ("backup_ready", 147, "u8", False, False),
    ("indirect_address_1", 168, "u16", True, False),
    ("indirect_address_2", 170, "u16", True, False),
    ("indirect_address_3", 172, "u16", True, False),
    ("indirect_address_4", 174, "u16", True, False),
    ("indirect_address_5", 176, "u16", True, False),
    ("indirect_address_6", 178, "u16", True, False),
    ("indirect_data_1", 224, "u8", True, False),
    ("indirect_data_2", 225, "u8", True, False),
    ("indirect_data_3", 226, "u8", True, False),
    ("indirect_data_4", 227, "u8", True, False),
    ("indirect_data_5", 228, "u8", True, False),
    ("indirect_data_6", 229, "u8", True, False),
]
ADDR = {name: addr for name, addr, *_ in REGISTERS}
PLAIN = [r for r in REGISTERS if not r[4]]
PLAIN_WRITABLE = [r for r in PLAIN if r[3]]
POSITIONS = ["goal_position", "present_position", "max_position_limit", "min_position_limit"]
WRITABLE_POSITIONS = ["goal_position", "max_position_limit", "min_position_limit"]


@pytest.fixture
def bus(simbus):
    return simbus("v2", devices=(1, 2, 3))


@pytest.fixture
def xl(bus):
    return open_controller(XL, bus)


def count_bytes(count):
    return count.to_bytes(4, "little", signed=True)


def pairs_of(frame, width):
    """The (id, entry bytes) pairs of a SyncWrite frame of per-device length `width`."""
    length, entries = sync_write_entries(frame)
    assert length == width
    return entries


# ================================================================ the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, "RW" if writable else "R", converted)
                      for name, _addr, typ, writable, converted in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(REGISTERS) == 69
    assert len(methods) == 273
    assert public_names(XL) == set(methods)
    assert XL.__name__ == "Xl330PyController"
    assert XL.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert "Xl330PyController" in tarvik.__all__


@pytest.mark.parametrize("name", [
    "write_present_position", "write_raw_present_position", "sync_write_present_position",
    "sync_write_raw_present_position", "write_model_number", "sync_write_backup_ready",
    "read_raw_goal_velocity", "sync_write_raw_led", "read_baudrate", "write_baudrate",
])
def test_families_a_row_does_not_yield_do_not_exist(name):
    assert not hasattr(XL, name)


def test_docstrings_name_the_raw_type():
    assert_signatures_and_docs(XL, expected_methods())
    # Radians and booleans in Python; the raw type in the docs.
    assert XL.read_goal_position.__doc__ == "Read register *$name* (addr: $addr, type: i32)"
    assert XL.sync_write_raw_torque_enable.__doc__ == \
        "Sync write raw register *$name* (addr: $addr, type: u8)"
    assert XL.write_goal_current.__doc__ == "Write register *$name* (addr: $addr, type: i16)"
    assert XL.read_goal_pwm.__doc__ is None


# ================================================================ every plain register

@pytest.mark.parametrize("row", PLAIN, ids=reg_id)
def test_read_decodes_the_register(xl, bus, row):
    name, addr, typ, *_ = row
    values = boundary_values(typ)
    for value in values:
        bus.set_memory(2, addr, encoded(typ, value))
        assert_same(call(xl, "read_" + name, 2), [value])
    assert bus.requests(wait_for=4) == [v2_frame(2, READ, addr_len(addr, WIDTH[typ]))] * 4


@pytest.mark.parametrize("row", PLAIN, ids=reg_id)
def test_sync_read_decodes_every_answer(xl, bus, row):
    name, addr, typ, *_ = row
    lo, hi = RANGE[typ]
    for dev, value in ((1, hi), (2, lo), (3, 1)):
        bus.set_memory(dev, addr, encoded(typ, value))
    assert_same(call(xl, "sync_read_" + name, [3, 1, 2, 1]), [1, hi, lo, hi])
    assert bus.requests(wait_for=1) == [
        v2_frame(0xFE, SYNC_READ, addr_len(addr, WIDTH[typ]) + bytes([3, 1, 2, 1]))]


@pytest.mark.parametrize("row", PLAIN_WRITABLE, ids=reg_id)
def test_write_encodes_the_register(xl, bus, row):
    name, addr, typ, *_ = row
    lo, hi = RANGE[typ]
    for value in (lo - 1, hi + 1):
        with pytest.raises(OverflowError):
            call(xl, "write_" + name, 1, value)
    assert_nothing_sent_and_usable(xl, bus)
    values = boundary_values(typ)
    for value in values:
        assert call(xl, "write_" + name, 3, value) is None
        assert bus.memory(3, addr, WIDTH[typ]) == encoded(typ, value)
    assert bus.requests(wait_for=4) == [
        v2_frame(3, WRITE, bytes([addr, 0]) + encoded(typ, v)) for v in values]


@pytest.mark.parametrize("row", PLAIN_WRITABLE, ids=reg_id)
def test_sync_write_packs_every_value(xl, bus, row):
    name, addr, typ, *_ = row
    lo, hi = RANGE[typ]
    for values in ([lo - 1], [lo, hi + 1]):
        with pytest.raises(OverflowError):
            call(xl, "sync_write_" + name, [1, 2], values)
    assert_nothing_sent_and_usable(xl, bus)
    assert call(xl, "sync_write_" + name, [1, 2, 3], [hi, lo, 1]) is None
    entries = b"".join(bytes([d]) + encoded(typ, v) for d, v in ((1, hi), (2, lo), (3, 1)))
    assert bus.requests(wait_for=1) == [
        v2_frame(0xFE, SYNC_WRITE, addr_len(addr, WIDTH[typ]) + entries)]
    assert call(xl, "sync_read_" + name, [1, 2, 3]) == [hi, lo, 1]


# ================================================================ worked frames

SINGLE_FRAMES = [
    # call, request, answer parameters (None: the simulated memory), result
    (("write_goal_position", 1, 0.0), "FF FF FD 00 01 09 00 03 74 00 00 08 00 00 42 89", None,
     None),
    (("write_raw_goal_position", 1, 2048), "FF FF FD 00 01 09 00 03 74 00 00 08 00 00 42 89",
     None, None),
    (("read_goal_position", 1), "FF FF FD 00 01 07 00 02 74 00 04 00 35 D5", "00 08 00 00",
     [0.0]),
    (("read_raw_goal_position", 1), "FF FF FD 00 01 07 00 02 74 00 04 00 35 D5", "00 08 00 00",
     [2048]),
    (("read_present_position", 1), "FF FF FD 00 01 07 00 02 84 00 04 00 1D 15", "00 04 00 00",
     [-PI / 2]),
    (("read_torque_enable", 1), "FF FF FD 00 01 07 00 02 40 00 01 00 3C DB", "02", [True]),
    (("read_raw_torque_enable", 1), "FF FF FD 00 01 07 00 02 40 00 01 00 3C DB", "02", [2]),
    (("write_torque_enable", 1, True), "FF FF FD 00 01 06 00 03 40 00 01 DB 66", None, None),
    (("write_raw_torque_enable", 1, 1), "FF FF FD 00 01 06 00 03 40 00 01 DB 66", None, None),
    (("read_raw_data", 1, 132, 4), "FF FF FD 00 01 07 00 02 84 00 04 00 1D 15", "00 08 00 00",
     [0, 8, 0, 0]),
]


@pytest.mark.parametrize("args, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(xl, bus, args, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(args[1], once=True, params=H(answer_hex))
    got = call(xl, *args)
    if result is None:
        assert got is None
    else:
        assert_same(got, result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


WRITE_PARAMS = [
    (("write_led", 1, 1), "41 00 01"),
    (("write_led", 1, True), "41 00 01"),
    (("write_goal_pwm", 1, 885), "64 00 75 03"),
    (("write_goal_current", 1, -2), "66 00 FE FF"),
    (("write_goal_current", 1, -32768), "66 00 00 80"),
    (("write_goal_velocity", 1, -1), "68 00 FF FF FF FF"),
    (("write_profile_velocity", 1, 100000), "70 00 A0 86 01 00"),
    (("write_moving_threshold", 1, 4294967295), "18 00 FF FF FF FF"),
    (("write_homing_offset", 1, -2147483648), "14 00 00 00 00 80"),
    (("write_indirect_address_1", 1, 224), "A8 00 E0 00"),
    (("write_current_limit", 1, 1000), "26 00 E8 03"),
    (("write_torque_limit", 1, 1000), "26 00 E8 03"),
    (("write_velocity_limit", 1, 200), "2C 00 C8 00 00 00"),
    (("write_moving_speed", 1, 200), "2C 00 C8 00 00 00"),
    (("write_id", 1, 253), "07 00 FD"),
    (("write_firmware_version", 1, 7), "06 00 07"),
    (("write_hardware_error_status", 1, 0), "46 00 00"),
    (("write_goal_position", 1, -3.2), "74 00 DA FF FF FF"),
    (("write_raw_goal_position", 1, -1), "74 00 FF FF FF FF"),
    (("write_raw_torque_enable", 1, 2), "40 00 02"),
]


@pytest.mark.parametrize("args, params_hex", WRITE_PARAMS, ids=call_id)
def test_single_write_parameters(xl, bus, args, params_hex):
    assert call(xl, *args) is None
    assert bus.requests(wait_for=1) == [v2_frame(1, WRITE, H(params_hex))]


GROUP_READS = [
    # call, request, answer parameters by id, result
    (("sync_read_goal_position", [1, 2]), "FF FF FD 00 FE 09 00 82 74 00 04 00 01 02 31 FA",
     {1: "00 08 00 00", 2: "FF FF FF FF"}, [0.0, -3.143126634377679]),
    (("sync_read_raw_goal_position", [1, 2]), "FF FF FD 00 FE 09 00 82 74 00 04 00 01 02 31 FA",
     {1: "FF FF FF FF", 2: "00 10 00 00"}, [-1, 4096]),
    (("sync_read_present_position", [1, 2]), v2_frame(0xFE, SYNC_READ, H("84 00 04 00 01 02")),
     {1: "00 0C 00 00", 2: "00 00 00 00"}, [PI / 2, -PI]),
    (("sync_read_raw_torque_enable", [3]), v2_frame(0xFE, SYNC_READ, H("40 00 01 00 03")),
     {3: "01"}, [1]),
    (("sync_read_torque_enable", [1, 2, 3]), v2_frame(0xFE, SYNC_READ, H("40 00 01 00 01 02 03")),
     {1: "00", 2: "01", 3: "02"}, [False, True, True]),
    (("sync_read_max_voltage_limit", [1, 2]), "FF FF FD 00 FE 09 00 82 20 00 02 00 01 02 62 62",
     {1: "8C 00", 2: "78 00"}, [140, 120]),
    (("sync_read_max_voltage_limit", []), "FF FF FD 00 FE 07 00 82 20 00 02 00 0E 9F", {}, []),
    (("sync_read_goal_position", []), v2_frame(0xFE, SYNC_READ, H("74 00 04 00")), {}, []),
    (("sync_read_goal_pwm", [1, 2]), v2_frame(0xFE, SYNC_READ, H("64 00 02 00 01 02")),
     {1: "38 FF", 2: "38 FF"}, [65336, 65336]),
    (("sync_read_goal_current", [2]), v2_frame(0xFE, SYNC_READ, H("66 00 02 00 02")),
     {2: "38 FF"}, [-200]),
    (("sync_read_present_velocity", [3]), v2_frame(0xFE, SYNC_READ, H("80 00 04 00 03")),
     {3: "01 00 00 80"}, [-2147483647]),
    (("sync_read_velocity_trajectory", [3]), v2_frame(0xFE, SYNC_READ, H("88 00 04 00 03")),
     {3: "01 00 00 80"}, [2147483649]),
    (("sync_read_firmware_version", [3]), v2_frame(0xFE, SYNC_READ, H("06 00 01 00 03")),
     {3: "2A"}, [42]),
]


@pytest.mark.parametrize("args, request_, answers, result", GROUP_READS, ids=call_id)
def test_group_read_frames(xl, bus, args, request_, answers, result):
    for dev_id, params in answers.items():
        bus.misbehave(dev_id, once=True, params=H(params))
    assert_same(call(xl, *args), result)
    assert bus.requests(wait_for=1) == [H(request_) if isinstance(request_, str) else request_]


GROUP_WRITES = [
    (("sync_write_goal_position", [1], [0.0]),
     "FF FF FD 00 FE 0C 00 83 74 00 04 00 01 00 08 00 00 7F 23"),
    (("sync_write_torque_enable", [1, 2], [True, False]),
     "FF FF FD 00 FE 0B 00 83 40 00 01 00 01 01 02 00 C2 E4"),
    (("sync_write_goal_current", [1, 2], [-1, 300]),
     "FF FF FD 00 FE 0D 00 83 66 00 02 00 01 FF FF 02 2C 01 0C CD"),
    (("sync_write_return_delay_time", [1, 2], [0, 250]),
     "FF FF FD 00 FE 0B 00 83 09 00 01 00 01 00 02 FA 64 77"),
    (("sync_write_profile_velocity", [1, 2], [100, 305419896]),
     "FF FF FD 00 FE 11 00 83 70 00 04 00 01 64 00 00 00 02 78 56 34 12 39 D9"),
    (("sync_write_velocity_p_gain", [3], [1000]),
     "FF FF FD 00 FE 0A 00 83 4E 00 02 00 03 E8 03 BB 47"),
    (("sync_write_indirect_address_1", [1, 2], [65535, 0]),
     "FF FF FD 00 FE 0D 00 83 A8 00 02 00 01 FF FF 02 00 00 2E 6A"),
    (("sync_write_moving_threshold", [1], [4294967295]),
     "FF FF FD 00 FE 0C 00 83 18 00 04 00 01 FF FF FF FF 70 DD"),
    (("sync_write_goal_pwm", [1, 2], [885, 10]),
     v2_frame(0xFE, SYNC_WRITE, H("64 00 02 00 01 75 03 02 0A 00"))),
    (("sync_write_raw_goal_position", [1, 2], [2048, -1]),
     v2_frame(0xFE, SYNC_WRITE, H("74 00 04 00 01 00 08 00 00 02 FF FF FF FF"))),
    (("sync_write_raw_torque_enable", [1], [2]), v2_frame(0xFE, SYNC_WRITE, H("40 00 01 00 01 02"))),
    (("sync_write_operating_mode", [1], [200]), v2_frame(0xFE, SYNC_WRITE, H("0B 00 01 00 01 C8"))),
    (("sync_write_homing_offset", [1], [-1]),
     v2_frame(0xFE, SYNC_WRITE, H("14 00 04 00 01 FF FF FF FF"))),
    # aliased registers send identical packets
    (("sync_write_moving_speed", [1], [200]),
     v2_frame(0xFE, SYNC_WRITE, H("2C 00 04 00 01 C8 00 00 00"))),
    (("sync_write_velocity_limit", [1], [200]),
     v2_frame(0xFE, SYNC_WRITE, H("2C 00 04 00 01 C8 00 00 00"))),
    # lists of different lengths: pairs up to the shorter one
    (("sync_write_id", [1, 2, 3], [4]), "FF FF FD 00 FE 09 00 83 07 00 01 00 01 04 42 37"),
    (("sync_write_id", [1], [4, 5, 6]), "FF FF FD 00 FE 09 00 83 07 00 01 00 01 04 42 37"),
    (("sync_write_temperature_limit", [1, 2, 3], [70, 80]),
     "FF FF FD 00 FE 0B 00 83 1F 00 01 00 01 46 02 50 92 11"),
    (("sync_write_temperature_limit", [1], [70, 80]),
     "FF FF FD 00 FE 09 00 83 1F 00 01 00 01 46 D5 F6"),
    (("sync_write_raw_min_position_limit", [1, 2, 3], [0]),
     v2_frame(0xFE, SYNC_WRITE, H("34 00 04 00 01 00 00 00 00"))),
    (("sync_write_raw_min_position_limit", [1], [0, 5]),
     v2_frame(0xFE, SYNC_WRITE, H("34 00 04 00 01 00 00 00 00"))),
    (("sync_write_goal_position", [1, 2, 3], [PI, -PI]),
     v2_frame(0xFE, SYNC_WRITE, H("74 00 04 00 01 00 10 00 00 02 00 00 00 00"))),
    # surplus values are converted (NaN and all) but not sent
    (("sync_write_max_position_limit", [2], [1.0, math.nan, -math.inf]),
     v2_frame(0xFE, SYNC_WRITE, H("30 00 04 00 02 8B 0A 00 00"))),
    (("sync_write_torque_enable", [5, 6, 7], [numpy.True_]),
     v2_frame(0xFE, SYNC_WRITE, H("40 00 01 00 05 01"))),
    (("sync_write_torque_enable", [5], [False, True, numpy.bool_(True)]),
     v2_frame(0xFE, SYNC_WRITE, H("40 00 01 00 05 00"))),
    # no ids: a request naming no servo
    (("sync_write_led", [], [1]), "FF FF FD 00 FE 07 00 83 41 00 01 00 67 81"),
    (("sync_write_return_delay_time", [], [5]), "FF FF FD 00 FE 07 00 83 09 00 01 00 79 21"),
    (("sync_write_goal_position", [], [0.0]), v2_frame(0xFE, SYNC_WRITE, H("74 00 04 00"))),
    (("sync_write_raw_max_position_limit", [], [0]), v2_frame(0xFE, SYNC_WRITE, H("30 00 04 00"))),
    (("sync_write_torque_enable", [], [True]), v2_frame(0xFE, SYNC_WRITE, H("40 00 01 00"))),
    # a repeated id gets two entries, in list order
    (("sync_write_return_delay_time", [1, 1], [0, 5]),
     v2_frame(0xFE, SYNC_WRITE, H("09 00 01 00 01 00 01 05"))),
]


@pytest.mark.parametrize("args, request_", GROUP_WRITES, ids=call_id)
def test_group_write_frames(xl, bus, args, request_):
    assert call(xl, *args) is None
    assert bus.requests(wait_for=1) == [H(request_) if isinstance(request_, str) else request_]


def test_group_write_leaves_unpaired_servos_alone(xl, bus):
    bus.set_memory(3, 116, count_bytes(77))
    xl.sync_write_goal_position([1, 2, 3], [0.0, 1.0])
    xl.ping(1)  # the group write has no answer: let the line settle
    assert [bus.memory(d, 116, 4) for d in (1, 2, 3)] == [
        count_bytes(2048), count_bytes(2699), count_bytes(77)]


@pytest.mark.parametrize("args", [
    ("sync_write_goal_position", [1], []),
    ("sync_write_goal_position", [], []),
    ("sync_write_max_position_limit", [1, 2], []),
    ("sync_write_torque_enable", [1], []),
    ("sync_write_raw_goal_position", [1], []),
    ("sync_write_raw_torque_enable", [], []),
    ("sync_write_led", [1, 2], []),
], ids=lambda v: v[0] if isinstance(v, str) else repr(v))
def test_group_write_without_values_is_refused_before_sending(
        xl, bus, internal_failure, args):
    with pytest.raises(internal_failure):
        call(xl, *args)
    assert_nothing_sent_and_usable(xl, bus)


# ================================================================ conversions, reading

COUNTS_TO_RADIANS = [
    (2048, 0.0), (0, -3.141592653589793), (4096, 3.141592653589793),
    (1024, -1.5707963267948966), (3072, 1.5707963267948966), (1, -3.1400586728019073),
    (2, -3.138524692014022), (-1, -3.143126634377679), (84, -3.012738267407399),
    (I32_MAX, 3294195.5152039365), (I32_MIN, -3294201.7999232244),
]


@pytest.mark.parametrize("name", POSITIONS)
def test_position_reads_in_radians_and_raw(xl, bus, name):
    ids = list(range(10, 10 + len(COUNTS_TO_RADIANS)))
    for dev_id, (count, _) in zip(ids, COUNTS_TO_RADIANS):
        bus.add_device(dev_id)
        bus.set_memory(dev_id, ADDR[name], count_bytes(count))
    radians = [r for _, r in COUNTS_TO_RADIANS]
    counts = [c for c, _ in COUNTS_TO_RADIANS]
    assert_same(call(xl, "sync_read_" + name, ids), radians)
    assert_same(call(xl, "sync_read_raw_" + name, ids), counts)
    for dev_id, count, value in zip(ids, counts, radians):
        assert_same(call(xl, "read_" + name, dev_id), [value])
        assert_same(call(xl, "read_raw_" + name, dev_id), [count])


def test_torque_enable_reads_any_non_zero_byte_as_true(xl, bus):
    raws = [0, 1, 2, 0x80, 0xFF]
    ids = list(range(10, 10 + len(raws)))
    for dev_id, byte in zip(ids, raws):
        bus.add_device(dev_id)
        bus.set_memory(dev_id, 64, bytes([byte]))
    flags = [False, True, True, True, True]
    assert_same(xl.sync_read_torque_enable(ids), flags)
    assert_same(xl.sync_read_raw_torque_enable(ids), raws)
    for dev_id, byte, flag in zip(ids, raws, flags):
        assert_same(xl.read_torque_enable(dev_id), [flag])
        assert_same(xl.read_raw_torque_enable(dev_id), [byte])


# ================================================================ conversions, writing

RADIANS_TO_COUNTS = [
    (0.0, 2048), (-0.0, 2048), (PI, 4096), (-PI, 0), (1.0, 2699), (-1.0, 1396),
    (PI / 2, 3072), (-PI / 2, 1024), (2 * PI, 6144), (-3.2, -38), (-1e-9, 2047),
    (-3.138524692014022, 1), (-3.124718864923051, 10), (3294195.5152039365, I32_MAX),
    (math.nan, 0), (math.inf, I32_MAX), (-math.inf, I32_MIN), (1e10, I32_MAX),
    (-1e10, I32_MIN), (1e12, I32_MAX), (-1e12, I32_MIN),
    # anything with a float value: integers, booleans, __index__, __float__, NumPy
    (0, 2048), (1, 2699), (True, 2699), (False, 2048), (Index(1), 2699), (Real(1.0), 2699),
    (numpy.float64(1.0), 2699), (numpy.float32(-1.0), 1396), (numpy.int64(1), 2699),
]


@pytest.mark.parametrize("name", WRITABLE_POSITIONS)
def test_position_writes_truncate_and_saturate(xl, bus, name):
    for value, count in RADIANS_TO_COUNTS:
        assert call(xl, "write_" + name, 1, value) is None
        assert bus.memory(1, ADDR[name], 4) == count_bytes(count), value
        assert call(xl, "read_raw_" + name, 1) == [count]
    bus.clear()
    ids = list(range(10, 10 + len(RADIANS_TO_COUNTS)))
    assert call(xl, "sync_write_" + name, ids, [v for v, _ in RADIANS_TO_COUNTS]) is None
    assert pairs_of(bus.requests(wait_for=1)[0], 4) == [
        (dev_id, count_bytes(count)) for dev_id, (_, count) in zip(ids, RADIANS_TO_COUNTS)]


@pytest.mark.parametrize("name", WRITABLE_POSITIONS)
def test_raw_position_twins_store_the_count_unchanged(xl, bus, name):
    for count in (I32_MIN, I32_MAX, -1, 0, 2048, True):
        call(xl, "write_raw_" + name, 1, count)
        assert bus.memory(1, ADDR[name], 4) == count_bytes(int(count))
    call(xl, "sync_write_raw_" + name, [1, 2], [I32_MAX, I32_MIN])
    assert call(xl, "sync_read_raw_" + name, [1, 2]) == [I32_MAX, I32_MIN]
    assert call(xl, "sync_read_" + name, [2, 1]) == [-3294201.7999232244, 3294195.5152039365]


def test_read_then_write_back_can_lose_a_count(xl, bus):
    for count, back in [(2, 1), (11, 10), (2048, 2048), (4096, 4096)]:
        bus.set_memory(1, 116, count_bytes(count))
        xl.write_goal_position(1, xl.read_goal_position(1)[0])
        assert bus.memory(1, 116, 4) == count_bytes(back)
        bus.set_memory(2, 48, count_bytes(count))
        xl.sync_write_max_position_limit([2], xl.sync_read_max_position_limit([2]))
        xl.ping(2)
        assert bus.memory(2, 48, 4) == count_bytes(back)


@pytest.mark.parametrize("value, byte", [
    (True, 1), (False, 0), (numpy.True_, 1), (numpy.False_, 0), (numpy.bool_(True), 1),
])
def test_torque_enable_takes_booleans(xl, bus, value, byte):
    bus.set_memory(1, 64, b"\x07")
    assert xl.write_torque_enable(1, value) is None
    assert bus.memory(1, 64, 1) == bytes([byte])
    assert xl.sync_write_torque_enable([2, 3], [value, not value]) is None
    assert pairs_of(bus.requests(wait_for=2)[1], 1) == [(2, bytes([byte])), (3, bytes([1 - byte]))]


def test_raw_torque_enable_sends_any_byte(xl, bus):
    xl.write_raw_torque_enable(1, 2)
    assert bus.memory(1, 64, 1) == b"\x02"
    assert xl.read_torque_enable(1) == [True]
    xl.sync_write_raw_torque_enable([1, 2], [255, 0])
    assert xl.sync_read_raw_torque_enable([1, 2]) == [255, 0]
    assert xl.sync_read_torque_enable([1, 2]) == [True, False]


# ================================================================ refused values

ARGUMENT_ERRORS = [
    # flags take a bool or a NumPy bool only
    (("write_torque_enable", 1, 1), TypeError,
     "argument 'value': 'int' object is not an instance of 'bool'"),
    (("write_torque_enable", 1, 0), TypeError,
     "argument 'value': 'int' object is not an instance of 'bool'"),
    (("write_torque_enable", 1, None), TypeError,
     "argument 'value': 'None' is not an instance of 'bool'"),
    (("write_torque_enable", 1, 1.0), TypeError,
     "argument 'value': 'float' object is not an instance of 'bool'"),
    (("write_torque_enable", 1, numpy.int8(1)), TypeError,
     "argument 'value': 'int8' object is not an instance of 'bool'"),
    (("sync_write_torque_enable", [1], [1]), TypeError,
     "'int' object is not an instance of 'bool'"),
    (("sync_write_torque_enable", [1], [None]), TypeError, "'None' is not an instance of 'bool'"),
    # every value is converted, the surplus included
    (("sync_write_torque_enable", [1], [True, 0]), TypeError,
     "'int' object is not an instance of 'bool'"),
    # radians: anything with a float value
    (("write_goal_position", 1, "1.0"), TypeError,
     "argument 'value': must be real number, not str"),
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
]


@pytest.mark.parametrize("args, kind, text", ARGUMENT_ERRORS,
                         ids=lambda v: v[0] if isinstance(v, tuple) else "")
def test_argument_errors_send_nothing(xl, bus, args, kind, text):
    with pytest.raises(kind) as excinfo:
        call(xl, *args)
    assert type(excinfo.value) is kind
    assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(xl, bus)


# ================================================================ answers of the wrong length

@pytest.mark.parametrize("args, answer", [
    (("read_goal_position", 1), "00 08"),
    (("read_raw_present_position", 1), ""),
    (("read_torque_enable", 1), "01 00"),
    (("sync_read_goal_position", [2, 1]), "00 08"),
    (("sync_read_raw_min_position_limit", [1]), "00 08 00 00 00"),
    (("sync_read_torque_enable", [1, 2]), ""),
], ids=lambda v: v[0] if isinstance(v, tuple) else repr(v))
def test_converted_answer_of_the_wrong_length(xl, bus, internal_failure, args, answer):
    bus.misbehave(1, once=True, params=H(answer))
    with pytest.raises(internal_failure):
        call(xl, *args)
    assert call(xl, *args) is not None  # the controller goes on
