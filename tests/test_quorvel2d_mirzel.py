"""Quorvel2dMirzelPyController on a simulated Dynamixel 1.0 bus.

Besides two u8 registers and one u16, every register holds one value per
motor (MotorValue of f32, i16, bool or Pid: dicts keyed motor_a/motor_b when
read, any object with those attributes when written) or the full state
({"position": MotorValue of f32}). The gain pairs are two 16-bit words held
by the model's own opaque `Pid` class and go back on the wire unchanged.
Several 8-byte registers sit closer together than their width; every method
sends its own address and width.

All its checks but the one below are shared with the other quorvel boards:
they are in test_quorvel_boards.py, with this board's values in
quorvel_boards.py.
"""

import struct

import pytest

from quorvel_boards import MIRZEL2D, bus, ctrl  # noqa: F401 - fixtures
from support import H


@pytest.fixture
def board():
    return MIRZEL2D


def test_group_read_example(ctrl, bus):
    bus.misbehave(1, once=True, replace=H("FF FF 01 0A 00 00 00 C0 3F 00 00 00 C0 35"))
    bus.set_memory(2, 50, struct.pack("<2f", 0.5, 4.0))
    assert ctrl.sync_read_current_position([1, 2]) == [
        {"motor_a": 1.5, "motor_b": -2.0}, {"motor_a": 0.5, "motor_b": 4.0}]
    assert bus.requests(wait_for=1) == [H("FF FF FE 06 82 32 08 01 02 3C")]
