"""Quorvel3dMirzelPyController on a simulated Dynamixel 1.0 bus.

Besides two u8 registers and one u16, every register holds one value per
motor (MotorValue of f32, i16, bool, u8 or Pid: dicts keyed top/middle/bottom
when read, any object with those attributes when written) or the full state
({"position": MotorValue of f32}). The gain pairs are two 16-bit words held
by the model's own opaque `Pid` class and go back on the wire unchanged.
Several 12-byte registers sit closer together than their width; every method
sends its own address and width. The checks it shares with the other
quorvel boards are in test_quorvel_boards.py.
"""

import struct
from types import SimpleNamespace as ns

import pytest

from quorvel_boards import GAIN_PAIRS3, MIRZEL3D, bus, ctrl, motors  # noqa: F401 - fixtures
from simbus import WRITE, v1_frame
from support import H, assert_nothing_sent_and_usable


@pytest.fixture
def board():
    return MIRZEL3D


def test_group_read_examples(ctrl, bus):
    bus.set_memory(1, 0, H("34 12"))
    bus.set_memory(2, 0, H("FF FF"))
    assert ctrl.sync_read_model_number([1, 2]) == [4660, 65535]
    bus.set_memory(3, 100, struct.pack("<3f", 0.5, 4.0, -1.0))
    assert ctrl.sync_read_full_state([3]) == [
        {"position": {"top": 0.5, "middle": 4.0, "bottom": -1.0}}]
    bus.set_memory(1, 20, GAIN_PAIRS3)
    first, second = ctrl.sync_read_flux_pid([1, 2])
    ctrl.write_position_pid(4, ns(**first))  # the first dict is board 1's
    assert bus.memory(4, 32, 12) == GAIN_PAIRS3
    assert bus.requests(wait_for=4) == [
        H("FF FF FE 06 82 00 02 01 02 74"),
        H("FF FF FE 05 82 64 0C 03 07"),
        H("FF FF FE 06 82 14 0C 01 02 56"),
        v1_frame(4, WRITE, b"\x20" + GAIN_PAIRS3),
    ]


def test_dict_of_a_group_read_is_refused(ctrl, bus):
    bus.set_memory(1, 20, GAIN_PAIRS3)
    [read] = ctrl.sync_read_flux_pid([1])
    bus.clear()
    with pytest.raises(AttributeError, match="'dict' object has no attribute 'top'"):
        ctrl.sync_write_flux_pid([1], [read])
    assert_nothing_sent_and_usable(ctrl, bus)
    ctrl.sync_write_flux_pid([2], [ns(**read)])
    assert bus.memory(2, 20, 12) == GAIN_PAIRS3


def test_worked_pid_write_frames(ctrl, bus):
    # three gain pairs read from different boards, written back as one value
    bus.set_memory(1, 20, H("34 12 78 56"))
    bus.set_memory(2, 24, H("00 00 00 00"))
    bus.set_memory(3, 28, H("FF FF 00 80"))
    top = ctrl.read_flux_pid(1)[0]["top"]
    middle = ctrl.read_torque_pid(2)[0]["top"]
    bottom = ctrl.read_velocity_pid(3)[0]["top"]
    bus.set_memory(5, 32, H("01 00 02 00") * 3)
    same = ctrl.read_position_pid(5)[0]
    bus.clear()
    ctrl.write_flux_pid(2, motors(top, middle, bottom))
    ctrl.sync_write_flux_pid([4], [ns(**same)])
    assert bus.requests(wait_for=2) == [
        H("FF FF 02 0F 03 14 34 12 78 56 00 00 00 00 FF FF 00 80 45"),
        H("FF FF FE 11 83 14 0C 04 01 00 02 00 01 00 02 00 01 00 02 00 40"),
    ]
