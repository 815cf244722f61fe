"""Quorvel3dFocPyController on a simulated Dynamixel 1.0 bus.

Plain registers are f32, u8 and u16 numbers passed through unconverted. Four
registers carry 12-byte composites: the gain sets `velocity_pid` and
`angle_pid` (the model's own opaque `Pid` class, bit-exact both ways) and the
per-disk positions `goal_position` and `present_position` (DiskValue of f32:
dicts keyed top/middle/bottom when read, any object with those attributes
when written). The checks it shares with the other quorvel boards are in
test_quorvel_boards.py.
"""

import math
import struct
from types import SimpleNamespace as ns

import pytest

from quorvel_boards import DISK_BYTES, FOC3D, HasFloat, bus, ctrl  # noqa: F401 - fixtures
from support import H


@pytest.fixture
def board():
    return FOC3D


# ================================================================ plain values

def test_read_of_a_nan_gives_a_nan(ctrl, bus):
    bus.set_memory(1, 38, H("00 00 C0 7F"))
    [value] = ctrl.read_angle_p_gain(1)
    assert math.isnan(value)


def test_broadcast_id_is_an_ordinary_id(ctrl, bus):
    bus.add_device(254)
    bus.set_memory(254, 7, [9])
    assert ctrl.read_id(254) == [9]
    assert bus.requests(wait_for=1) == [H("FF FF FE 04 02 07 01 F3")]
    bus.misbehave(254, once=True, wrong_id=1)
    with pytest.raises(RuntimeError, match="^Parsing error$"):
        ctrl.read_id(254)


def test_group_read_example(ctrl, bus):
    bus.misbehave(1, once=True, replace=H("FF FF 01 06 00 00 00 80 3F 39"))
    bus.set_memory(2, 71, struct.pack("<f", -4.5))
    assert ctrl.sync_read_top_present_position([1, 2]) == [1.0, -4.5]
    assert bus.requests(wait_for=1) == [H("FF FF FE 06 82 47 04 01 02 2B")]


def test_group_read_values(ctrl, bus):
    bus.set_memory(1, 0, H("0C 01"))
    bus.set_memory(2, 58, b"\x01")
    bus.set_memory(3, 160, H("00 00 C0 7F"))
    assert ctrl.sync_read_model_number([1]) == [268]
    [on] = ctrl.sync_read_torque_enable([2])
    assert on == 1 and type(on) is int
    [hall] = ctrl.sync_read_top_present_hall([3])
    assert math.isnan(hall)


# ================================================================ disk values

def test_disk_value_is_its_three_plain_registers(ctrl, bus):
    ctrl.write_top_goal_position(1, 0.5)
    ctrl.sync_write_middle_goal_position([1], [-1.25])
    ctrl.write_bottom_goal_position(1, 8.0)
    [goal] = ctrl.read_goal_position(1)
    assert goal == {"top": 0.5, "middle": -1.25, "bottom": 8.0}
    ctrl.write_present_position(2, ns(**goal))
    assert [ctrl.read_top_present_position(2), ctrl.read_middle_present_position(2),
            ctrl.read_bottom_present_position(2)] == [[0.5], [-1.25], [8.0]]
    # a new dict on every read
    first, second = ctrl.read_goal_position(1), ctrl.read_goal_position(1)
    assert first == second and first[0] is not second[0]


class Disks:
    """Fields given by a class attribute, a property and __getattr__."""
    top = 1.0

    @property
    def middle(self):
        return 2

    def __getattr__(self, name):
        if name == "bottom":
            return 3.0
        raise AttributeError(name)


@pytest.mark.parametrize("value, data", [
    (ns(top=1.0, middle=2.0, bottom=3.0), DISK_BYTES),
    (Disks(), DISK_BYTES),
    (ns(top=True, middle=HasFloat(), bottom=2**24 + 1),
     struct.pack("<3f", 1.0, 0.25, 2.0**24)),
    (ns(top=1e39, middle=-1e39, bottom=-0.0), H("00 00 80 7F 00 00 80 FF 00 00 00 80")),
    (ns(top=math.nan, middle=0.1, bottom=1e-46), H("00 00 C0 7F CD CC CC 3D 00 00 00 00")),
], ids=["namespace", "class", "numbers", "beyond-range", "nan-and-rounding"])
def test_disk_value_is_taken_by_attribute_access(ctrl, bus, value, data):
    ctrl.write_goal_position(1, value)
    ctrl.sync_write_present_position([1, 2], [value, value])
    assert bus.memory(1, 59, 24) == data + data
    assert bus.memory(2, 71, 12) == data


# ================================================================ overlapping registers

def test_current_registers_overlap_their_neighbours(ctrl, bus):
    bus.set_memory(1, 46, bytes(range(0x10, 0x1D)))  # bytes 46..58
    assert ctrl.read_top_current_phase_a(1) == list(struct.unpack("<f", bytes(range(0x11, 0x15))))
    assert ctrl.read_top_current_phase_b(1) == list(struct.unpack("<f", bytes(range(0x15, 0x19))))
    # the last byte of top_dc_current is torque_enable
    ctrl.write_torque_enable(1, 0x3F)
    bus.set_memory(1, 55, H("00 00 80"))
    assert ctrl.read_top_dc_current(1) == [1.0]
    assert ctrl.sync_read_top_dc_current([1]) == [1.0]


def test_hall_registers_follow_the_drivers_state_byte(ctrl, bus):
    bus.set_memory(1, 159, b"\x2a" + struct.pack("<3f", 0.5, 1.5, 2.5))
    assert ctrl.read_motors_drivers_states(1) == [0x2A]
    assert [ctrl.read_top_present_hall(1), ctrl.read_middle_present_hall(1),
            ctrl.read_bottom_present_hall(1)] == [[0.5], [1.5], [2.5]]
