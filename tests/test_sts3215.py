"""The STS family's conversions, on a simulated Feetech bus, for each of its
three classes (Sts3215PyController, Sm40BlPyController and
Sts3025BlPyController carry the same register table and conversions).

Eleven registers are converted: the goal position in radians (signed 16-bit
steps), the present position as a 12-bit count, the offset and the angle
limits as a sign-at-bit-11 code, the goal speed in rad/s (sign in bit 15),
the present speed and load as sign-and-magnitude, and three one-byte flags.
The checks the family shares with the other servo models (the flags', the
range errors') are in test_servo_models.py, with its values in
servo_models.py.
"""

import math

import pytest

from servo_models import (STS_FAMILY, bus, check_converted_reads, check_converted_writes, ctrl,  # noqa: F401
                          kept)

PI = math.pi


@pytest.fixture(params=STS_FAMILY, ids=lambda model: model.name)
def model(request):
    return request.param


READS = [
    # register, raw values, converted values
    ("goal_position", [0x0800, 0x0000, 0x0C00, 0xFFFF, 0x1000, 0x0FFF, 0x8000, 0x7FFF, 84, 2699, 1396,
                       0x0801],
     [0.0, -PI, PI / 2, -3.143126634377679, PI, 3.1400586728019073, -53.40707511102649,
      47.12235582305901, -3.012738267407399, 0.9986214929135526, -1.000155473701438,
      0.0015339807878858025]),
    ("goal_speed", [0x8000, 0x0000, 0x0FFF, 0xFFFF, 0x7FFF, 0x028B, 0x0001, 0x8001, 0x8FFF, 0x828B],
     [-0.0, 0.0, 6.283185307179586, -50.27622294514127, 50.27622294514127, 0.9988653565259855,
      0.0015343553863686413, -0.0015343553863686413, -6.283185307179586, -0.9988653565259855]),
    ("offset", [0x0864, 0x13B8, 0x1BB8, 0x0800, 0x2000, 0x2800, 0xFFFF, 0x0805, 0x1001, 0x2801, 0x1800],
     [-100, 3000, -3000, 0, 0, 2048, 4095, -5, 2049, 2049, -2048]),
    ("max_angle_limit",
     [0x0000, 0x07FF, 0x0800, 0x0801, 0x0FFF, 0x1000, 0x17FF, 0x1800, 0x1FFF, 0x2000, 0xFFFF, 0x2ABC],
     [0, 2047, 0, -1, -2047, 2048, 4095, -2048, -4095, 0, 4095, 2748]),
    ("min_angle_limit", [0x0801, 0x17FF, 0x1FFF], [-1, 4095, -4095]),
    ("present_position", [0x1234, 0xFFFF, 0x8000, 0x0800, 0x1FFF, 0xF000], [564, 4095, 0, 2048, 4095, 0]),
    ("present_speed", [0x0005, 0x8005, 0x8000, 0x7FFF, 0xFFFF, 0x8001], [5, -5, 0, 32767, -32767, -1]),
    ("present_load", [0x0405, 0x0805, 0x0400, 0x03FF, 0xFC05, 0xF805, 0x0800, 0x0C05, 0xFBFF, 0x07FF],
     [-5, 5, 0, 1023, -5, 5, 0, -5, 1023, -1023]),
]


@pytest.mark.parametrize("name, raws, values", READS, ids=[r[0] for r in READS])
def test_converted_reads(model, ctrl, bus, name, raws, values):
    # the raw twins: the register's own type (only goal_position is signed)
    check_converted_reads(ctrl, bus, model, name, raws, values)


WRITES = [
    # register, (value, raw stored)
    ("goal_position", [
        (0.0, 2048), (-0.0, 2048), (PI, 4096), (-PI, 0), (1.0, 2699), (-1.0, 1396), (1, 2699), (0, 2048),
        (PI / 2, 3072), (-PI / 2, 1024), (2 * PI, 6144), (-2 * PI, -2048), (-3.2, -38),
        (-1e-9, 2047), (50.0, 32767), (100.0, 32767), (-60.0, -32768), (-100.0, -32768),
        (math.inf, 32767), (-math.inf, -32768),
        # what raw 11 and raw 2 read as: written back one step lower
        (-3.124718864923051, 10), (-3.138524692014022, 1)]),
    ("goal_speed", [
        (0.0, 0x0000), (-0.0, 0x0000), (1.0, 0x028B), (1, 0x028B), (-1.0, 0x828B),
        (50.0, 0x7F4A), (-50.0, 0xFF4A), (-1e-10, 0x8000), (-0.001, 0x8000), (PI, 2047),
        (50.27622294514127, 0x7FFF), (-50.27622294514127, 0xFFFF), (0.9988653565259855, 0x028B)]),
    ("offset", [
        (0, 0x0000), (1, 0x0001), (-1, 0x0801), (2047, 0x07FF), (-2047, 0x0FFF), (2048, 0x1000),
        (-2048, 0x1800), (4095, 0x17FF), (-4095, 0x1FFF), (-100, 0x0864), (True, 0x0001)]),
    ("min_angle_limit", [(0, 0), (-1, 0x0801), (2047, 0x07FF), (2048, 0x1000), (-2048, 0x1800),
                         (4095, 0x17FF), (-4095, 0x1FFF)]),
    ("max_angle_limit", [(4095, 0x17FF), (-3000, 0x1BB8)]),
]


@pytest.mark.parametrize("name, cases", WRITES, ids=[w[0] for w in WRITES])
def test_converted_writes(model, ctrl, bus, name, cases):
    check_converted_writes(ctrl, bus, model, name, cases)
