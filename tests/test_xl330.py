"""Xl330PyController on a simulated Dynamixel 2.0 bus: the checks of this
model only.

Five registers are converted: the four position registers in radians over
signed 32-bit counts (4096 per turn, count 2048 at 0 rad) and torque enable
as a boolean; each has raw twins that exchange the register's integer. The
checks it shares with the other servo models (torque enable's with every
flag) are in test_servo_models.py, with this model's values in
servo_models.py.
"""

import math

import numpy
import pytest

from servo_models import XL330, bus, check_converted_reads, check_converted_writes, ctrl, kept  # noqa: F401
from support import RANGE, Index, Real

PI = math.pi
I32_MIN, I32_MAX = RANGE["i32"]
POSITIONS = ["goal_position", "present_position", "max_position_limit", "min_position_limit"]
WRITABLE_POSITIONS = ["goal_position", "max_position_limit", "min_position_limit"]


@pytest.fixture
def model():
    return XL330


COUNTS_TO_RADIANS = [
    (2048, 0.0), (0, -3.141592653589793), (4096, 3.141592653589793),
    (1024, -1.5707963267948966), (3072, 1.5707963267948966), (1, -3.1400586728019073),
    (2, -3.138524692014022), (-1, -3.143126634377679), (84, -3.012738267407399),
    (I32_MAX, 3294195.5152039365), (I32_MIN, -3294201.7999232244),
]


@pytest.mark.parametrize("name", POSITIONS)
def test_position_reads_in_radians_and_raw(ctrl, bus, name):
    check_converted_reads(ctrl, bus, XL330, name, *zip(*COUNTS_TO_RADIANS))


RADIANS_TO_COUNTS = [
    (0.0, 2048), (-0.0, 2048), (PI, 4096), (-PI, 0), (1.0, 2699), (-1.0, 1396),
    (PI / 2, 3072), (-PI / 2, 1024), (2 * PI, 6144), (-3.2, -38), (-1e-9, 2047),
    (-3.138524692014022, 1), (-3.124718864923051, 10), (3294195.5152039365, I32_MAX),
    (math.inf, I32_MAX), (-math.inf, I32_MIN), (1e10, I32_MAX),
    (-1e10, I32_MIN), (1e12, I32_MAX), (-1e12, I32_MIN),
    # anything with a float value: integers, booleans, __index__, __float__, NumPy
    (0, 2048), (1, 2699), (True, 2699), (False, 2048), (Index(1), 2699), (Real(1.0), 2699),
    (numpy.float64(1.0), 2699), (numpy.float32(-1.0), 1396), (numpy.int64(1), 2699),
]


@pytest.mark.parametrize("name", WRITABLE_POSITIONS)
def test_position_writes_truncate_and_saturate(ctrl, bus, name):
    check_converted_writes(ctrl, bus, XL330, name, RADIANS_TO_COUNTS)
