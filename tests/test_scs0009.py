"""Scs0009PyController on a simulated Feetech bus: the checks of this model
only.

The servo keeps its two-byte values high byte first. The converted methods
read and write them that way: positions in radians (1024 codes over 300
degrees, code 511 at 0 rad), speeds in rad/s, the load as a signed count, the
torque limit in percent, goal_time and minimum_startup_force as plain numbers.
Plain registers and the raw twins travel low byte first, so a raw twin shows
the converted value's two bytes exchanged. The checks it shares with the
other servo models are in test_servo_models.py, with this model's values in
servo_models.py.
"""

import math

import pytest

from servo_models import (SCS0009, STEP, bus, check_converted_reads, check_converted_writes, ctrl,  # noqa: F401
                          kept)
from support import H

HALF_SPAN = 2.6179938779914944  # 150 degrees: code 1023


@pytest.fixture
def model():
    return SCS0009


# ================================================================ conversions, reading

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
]


@pytest.mark.parametrize("name, wire, values", READS, ids=[r[0] for r in READS])
def test_converted_reads(ctrl, bus, name, wire, values):
    # the raw twins: the register's own type, low byte first
    check_converted_reads(ctrl, bus, SCS0009, name, wire, values)


# ================================================================ conversions, writing

WRITES = [
    # register, (value, register bytes in address order)
    ("goal_position", [
        (0.0, "01 FF"), (-0.0, "01 FF"), (1.0, "02 C2"), (1, "02 C2"), (-1.0, "01 3B"),
        (HALF_SPAN, "03 FF"), (-2.6128806086985423, "00 00"),
        (-0.004, "01 FE"), (0.004, "01 FF"), (-0.001, "01 FE"),
        # beyond 300 degrees: the nearest end code, never a code the servo
        # reads as another angle (100 rad would give 4E 63, -150 deg FF FF)
        (100.0, "03 FF"), (200.0, "03 FF"), (-HALF_SPAN, "00 00"), (-200.0, "00 00"),
        (math.inf, "03 FF"), (-math.inf, "00 00")]),
    ("min_angle_limit", [(1.0, "02 C2"), (-HALF_SPAN, "00 00")]),
    ("max_angle_limit", [(-1.0, "01 3B"), (HALF_SPAN, "03 FF")]),
    ("goal_speed", [
        (1.0, "00 C3"), (1, "00 C3"), (0.5113269292952137, "00 64"), (5.230874486690037, "03 FF"),
        (-1.0, "00 00"), (-0.0, "00 00"), (0.001, "00 00"), (-math.inf, "00 00"),
        # beyond the 10-bit magnitude: the largest speed (6.0 would give 04 95,
        # which reads as 0.76 rad/s; 335.1 FF FF, which reads as negative)
        (6.0, "03 FF"), (335.1, "03 FF"), (math.inf, "03 FF")]),
    ("max_torque_limit", [
        (55.57, "02 26"), (55.9, "02 26"), (99.99, "03 DE"), (100.0, "03 E8"), (150, "03 E8"),
        (250.0, "03 E8"), (math.inf, "03 E8"), (0.09, "00 00"), (0.5, "00 00"),
        (-5.0, "00 00"), (-math.inf, "00 00")]),
    ("goal_time", [(500, "01 F4"), (258, "01 02"), (0, "00 00"), (65535, "FF FF"), (True, "00 01")]),
    ("minimum_startup_force", [(0x1234, "12 34"), (1, "00 01")]),
]


@pytest.mark.parametrize("name, cases", WRITES, ids=[w[0] for w in WRITES])
def test_converted_writes(ctrl, bus, name, cases):
    check_converted_writes(ctrl, bus, SCS0009, name, cases)


# ================================================================ the byte order of raw twins

def test_written_values_read_back(ctrl, bus):
    ctrl.write_goal_time(1, 500)
    assert ctrl.read_goal_time(1) == [500]
    assert ctrl.read_raw_goal_time(1) == [62465]  # the same bytes, the other way round
    ctrl.write_raw_goal_time(1, 500)
    assert ctrl.read_raw_goal_time(1) == [500]
    assert ctrl.read_goal_time(1) == [62465]
    ctrl.write_max_torque_limit(1, 55.57)
    assert ctrl.read_max_torque_limit(1) == [55.0]
    ctrl.sync_write_goal_position([1, 2], [1.0, -1.0])
    assert ctrl.sync_read_goal_position([1, 2]) == [0.9970875121256668, -1.002200781418619]
    assert ctrl.sync_read_raw_goal_position([1, 2]) == [0xC202 - 0x10000, 0x3B01]


def test_raw_twins_store_the_value_unchanged(ctrl, bus):
    ctrl.write_raw_max_angle_limit(1, -2)
    assert bus.memory(1, 11, 2) == H("FE FF")
    assert ctrl.read_raw_max_angle_limit(1) == [-2]
    ctrl.write_raw_max_torque_limit(1, 1000)
    assert bus.memory(1, 16, 2) == H("E8 03")
    assert ctrl.read_max_torque_limit(1) == [5939.5]
    ctrl.write_raw_goal_speed(1, 0xFFFF)
    assert ctrl.read_goal_speed(1) == [-5.230874486690037]
    bus.clear()
    ctrl.sync_write_raw_min_angle_limit([1, 2], [-32768, 32767])
    ctrl.sync_write_raw_max_torque_limit([1], [1000])
    ctrl.sync_write_raw_minimum_startup_force([1], [0x1234])
    ctrl.sync_write_raw_goal_speed([1], [195])
    ctrl.sync_write_raw_lock([1], [7])
    assert len(bus.requests(wait_for=5)) == 5
    assert [bus.memory(i, 9, 2) for i in (1, 2)] == [H("00 80"), H("FF 7F")]
    assert ctrl.sync_read_raw_min_angle_limit([1, 2]) == [-32768, 32767]
    assert bus.memory(1, 16, 2) == H("E8 03")
    assert bus.memory(1, 24, 2) == H("34 12")
    assert ctrl.read_minimum_startup_force(1) == [0x3412]
    assert bus.memory(1, 46, 2) == H("C3 00")
    assert ctrl.read_lock(1) == [True] and ctrl.read_raw_lock(1) == [7]
