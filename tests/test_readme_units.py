"""The README's units table against the module: for every class, the
registers it lists are exactly those with raw twins, and each converted read
gives the Python type the table names."""

import pathlib
import re

import pytest
import tarvik

from quorvel_boards import BOARDS
from servo_models import MODELS
from support import open_controller

README = pathlib.Path(__file__).resolve().parent.parent / "README.md"
FRAMING = {m.cls: m.framing for m in MODELS} | {b.cls: "v1" for b in BOARDS}
TYPES = {"float": float, "int": int, "bool": bool}


def units_table():
    """{class name: {register: Python type name, or None}} from the table of
    the README's Units section; a row with an empty class cell continues the
    classes of the row above."""
    section = README.read_text().split("\n## Units\n", 1)[1].split("\n## ", 1)[0]
    table, classes = {}, []
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) != 3 or not cells[1].startswith(("`", "none")):
            continue  # prose, the header row or its rule
        if cells[0]:
            classes = re.findall(r"`(\w+)`", cells[0])
        kind = cells[2].split(",")[0] if cells[1] != "none" else None
        for name in classes:
            registers = table.setdefault(name, {})
            registers.update({reg: kind for reg in re.findall(r"`(\w+)`", cells[1])})
    return table


def converted_registers(cls):
    return {m[len("read_raw_"):] for m in dir(cls)
            if m.startswith("read_raw_") and m != "read_raw_data"}


@pytest.mark.parametrize("name", tarvik.__all__)
def test_units_table_lists_the_converted_registers_and_their_types(name, simbus):
    cls = getattr(tarvik, name)
    listed = units_table().get(name)
    converted = converted_registers(cls)
    if listed is None:  # not in the table: the class converts nothing
        assert not converted
        return
    assert set(listed) == converted
    assert all(kind in TYPES for kind in listed.values())

    bus = simbus(FRAMING[cls], devices=(1,))
    bus.set_memory(1, 0, bytes((0x34 + 7 * i) & 0xFF for i in range(200)))
    ctrl = open_controller(cls, bus)
    for register, kind in listed.items():
        [value] = getattr(ctrl, "read_" + register)(1)
        assert type(value) is TYPES[kind], register
