"""Sm40BlPyController and Sts3025BlPyController: what sets them apart from
the STS family.

Both classes carry the STS-family register table of Sts3215PyController,
with the same conversions, plus two read-only firmware-version bytes at
addresses 0 and 1. Here: their method set and docstrings against the
family's, and the two firmware registers. The family's conversions are
checked for all three classes in test_sts3215.py, the checks every model
shares in test_servo_models.py.
"""

import collections

import pytest

from servo_models import SM40BL, STS3025BL, STS3215, bus, ctrl, kept  # noqa: F401 - fixtures
from simbus import READ, SYNC_READ
from support import FIXED, public_names

FIRMWARE = {"firmware_main_version": 0, "firmware_sub_version": 1}


@pytest.fixture(params=[SM40BL, STS3025BL], ids=lambda model: model.name)
def model(request):
    return request.param


def family(name):
    if name in FIXED:
        return "fixed"
    for prefix in ("sync_read_raw_", "sync_write_raw_", "sync_read_", "sync_write_",
                   "read_raw_", "write_raw_", "read_", "write_"):
        if name.startswith(prefix):
            return prefix
    raise AssertionError(name)


def test_method_set_is_the_family_table_plus_the_firmware_reads(model):
    cls = model.cls
    added = {prefix + reg for prefix in ("read_", "sync_read_") for reg in FIRMWARE}
    assert public_names(cls) == public_names(STS3215.cls) | added
    assert collections.Counter(map(family, public_names(cls))) == {
        "read_": 48, "sync_read_": 48, "write_": 37, "sync_write_": 37,
        "read_raw_": 11, "sync_read_raw_": 11, "write_raw_": 7, "sync_write_raw_": 7,
        "fixed": 7}


def test_docstrings_are_those_of_the_family(model):
    for name in public_names(STS3215.cls):
        ours, family_method = getattr(model.cls, name), getattr(STS3215.cls, name)
        assert ours.__text_signature__ == family_method.__text_signature__, name
        assert ours.__doc__ == family_method.__doc__, name


@pytest.mark.parametrize("reg", FIRMWARE)
def test_firmware_version_registers(model, ctrl, bus, reg):
    addr = FIRMWARE[reg]
    bus.set_memory(1, 0, bytes([200, 7]))
    bus.set_memory(2, 0, bytes([255, 0]))
    expected = {1: [200, 7], 2: [255, 0]}
    assert getattr(ctrl, "read_" + reg)(1) == [expected[1][addr]]
    assert getattr(ctrl, "sync_read_" + reg)([2, 1]) == [expected[2][addr], expected[1][addr]]
    assert bus.requests(wait_for=2) == [bus.frame(1, READ, bytes([addr, 1])),
                                        bus.frame(0xFE, SYNC_READ, bytes([addr, 1, 2, 1]))]
    # read-only: no write of any kind, no raw twins
    for prefix in ("write_", "sync_write_", "read_raw_", "write_raw_", "sync_read_raw_"):
        assert not hasattr(ctrl, prefix + reg)
