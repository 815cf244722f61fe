"""AxPyController on a simulated Dynamixel 1.0 bus: the checks of this
model only.

Positions and angle limits travel as radians (1024 steps over 300 degrees,
step 512 at 0 rad); every other register is a plain unsigned integer. The
checks it shares with the other servo models are in test_servo_models.py,
with this model's values in servo_models.py.
"""

import math
from fractions import Fraction

import pytest

from servo_models import AX, HALF_SPAN, bus, check_converted_reads, check_converted_writes, ctrl, kept  # noqa: F401

CONVERTED = ["cw_angle_limit", "ccw_angle_limit", "goal_position", "present_position"]
WRITABLE_CONVERTED = ["cw_angle_limit", "ccw_angle_limit", "goal_position"]


@pytest.fixture
def model():
    return AX


# ================================================================ radians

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


@pytest.mark.parametrize("name", WRITABLE_CONVERTED)
def test_converted_writes_store_the_count(ctrl, bus, name):
    check_converted_writes(ctrl, bus, AX, name, TO_RAW)


@pytest.mark.parametrize("name", CONVERTED)
def test_converted_reads_give_the_angle(ctrl, bus, name):
    check_converted_reads(ctrl, bus, AX, name, *zip(*TO_RADIANS))
