"""Scs0009PyController on a simulated Feetech bus.

The servo keeps its two-byte values high byte first. The converted methods
read and write them that way: positions in radians (1024 codes over 300
degrees, code 511 at 0 rad), speeds in rad/s, the load as a signed count, the
torque limit in percent, goal_time and minimum_startup_force as plain numbers.
Plain registers and the raw twins travel low byte first, so a raw twin shows
the converted value's two bytes exchanged.
"""

import math

import numpy
import pytest
import tarvik

from support import (H, OUT_OF_RANGE, assert_nothing_sent_and_usable, assert_same,
                     assert_signatures_and_docs, call, call_id, methods_of, open_controller,
                     public_names, sync_write_entries)

SCS = tarvik.Scs0009PyController
HALF_SPAN = 2.6179938779914944  # 150 degrees: code 1023
STEP = 0.0051132692929521375    # one code, in rad or rad/s

# name, address, raw type, writable, converted
REGISTERS = [
    ("model", 3, "u16", False, False),
    ("id", 5, "u8", True, False),
    ("baudrate", 6, "u8", True, False),
    ("return_delay_time", 7, "u8", True, False),
    ("response_status_level", 8, "u8", True, False),
    ("min_angle_limit", 9, "i16", True, True),
    ("max_angle_limit", 11, "i16", True, True),
    ("max_temperature_limit", 13, "u8", True, False),
    ("max_voltage_limit", 14, "u8", True, False),
    ("min_voltage_limit", 15, "u8", True, False),
    ("max_torque_limit", 16, "u16", True, True),
    ("phase", 18, "u8", True, False),
    ("unloading_condition", 19, "u8", True, False),
    ("led_alarm_condition", 20, "u8", True, False),
    ("p_coefficient", 21, "u8", True, False),
    ("d_coefficient", 22, "u8", True, False),
    ("i_coefficient", 23, "u8", True, False),
    ("minimum_startup_force", 24, "u16", True, True),
    ("cw_dead_zone", 26, "u8", True, False),
    ("ccw_dead_zone", 27, "u8", True, False),
    ("hysteresis_loop", 27, "u8", True, False),
    ("protective_torque", 37, "u8", True, False),
    ("protection_time", 38, "u8", True, False),
    ("overload_torque", 39, "u8", True, False),
    ("torque_enable", 40, "u8", True, False),
    ("goal_position", 42, "i16", True, True),
    ("goal_time", 44, "u16", True, True),
    ("goal_speed", 46, "u16", True, True),
    ("lock", 48, "u8", True, True),
    ("present_position", 56, "i16", False, True),
    ("present_speed", 58, "u16", False, True),
    ("present_load", 60, "u16", False, True),
    ("present_voltage", 62, "u8", False, False),
    ("present_temperature", 63, "u8", False, False),
    ("status", 65, "u8", False, False),
    ("moving", 66, "u8", False, True),
]
ADDR = {name: addr for name, addr, *_ in REGISTERS}
WIDTH = {name: 1 if typ == "u8" else 2 for name, _, typ, *_ in REGISTERS}
SIGNED = {name for name, _, typ, *_ in REGISTERS if typ == "i16"}


@pytest.fixture
def bus(simbus):
    return simbus("feetech", devices=(1, 2, 3, 7))


@pytest.fixture
def scs(bus):
    return open_controller(SCS, bus)


# --------------------------------------------------------------- the class

def expected_methods():
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, "RW" if writable else "R", converted)
                      for name, _addr, typ, writable, converted in REGISTERS)


def test_method_set_is_exactly_the_register_table():
    methods = expected_methods()
    assert len(methods) == 175
    assert public_names(SCS) == set(methods)
    assert SCS.__name__ == "Scs0009PyController"
    assert SCS.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert "Scs0009PyController" in tarvik.__all__


def test_docstrings_name_the_raw_type():
    assert_signatures_and_docs(SCS, expected_methods())
    # plain reads have the signature block alone
    assert SCS.read_id.__doc__ is None
    # floats and bools in Python, the raw type in the docs
    assert SCS.write_max_torque_limit.__doc__ == "Write register *$name* (addr: $addr, type: u16)"
    assert SCS.write_lock.__doc__ == "Write register *$name* (addr: $addr, type: u8)"
    assert SCS.read_present_load.__doc__ == "Read register *$name* (addr: $addr, type: u16)"
    assert SCS.sync_write_raw_min_angle_limit.__doc__ == \
        "Sync write raw register *$name* (addr: $addr, type: i16)"


