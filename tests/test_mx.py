"""MxPyController on a simulated Dynamixel 1.0 bus: the checks of this
model only.

Positions and angle limits are signed 16-bit steps, 4096 per turn with step
2048 at 0 rad, exchanged in radians (raw twins give the step count); every
other register is a plain integer, `multi_turn_offset` the only signed one.
The checks it shares with the other servo models are in
test_servo_models.py, with this model's values in servo_models.py.
"""

import math
from fractions import Fraction

import pytest

from servo_models import MX, bus, check_converted_reads, check_converted_writes, ctrl, kept  # noqa: F401

PI = math.pi
CONVERTED = ["cw_angle_limit", "ccw_angle_limit", "goal_position", "present_position"]
WRITABLE_CONVERTED = ["cw_angle_limit", "ccw_angle_limit", "goal_position"]


@pytest.fixture
def model():
    return MX


# ================================================================ radians

# register value -> angle read
TO_RADIANS = [
    (2048, 0.0),
    (0, -3.141592653589793),
    (1, -3.1400586728019073),
    (2, -3.138524692014022),
    (2049, 0.0015339807878858025),  # pi subtracted after the scaling
    (4095, 3.1400586728019073),
    (4096, 3.141592653589793),
    (-1, -3.143126634377679),
    (-32768, -53.40707511102649),
    (32767, 47.12235582305901),
]

# angle (or anything with a float conversion) -> register value written
TO_RAW = [
    (0.0, 2048),
    (-0.0, 2048),
    (PI, 4096),
    (-PI, 0),
    (1.0, 2699),
    (-1.0, 1396),
    (1, 2699),
    (Fraction(1, 2), 2373),
    (PI / 2, 3072),
    (2 * PI, 6144),        # not confined to one turn
    (-2 * PI, -2048),
    (100.0, 32767),
    (-100.0, -32768),
    (math.inf, 32767),
    (-math.inf, -32768),
    (-3.142592653589793, 0),   # truncation toward zero: not -1
    (-3.143192653589793, -1),
    (-3.124718864923051, 10),  # a pre-divided factor would give 11
    (-3.138524692014022, 1),   # v * 4096 / 2pi + 2048 would give 2
]


@pytest.mark.parametrize("name", CONVERTED)
def test_converted_reads(ctrl, bus, name):
    check_converted_reads(ctrl, bus, MX, name, *zip(*TO_RADIANS))


@pytest.mark.parametrize("name", WRITABLE_CONVERTED)
def test_converted_writes_single_and_group_agree(ctrl, bus, name):
    check_converted_writes(ctrl, bus, MX, name, TO_RAW)