@pytest.mark.parametrize("name", [r[0] for r in REGISTERS])
def test_every_register_is_read_at_its_address(scs, bus, name):
    call(scs, "read_" + name, 2)
    call(scs, "sync_read_" + name, [2])
    params = bytes([ADDR[name], WIDTH[name]])
    assert bus.requests(wait_for=2) == [bus.frame(2, 0x02, params),
                                        bus.frame(0xFE, 0x82, params + b"\x02")]


# --------------------------------------------------------------- worked frames, one device

SINGLE_FRAMES = [
    # method and args, request, parameter bytes of the answer (None: the memory), result
    (("ping", 1), "FF FF 01 02 01 FB", None, True),
    (("reboot", 1), "FF FF 01 02 08 F4", None, True),
    (("factory_reset", 1, False, False), "FF FF 01 02 06 F6", None, None),
    (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", "01 FF", [1, 255]),
    (("read_raw_data", 1, 56, 2), "FF FF 01 04 02 38 02 BE", "01 FF 07", [1, 255, 7]),
    (("write_raw_data", 1, 42, [1, 255]), "FF FF 01 05 03 2A 01 FF CC", None, None),
    # plain registers
    (("read_id", 1), "FF FF 01 04 02 05 01 F2", "07", [7]),
    (("write_id", 1, 2), "FF FF 01 04 03 05 02 F0", None, None),
    (("read_model", 1), "FF FF 01 04 02 03 02 F3", "34 12", [4660]),
    (("read_led_alarm_condition", 1), "FF FF 01 04 02 14 01 E3", "07", [7]),
    (("write_return_delay_time", 1, 0), "FF FF 01 04 03 07 00 F0", None, None),
    (("write_ccw_dead_zone", 1, 5), "FF FF 01 04 03 1B 05 D7", None, None),
    (("write_hysteresis_loop", 1, 5), "FF FF 01 04 03 1B 05 D7", None, None),
    (("write_torque_enable", 1, 2), "FF FF 01 04 03 28 02 CD", None, None),
    (("read_torque_enable", 1), "FF FF 01 04 02 28 01 CF", "01", [1]),
    (("write_phase", 1, True), "FF FF 01 04 03 12 01 E4", None, None),
    # positions: code high byte first
    (("read_goal_position", 1), "FF FF 01 04 02 2A 02 CC", "01 FF", [0.0]),
    (("read_raw_goal_position", 1), "FF FF 01 04 02 2A 02 CC", "01 FF", [-255]),
    (("read_raw_goal_position", 1), "FF FF 01 04 02 2A 02 CC", "FF 01", [511]),
    (("read_present_position", 1), "FF FF 01 04 02 38 02 BE", "02 00", [STEP]),
    (("read_min_angle_limit", 1), "FF FF 01 04 02 09 02 ED", "03 FF", [HALF_SPAN]),
    (("read_max_angle_limit", 1), "FF FF 01 04 02 0B 02 EB", "00 00", [-2.6128806086985423]),
    (("write_goal_position", 1, 0.0), "FF FF 01 05 03 2A 01 FF CC", None, None),
    (("write_raw_goal_position", 1, 511), "FF FF 01 05 03 2A FF 01 CC", None, None),
    (("write_raw_max_angle_limit", 1, -2), "FF FF 01 05 03 0B FE FF EE", None, None),
    # below the first code: code 0, not the wrapped FF FF (which is code 1023)
    (("write_min_angle_limit", 1, -HALF_SPAN), "FF FF 01 05 03 09 00 00 ED", None, None),
    # speeds and load
    (("read_goal_speed", 1), "FF FF 01 04 02 2E 02 C8", "00 64", [0.5113269292952137]),
    (("read_raw_goal_speed", 1), "FF FF 01 04 02 2E 02 C8", "00 64", [25600]),
    (("read_present_load", 1), "FF FF 01 04 02 3C 02 BA", "04 0A", [-10]),
    (("write_goal_speed", 1, 1.0), "FF FF 01 05 03 2E 00 C3 05", None, None),
    (("write_raw_goal_speed", 1, 195), "FF FF 01 05 03 2E C3 00 05", None, None),
    # above the 10-bit magnitude: the largest count, not FF FF (a negative speed)
    (("write_goal_speed", 1, 400.0), "FF FF 01 05 03 2E 03 FF C6", None, None),
    # flags
    (("read_lock", 1), "FF FF 01 04 02 30 01 C7", "02", [True]),
    (("read_raw_lock", 1), "FF FF 01 04 02 30 01 C7", "02", [2]),
    (("read_moving", 1), "FF FF 01 04 02 42 01 B5", "00", [False]),
    (("write_lock", 1, True), "FF FF 01 04 03 30 01 C6", None, None),
    (("write_lock", 1, False), "FF FF 01 04 03 30 00 C7", None, None),
    (("write_raw_lock", 1, 7), "FF FF 01 04 03 30 07 C0", None, None),
    # numbers stored high byte first
    (("read_goal_time", 1), "FF FF 01 04 02 2C 02 CA", "01 F4", [500]),
    (("read_raw_goal_time", 1), "FF FF 01 04 02 2C 02 CA", "01 F4", [62465]),
    (("write_goal_time", 1, 500), "FF FF 01 05 03 2C 01 F4 D5", None, None),
    (("write_raw_goal_time", 1, 500), "FF FF 01 05 03 2C F4 01 D5", None, None),
    (("read_minimum_startup_force", 1), "FF FF 01 04 02 18 02 DE", "12 34", [0x1234]),
    (("read_raw_minimum_startup_force", 1), "FF FF 01 04 02 18 02 DE", "12 34", [0x3412]),
    (("write_minimum_startup_force", 1, 0x1234), "FF FF 01 05 03 18 12 34 98", None, None),
    (("write_raw_minimum_startup_force", 1, 0x1234), "FF FF 01 05 03 18 34 12 98", None, None),
    # torque limit in percent
    (("write_max_torque_limit", 1, 55.57), "FF FF 01 05 03 10 02 26 BE", None, None),
    (("write_max_torque_limit", 1, 150), "FF FF 01 05 03 10 03 E8 FB", None, None),
    (("write_max_torque_limit", 1, -math.inf), "FF FF 01 05 03 10 00 00 E6", None, None),
    (("read_max_torque_limit", 1), "FF FF 01 04 02 10 02 E6", "02 26", [55.0]),
    (("read_raw_max_torque_limit", 1), "FF FF 01 04 02 10 02 E6", "FF FF", [65535]),
    (("read_raw_present_position", 1), "FF FF 01 04 02 38 02 BE", "FF FF", [-1]),
]


@pytest.mark.parametrize("args, request_hex, answer_hex, result", SINGLE_FRAMES, ids=call_id)
def test_single_device_frames(scs, bus, args, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(args[1], once=True, params=H(answer_hex))
    assert_same([call(scs, *args)], [result])
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_status_error_flags_are_not_looked_at(scs, bus):
    bus.misbehave(1, once=True, params=H("01 F4"), error_byte=0x24)
    assert scs.read_goal_time(1) == [500]
    bus.misbehave(1, once=True, error_byte=0x24)
    assert scs.write_lock(1, True) is None


def test_two_names_reach_the_same_byte(scs, bus):
    scs.write_ccw_dead_zone(1, 9)
    assert scs.read_hysteresis_loop(1) == [9]
    scs.sync_write_hysteresis_loop([1, 2], [4, 5])
    assert scs.sync_read_ccw_dead_zone([1, 2]) == [4, 5]


# --------------------------------------------------------------- worked frames, group

GROUP_READS = [
    # method and args, request, answer parameter bytes by id (else the memory), result
    (("sync_read_raw_data", [1, 2], 56, 2), "FF FF FE 06 82 38 02 01 02 3C",
     {1: "01 00", 2: "02"}, [b"\x01\x00", b"\x02"]),
    (("sync_read_raw_data", [], 56, 2), "FF FF FE 04 82 38 02 41", {}, []),
    (("sync_read_id", []), "FF FF FE 04 82 05 01 75", {}, []),
    (("sync_read_id", [1, 2]), "FF FF FE 06 82 05 01 01 02 70", {1: "01", 2: "02"}, [1, 2]),
    (("sync_read_model", [1]), "FF FF FE 05 82 03 02 01 74", {1: "0F 03"}, [783]),
    (("sync_read_present_temperature", [1, 2]), "FF FF FE 06 82 3F 01 01 02 36",
     {1: "FF", 2: "20"}, [255, 32]),
    (("sync_read_hysteresis_loop", [1, 2]), "FF FF FE 06 82 1B 01 01 02 5A",
     {1: "03", 2: "04"}, [3, 4]),
    (("sync_read_lock", [1, 2]), "FF FF FE 06 82 30 01 01 02 45", {1: "00", 2: "07"},
     [False, True]),
    (("sync_read_raw_lock", [1, 2]), "FF FF FE 06 82 30 01 01 02 45", {1: "00", 2: "07"}, [0, 7]),
    (("sync_read_lock", []), "FF FF FE 04 82 30 01 4A", {}, []),
    (("sync_read_goal_time", [1, 2]), "FF FF FE 06 82 2C 02 01 02 48",
     {1: "01 F4", 2: "00 01"}, [500, 1]),
    (("sync_read_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A",
     {1: "01 FF", 2: "02 00"}, [0.0, STEP]),
    (("sync_read_raw_goal_position", [1, 2]), "FF FF FE 06 82 2A 02 01 02 4A",
     {1: "01 FF", 2: "02 00"}, [-255, 2]),
    (("sync_read_max_torque_limit", [1, 2]), "FF FF FE 06 82 10 02 01 02 64",
     {1: "03 E8", 2: "00 03"}, [100.0, 0.30000000000000004]),
    (("sync_read_present_load", [1, 2]), "FF FF FE 06 82 3C 02 01 02 38",
     {1: "04 0A", 2: "00 05"}, [-10, 5]),
    (("sync_read_goal_speed", []), "FF FF FE 04 82 2E 02 4B", {}, []),
    # the order of ids is the order of the request and of the values
    (("sync_read_raw_goal_speed", [7, 3]), "FF FF FE 06 82 2E 02 07 03 3F",
     {7: "10 27", 3: "00 80"}, [10000, 32768]),
]


@pytest.mark.parametrize("args, request_hex, answers, result", GROUP_READS, ids=call_id)
def test_group_read_frames(scs, bus, args, request_hex, answers, result):
    for dev_id, answer in answers.items():
        bus.misbehave(dev_id, once=True, params=H(answer))
    assert_same(call(scs, *args), result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_id_named_twice_answers_twice(scs, bus):
    bus.set_memory(3, 18, b"\x09")
    assert scs.sync_read_phase([3, 3]) == [9, 9]
    assert bus.requests(wait_for=1) == [H("FF FF FE 06 82 12 01 03 03 60")]


GROUP_WRITES = [
    (("sync_write_raw_data", [1, 2], 42, [b"\x00\x01", [2, 3]]),
     "FF FF FE 0A 83 2A 02 01 00 01 02 02 03 3F"),
    (("sync_write_id", [1, 2], [3, 4]), "FF FF FE 08 83 05 01 01 03 02 04 66"),
    (("sync_write_torque_enable", [1, 2], [1, 0]), "FF FF FE 08 83 28 01 01 01 02 00 49"),
    (("sync_write_goal_position", [1], [0.0]), "FF FF FE 07 83 2A 02 01 01 FF 4A"),
    (("sync_write_goal_speed", [1, 2], [1.0, -1.0]),
     "FF FF FE 0A 83 2E 02 01 00 C3 02 00 00 7E"),
    (("sync_write_goal_time", [1, 2], [1, 258]), "FF FF FE 0A 83 2C 02 01 00 01 02 01 02 3F"),
    (("sync_write_raw_goal_time", [1, 2], [0x1234, 5]),
     "FF FF FE 0A 83 2C 02 01 34 12 02 05 00 F8"),
    (("sync_write_minimum_startup_force", [1], [258]), "FF FF FE 07 83 18 02 01 01 02 59"),
    (("sync_write_lock", [1, 2], [True, False]), "FF FF FE 08 83 30 01 01 01 02 00 41"),
    (("sync_write_raw_goal_position", [1], [-1]), "FF FF FE 07 83 2A 02 01 FF FF 4C"),
    # values beyond the number of ids are converted, not sent
    (("sync_write_phase", [1], [7, 8]), "FF FF FE 06 83 12 01 01 07 5D"),
    (("sync_write_raw_goal_time", [1], [5, 6]), "FF FF FE 07 83 2C 02 01 05 00 43"),
    # fewer values than ids: pairs up to the shorter list, the length byte
    # stays the register width
    (("sync_write_goal_time", [1, 2, 3], [1, 258]), "FF FF FE 0A 83 2C 02 01 00 01 02 01 02 3F"),
]


@pytest.mark.parametrize("args, request_hex", GROUP_WRITES, ids=call_id)
def test_group_write_frames(scs, bus, args, request_hex):
    assert call(scs, *args) is None
    assert bus.requests(wait_for=1) == [H(request_hex)]


def test_group_write_leaves_unpaired_ids_alone(scs, bus):
    bus.set_memory(3, 44, H("AA BB"))
    scs.sync_write_goal_time([1, 2, 3], [1, 258])
    bus.requests(wait_for=1)
    assert [bus.memory(i, 44, 2) for i in (1, 2, 3)] == [H("00 01"), H("01 02"), H("AA BB")]


@pytest.mark.parametrize("args", [
    ("sync_write_goal_time", [1], []),
    ("sync_write_max_torque_limit", [], [50.0]),
    # more devices than one packet carries (83 for a two-byte register)
    ("sync_write_goal_position", list(range(84)), [0.0] * 84),
], ids=lambda v: v[0] + repr(v[1:])[:24])
def test_group_write_refused_before_anything_is_sent(scs, bus, internal_failure, args):
    with pytest.raises(internal_failure):
        call(scs, *args)
    assert_nothing_sent_and_usable(scs, bus)


def test_largest_group_write_goes_out(scs, bus):
    scs.sync_write_goal_position(list(range(83)), [0.0] * 83)
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == 253 and len(frame) == 257
    assert sync_write_entries(frame) == (2, [(i, H("01 FF")) for i in range(83)])


# --------------------------------------------------------------- conversions, reading

READS = [
    # register, register bytes (in address order), converted values
    ("goal_position", ["01 FF", "02 00", "01 FE", "03 FF", "FF FF", "00 00", "FC 00", "7D FF"],
     [0.0, STEP, -STEP, HALF_SPAN, HALF_SPAN, -2.6128806086985423, -2.6128806086985423, 0.0]),
    ("present_position", ["03 FF", "00 00"], [HALF_SPAN, -2.6128806086985423]),
    ("min_angle_limit", ["01 FF", "02 00"], [0.0, STEP]),
    ("max_angle_limit", ["01 FE", "FF FF"], [-STEP, HALF_SPAN]),
    ("goal_speed", ["00 64", "80 64", "03 FF", "FF FF", "80 00", "80 01", "84 00", "04 01"],
     [0.5113269292952137, -0.5113269292952137, 5.230874486690037, -5.230874486690037, 0.0,
      -STEP, -0.0, STEP]),
    ("present_speed", ["00 64", "80 64"], [0.5113269292952137, -0.5113269292952137]),
    ("present_load", ["00 0A", "04 0A", "04 00", "04 01", "08 00", "07 FF"],
     [10, -10, 0, -1, 0, -1023]),
    ("max_torque_limit", ["03 E8", "02 26", "00 03", "FF FF"],
     [100.0, 55.0, 0.30000000000000004, 6553.5]),
    ("goal_time", ["01 F4", "01 02", "02 01", "FF 00"], [500, 258, 513, 65280]),
    ("minimum_startup_force", ["01 02", "02 01"], [258, 513]),
    ("lock", ["01", "00", "02", "FF"], [True, False, True, True]),
    ("moving", ["01", "00", "02", "FF"], [True, False, True, True]),
]


@pytest.mark.parametrize("name, wire, values", READS, ids=lambda v: v if isinstance(v, str) else "")
def test_converted_reads(scs, bus, name, wire, values):
    ids = list(range(10, 10 + len(wire)))
    for dev_id, data in zip(ids, wire):
        bus.add_device(dev_id)
        bus.set_memory(dev_id, ADDR[name], H(data))
    # the raw twins: the register's own type, low byte first
    raws = [int.from_bytes(H(data), "little", signed=name in SIGNED) for data in wire]
    assert_same(call(scs, "sync_read_" + name, ids), values)
    assert_same(call(scs, "sync_read_raw_" + name, ids), raws)
    for dev_id, value, raw in zip(ids, values, raws):
        assert_same(call(scs, "read_" + name, dev_id), [value])
        assert_same(call(scs, "read_raw_" + name, dev_id), [raw])


def test_plain_registers_are_unsigned_and_low_byte_first(scs, bus):
    bus.set_memory(1, 3, H("FF 80"))
    bus.set_memory(1, 40, H("02"))
    bus.set_memory(1, 62, H("FF"))
    assert_same(scs.read_model(1), [0x80FF])
    assert_same(scs.sync_read_model([1]), [0x80FF])
    assert_same(scs.read_torque_enable(1), [2])  # an int here, not a flag
    assert_same(scs.sync_read_present_voltage([1]), [255])


# --------------------------------------------------------------- conversions, writing

WRITES = [
    # register, (value, register bytes in address order)
    ("goal_position", [
        (0.0, "01 FF"), (-0.0, "01 FF"), (1.0, "02 C2"), (1, "02 C2"), (-1.0, "01 3B"),
        (HALF_SPAN, "03 FF"), (-2.6128806086985423, "00 00"),
        (-0.004, "01 FE"), (0.004, "01 FF"), (-0.001, "01 FE"),
        # beyond 300 degrees: the nearest end code, never a code the servo
        # reads as another angle (100 rad would give 4E 63, -150 deg FF FF)
        (100.0, "03 FF"), (200.0, "03 FF"), (-HALF_SPAN, "00 00"), (-200.0, "00 00"),
        (math.inf, "03 FF"), (-math.inf, "00 00"), (math.nan, "00 00")]),
    ("min_angle_limit", [(1.0, "02 C2"), (-HALF_SPAN, "00 00")]),
    ("max_angle_limit", [(-1.0, "01 3B"), (HALF_SPAN, "03 FF")]),
    ("goal_speed", [
        (1.0, "00 C3"), (1, "00 C3"), (0.5113269292952137, "00 64"), (5.230874486690037, "03 FF"),
        (-1.0, "00 00"), (-0.0, "00 00"), (0.001, "00 00"), (-math.inf, "00 00"),
        (math.nan, "00 00"),
        # beyond the 10-bit magnitude: the largest speed (6.0 would give 04 95,
        # which reads as 0.76 rad/s; 335.1 FF FF, which reads as negative)
        (6.0, "03 FF"), (335.1, "03 FF"), (math.inf, "03 FF")]),
    ("max_torque_limit", [
        (55.57, "02 26"), (55.9, "02 26"), (99.99, "03 DE"), (100.0, "03 E8"), (150, "03 E8"),
        (250.0, "03 E8"), (math.inf, "03 E8"), (0.09, "00 00"), (0.5, "00 00"),
        (-5.0, "00 00"), (-math.inf, "00 00"), (math.nan, "00 00")]),
    ("goal_time", [(500, "01 F4"), (258, "01 02"), (0, "00 00"), (65535, "FF FF"), (True, "00 01")]),
    ("minimum_startup_force", [(0x1234, "12 34"), (1, "00 01")]),
    ("lock", [(True, "01"), (False, "00"), (numpy.bool_(True), "01"), (numpy.bool_(False), "00")]),
]


@pytest.mark.parametrize("name, cases", WRITES, ids=lambda v: v if isinstance(v, str) else "")
def test_converted_writes(scs, bus, name, cases):
    for value, data in cases:
        assert call(scs, "write_" + name, 1, value) is None
        assert bus.memory(1, ADDR[name], WIDTH[name]) == H(data), value
    bus.clear()
    ids = list(range(10, 10 + len(cases)))
    assert call(scs, "sync_write_" + name, ids, [value for value, _ in cases]) is None
    [frame] = bus.requests(wait_for=1)
    assert frame[5] == ADDR[name]
    assert sync_write_entries(frame) == (WIDTH[name], [(i, H(d)) for i, (_, d) in zip(ids, cases)])


def test_written_values_read_back(scs, bus):
    scs.write_goal_time(1, 500)
    assert scs.read_goal_time(1) == [500]
    assert scs.read_raw_goal_time(1) == [62465]  # the same bytes, the other way round
    scs.write_raw_goal_time(1, 500)
    assert scs.read_raw_goal_time(1) == [500]
    assert scs.read_goal_time(1) == [62465]
    scs.write_max_torque_limit(1, 55.57)
    assert scs.read_max_torque_limit(1) == [55.0]
    scs.sync_write_goal_position([1, 2], [1.0, -1.0])
    assert scs.sync_read_goal_position([1, 2]) == [0.9970875121256668, -1.002200781418619]
    assert scs.sync_read_raw_goal_position([1, 2]) == [0xC202 - 0x10000, 0x3B01]


def test_raw_twins_store_the_value_unchanged(scs, bus):
    scs.write_raw_max_angle_limit(1, -2)
    assert bus.memory(1, 11, 2) == H("FE FF")
    assert scs.read_raw_max_angle_limit(1) == [-2]
    scs.write_raw_max_torque_limit(1, 1000)
    assert bus.memory(1, 16, 2) == H("E8 03")
    assert scs.read_max_torque_limit(1) == [5939.5]
    scs.write_raw_goal_speed(1, 0xFFFF)
    assert scs.read_goal_speed(1) == [-5.230874486690037]
    bus.clear()
    scs.sync_write_raw_min_angle_limit([1, 2], [-32768, 32767])
    scs.sync_write_raw_max_torque_limit([1], [1000])
    scs.sync_write_raw_minimum_startup_force([1], [0x1234])
    scs.sync_write_raw_goal_speed([1], [195])
    scs.sync_write_raw_lock([1], [7])
    assert len(bus.requests(wait_for=5)) == 5
    assert [bus.memory(i, 9, 2) for i in (1, 2)] == [H("00 80"), H("FF 7F")]
    assert scs.sync_read_raw_min_angle_limit([1, 2]) == [-32768, 32767]
    assert bus.memory(1, 16, 2) == H("E8 03")
    assert bus.memory(1, 24, 2) == H("34 12")
    assert scs.read_minimum_startup_force(1) == [0x3412]
    assert bus.memory(1, 46, 2) == H("C3 00")
    assert scs.read_lock(1) == [True] and scs.read_raw_lock(1) == [7]


# --------------------------------------------------------------- refused arguments

ARGUMENT_ERRORS = [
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
    # flags take a bool (or a NumPy bool) only
    (("write_lock", 1, 1), TypeError, "argument 'value': 'int' object is not an instance of 'bool'"),
    (("sync_write_lock", [1, 2], [1, 0]), TypeError, "'int' object is not an instance of 'bool'"),
    # floats: anything the interpreter turns into one
    (("write_goal_position", 1, "x"), TypeError, "argument 'value': must be real number, not str"),
    (("write_max_torque_limit", 1, 10**400), OverflowError, "int too large to convert to float"),
    (("sync_write_goal_speed", [1, 2], ["a", 1.0]), TypeError, "must be real number, not str"),
    # a surplus value is converted too
    (("sync_write_goal_time", [1], [5, 70000]), OverflowError, OUT_OF_RANGE),
    (("sync_write_goal_position", [1], [0.0, None]), TypeError,
     "must be real number, not NoneType"),
]


@pytest.mark.parametrize("args, kind, text", ARGUMENT_ERRORS,
                         ids=lambda v: v[0] if isinstance(v, tuple) else "")
def test_argument_errors_send_nothing(scs, bus, args, kind, text):
    with pytest.raises(kind) as excinfo:
        call(scs, *args)
    assert type(excinfo.value) is kind
    assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(scs, bus)


@pytest.mark.parametrize("kwargs", [{}, {"conserve_id_only": False}])
def test_factory_reset_keeping_anything_is_not_supported(scs, bus, kwargs):
    with pytest.raises(RuntimeError) as excinfo:
        scs.factory_reset(1, **kwargs)
    assert str(excinfo.value) == "Operation not supported"
    assert_nothing_sent_and_usable(scs, bus)


# --------------------------------------------------------------- answers of the wrong width

@pytest.mark.parametrize("args, dev_id, params", [
    (("read_goal_time", 1), 1, "01"),
    (("read_lock", 1), 1, "01 00"),
    (("read_max_torque_limit", 1), 1, "03 E8 00"),
    (("read_raw_present_position", 1), 1, ""),
    (("sync_read_present_load", [1, 2]), 2, "00 05 00"),
    (("sync_read_raw_moving", [1, 2]), 1, ""),
], ids=call_id)
def test_answer_of_the_wrong_width_is_an_internal_failure(scs, bus, internal_failure,
                                                          args, dev_id, params):
    bus.misbehave(dev_id, once=True, params=H(params))
    with pytest.raises(internal_failure):
        call(scs, *args)
    bus.requests(wait_for=1)
    # the controller goes on
    assert scs.read_goal_time(1) == [0]
