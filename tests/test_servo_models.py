"""The checks the servo models share, each one a table across the models.

Every case names its model first (`ax-…`, `xl430-goal_position`); the values
of each model are in servo_models.py, the checks of one model only in its
own file. The cases of a model share one simulated bus and controller,
reset before each case.
"""

import inspect
import math
import time

import pytest
import tarvik

from conftest import TIMEOUT
from servo_models import (FLAGS, MODELS, MX, NOT_FLAGS, READ_PATTERN, REFUSED, WRITE_PATTERN, as_bytes, bus,
                          ctrl, integer_values, kept, method_of, run)  # noqa: F401 - fixtures
from simbus import FACTORY_RESET, READ, SYNC_READ, SYNC_WRITE, WRITE
from support import (FIXED, H, RANGE, WIDTH, Real, assert_nothing_sent_and_usable, assert_same, each, encoded,
                     methods_of, open_controller, public_names, sync_write_entries, table)

V2 = [m for m in MODELS if m.framing == "v2"]


def cases(rows, label=lambda row: None, models=MODELS):
    """pytest params of (model, *row) for the rows `rows(model)` gives."""
    return table(rows, label, models)


def by_model(models=MODELS):
    return each(models)


def call_label(row):
    return method_of(row[0])


def frame_label(row):
    """The method of the row's call, and the faults of its answer besides
    the bytes it carries."""
    faults = sorted(set(row[2] or ()) - {"replace", "params"})
    return "-".join([method_of(row[0]), *faults])


def sized_call_label(row):
    """The method of the row's call, and the length of each list it takes."""
    call = row[0]
    return "-".join([method_of(call), *(str(len(a)) for a in call[1:] if isinstance(a, list))])


def registers(model, access="R"):
    """The rows of `model` that are readable (access "R") or writable ("RW")."""
    return [(row,) for row in model.registers if access in row[3]]


def converted_rows(model, kind=None):
    """The converted rows of `model`, of the kind `kind` (None: any)."""
    return [(row,) for row in model.registers if row[4] is not None and kind in (None, row[4])]


def reg_label(row):
    return row[0][0]


def integer_face(row):
    """The methods' stem of the integer values of a row: the row's own for a
    plain register, its raw twins' for a converted one."""
    return ("raw_" if row[4] else "") + row[0]


def expected_methods(model):
    return methods_of((name, typ, access, kind is not None) for name, _addr, typ, access, kind in model.registers)


def assert_outcome(got, result):
    """`got` is `result`, to the types of the items (None, True and False by identity)."""
    if isinstance(result, list):
        assert_same(got, result)
    else:
        assert got is result


def assert_still_usable(ctrl, bus, model):
    """The controller reads a value stored in a servo, alone and in a group."""
    name = model.byte_register
    bus.set_memory(1, model.address(name), b"\x07")
    assert run(ctrl, ("read_" + name, 1)) == [7]
    assert run(ctrl, ("sync_read_" + name, [1, 2])) == [7, 0]


# ================================================================ the class

@pytest.mark.parametrize("model", by_model())
def test_method_set_is_exactly_the_register_table(model):
    cls, methods = model.cls, expected_methods(model)
    assert len(methods) == model.method_count
    assert public_names(cls) == set(methods)
    assert cls.__name__ == cls.__qualname__
    assert cls.__name__ in tarvik.__all__ and getattr(tarvik, cls.__name__) is cls
    assert cls.__module__ == "tarvik"
    assert cls.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert not cls.__doc__
    for name, signature in FIXED.items():
        assert getattr(cls, name).__text_signature__ == signature
        assert getattr(cls, name).__doc__ is None


@pytest.mark.parametrize("model", by_model())
def test_register_table_shape(model):
    # Guards the hand-written table: rows and writable rows of each type.
    typs = {typ for _name, _addr, typ, _access, _kind in model.registers}
    assert {typ: (sum(r[2] == typ for r in model.registers),
                  sum(r[2] == typ and r[3] == "RW" for r in model.registers)) for typ in typs} == model.shape


@pytest.mark.parametrize("model, name", cases(lambda m: [(n,) for n in m.missing], lambda row: row[0]))
def test_families_a_row_does_not_yield_do_not_exist(model, name):
    with pytest.raises(AttributeError):
        getattr(model.cls, name)


@pytest.mark.parametrize("model, row", cases(lambda m: registers(m), reg_label))
def test_register_methods_signatures_and_docstrings(model, row):
    name, _addr, typ, access, kind = row
    methods = methods_of([(name, typ, access, kind is not None)])
    for method_name, (signature, doc) in methods.items():
        if method_name in FIXED:
            continue
        method = getattr(model.cls, method_name)
        assert method.__name__ == method_name
        assert method.__text_signature__ == signature
        assert method.__doc__ == doc
        assert list(inspect.signature(method).parameters) == \
            ["self"] + signature[len("($self, "):-1].split(", ")


@pytest.mark.parametrize("model", by_model())
def test_docstrings_name_the_raw_type_and_keep_the_markers(model):
    for name, signature, doc in model.doc_examples:
        method = getattr(model.cls, name)
        assert (method.__text_signature__, method.__doc__) == (signature, doc)


# ================================================================ every register, integer values

@pytest.mark.parametrize("model, row", cases(lambda m: registers(m), reg_label))
def test_read_decodes_every_width_and_sign(model, ctrl, bus, row):
    name, addr, typ, _access, _kind = row
    values = integer_values(typ, READ_PATTERN)
    for value in values:
        bus.set_memory(2, addr, encoded(typ, value))
        assert_same(run(ctrl, ("read_" + integer_face(row), 2)), [value])
    assert bus.requests(wait_for=len(values)) == \
        [model.frame(2, READ, model.addr_len(addr, WIDTH[typ]))] * len(values)


@pytest.mark.parametrize("model, row", cases(lambda m: registers(m), reg_label))
def test_group_read_decodes_every_answer_in_order(model, ctrl, bus, row):
    name, addr, typ, _access, _kind = row
    lo, hi = RANGE[typ]
    for dev, value in ((1, hi), (2, lo), (3, 1)):
        bus.set_memory(dev, addr, encoded(typ, value))
    group_read = "sync_read_" + integer_face(row)
    assert_same(run(ctrl, (group_read, [3, 1, 2, 1])), [1, hi, lo, hi])
    pattern = READ_PATTERN[typ]
    for dev in (1, 2):
        bus.set_memory(dev, addr, encoded(typ, pattern))
    assert_same(run(ctrl, (group_read, [2, 1])), [pattern, pattern])
    head = model.addr_len(addr, WIDTH[typ])
    assert bus.requests(wait_for=2) == [model.frame(0xFE, SYNC_READ, head + bytes([3, 1, 2, 1])),
                                        model.frame(0xFE, SYNC_READ, head + bytes([2, 1]))]


@pytest.mark.parametrize("model, row", cases(lambda m: registers(m, "RW"), reg_label))
def test_write_encodes_and_refuses_out_of_range(model, ctrl, bus, row):
    name, addr, typ, _access, _kind = row
    write = "write_" + integer_face(row)
    for value, message in REFUSED[typ]:
        with pytest.raises(OverflowError) as excinfo:
            run(ctrl, (write, 1, value))
        assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(ctrl, bus)
    values = integer_values(typ, WRITE_PATTERN) + [True]
    for value in values:
        assert run(ctrl, (write, 3, value)) is None
        assert bus.memory(3, addr, WIDTH[typ]) == encoded(typ, int(value))
    assert bus.requests(wait_for=len(values)) == [
        model.frame(3, WRITE, model.write_params(addr, encoded(typ, int(v)))) for v in values]
    assert_same(run(ctrl, ("read_" + integer_face(row), 3)), [1])


@pytest.mark.parametrize("model, row", cases(lambda m: registers(m, "RW"), reg_label))
def test_group_write_packs_every_pair(model, ctrl, bus, row):
    name, addr, typ, _access, _kind = row
    group_write = "sync_write_" + integer_face(row)
    lo, hi = RANGE[typ]
    for value, message in REFUSED[typ]:
        # a bad value refuses the call, also beyond the end of the ids
        for ids, values in (([1, 2], [value]), ([1], [lo, value])):
            with pytest.raises(OverflowError) as excinfo:
                run(ctrl, (group_write, ids, values))
            assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(ctrl, bus)
    for values in ([hi, lo, 1], [lo, WRITE_PATTERN[typ], True]):
        assert run(ctrl, (group_write, [1, 2, 3], values)) is None
        entries = b"".join(bytes([dev]) + encoded(typ, int(v)) for dev, v in zip((1, 2, 3), values))
        assert bus.requests(wait_for=1) == [
            model.frame(0xFE, SYNC_WRITE, model.addr_len(addr, WIDTH[typ]) + entries)]
        assert [bus.memory(dev, addr, WIDTH[typ]) for dev in (1, 2, 3)] == \
            [encoded(typ, int(v)) for v in values]
        assert_same(run(ctrl, ("sync_read_" + integer_face(row), [1, 2, 3])), [int(v) for v in values])
        bus.clear()


# ================================================================ every converted register

@pytest.mark.parametrize("model, row", cases(converted_rows, reg_label))
def test_converted_values_at_the_register(model, ctrl, bus, row):
    name, addr, typ, access, kind_name = row
    kind = model.kinds[kind_name]
    data, value = kind.read
    assert type(value) is kind.type
    for dev in (1, 2):
        bus.set_memory(dev, addr, H(data))
    assert_same(run(ctrl, ("read_" + name, 1)), [value])
    assert_same(run(ctrl, ("sync_read_" + name, [2, 1])), [value, value])
    head = model.addr_len(addr, WIDTH[typ])
    assert bus.requests(wait_for=2) == [model.frame(1, READ, head),
                                        model.frame(0xFE, SYNC_READ, head + bytes([2, 1]))]
    if access == "R":
        return
    bus.clear()
    value, data = kind.write
    assert run(ctrl, ("write_" + name, 3, value)) is None
    assert run(ctrl, ("sync_write_" + name, [2, 3], [value, value])) is None
    assert bus.requests(wait_for=2) == [
        model.frame(3, WRITE, model.write_params(addr, H(data))),
        model.frame(0xFE, SYNC_WRITE, head + b"\x02" + H(data) + b"\x03" + H(data))]
    assert bus.memory(2, addr, WIDTH[typ]) == bus.memory(3, addr, WIDTH[typ]) == H(data)


def float_writes(model):
    """The writable converted rows of `model` whose values are floats."""
    return [(row,) for row in model.registers
            if row[4] is not None and row[3] == "RW" and model.kinds[row[4]].type is float]


@pytest.mark.parametrize("model, row", cases(float_writes, reg_label))
def test_nan_is_refused_before_anything_is_sent(model, ctrl, bus, row):
    name = row[0]
    calls = [("write_" + name, 1, nan) for nan in (math.nan, -math.nan, Real(math.nan))] + [
        ("sync_write_" + name, [1, 2], [0.0, math.nan]),
        ("sync_write_" + name, [1], [0.0, math.nan]),  # beyond the ids
        ("sync_write_" + name, [1, 2], [math.nan, 1e300]),  # the first value refused is named
    ]
    for call in calls:
        with pytest.raises(RuntimeError) as excinfo:
            run(ctrl, call)
        assert type(excinfo.value) is RuntimeError
        assert excinfo.value.args == (f"{name} value nan is not a number",), call
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("model, row", cases(lambda m: converted_rows(m, "flag"), reg_label))
def test_flags_read_any_non_zero_byte_as_true(model, ctrl, bus, row):
    name, addr, *_ = row
    raws = [0, 1, 2, 0x80, 0xFF]
    ids = list(range(10, 10 + len(raws)))
    for dev, byte in zip(ids, raws):
        bus.add_device(dev)
        bus.set_memory(dev, addr, bytes([byte]))
    flags = [False, True, True, True, True]
    assert_same(run(ctrl, ("sync_read_" + name, ids)), flags)
    assert_same(run(ctrl, ("sync_read_raw_" + name, ids)), raws)
    for dev, byte, flag in zip(ids, raws, flags):
        assert_same(run(ctrl, ("read_" + name, dev)), [flag])
        assert_same(run(ctrl, ("read_raw_" + name, dev)), [byte])


def writable_flags(model):
    return [(row,) for row in model.registers if row[4] == "flag" and row[3] == "RW"]


@pytest.mark.parametrize("model, row", cases(writable_flags, reg_label))
def test_flags_take_booleans_and_raw_twins_any_byte(model, ctrl, bus, row):
    name, addr, *_ = row
    for value, byte in FLAGS:
        bus.set_memory(1, addr, b"\x07")
        assert run(ctrl, ("write_" + name, 1, value)) is None
        assert bus.memory(1, addr, 1) == bytes([byte])
        assert run(ctrl, ("sync_write_" + name, [2, 3], [value, not value])) is None
        frames = bus.requests(wait_for=2)
        assert frames[1] == model.frame(0xFE, SYNC_WRITE, model.addr_len(addr, 1) + bytes([2, byte, 3, 1 - byte]))
        bus.clear()
    run(ctrl, ("write_raw_" + name, 1, 2))
    assert bus.memory(1, addr, 1) == b"\x02"
    assert run(ctrl, ("read_" + name, 1)) == [True]
    run(ctrl, ("sync_write_raw_" + name, [1, 2], [255, 0]))
    assert run(ctrl, ("sync_read_raw_" + name, [1, 2])) == [255, 0]
    assert_same(run(ctrl, ("sync_read_" + name, [1, 2])), [True, False])


@pytest.mark.parametrize("model, row", cases(writable_flags, reg_label))
def test_flags_take_a_bool_only(model, ctrl, bus, row):
    name = row[0]
    for value, message in NOT_FLAGS:
        for call, text in (((f"write_{name}", 1, value), "argument 'value': " + message),
                           ((f"sync_write_{name}", [1], [value]), message),
                           # every value is converted, the surplus included
                           ((f"sync_write_{name}", [1], [True, value]), message)):
            with pytest.raises(TypeError) as excinfo:
                run(ctrl, call)
            assert str(excinfo.value) == text
    assert_nothing_sent_and_usable(ctrl, bus)


def aliases(model):
    """Pairs of plain rows at the same address, of the same type."""
    rows = [row for row in model.registers if row[4] is None and row[3] == "RW"]
    return [(a[0], b[0]) for i, a in enumerate(rows) for b in rows[i + 1:] if a[1:3] == b[1:3]]


@pytest.mark.parametrize("model, first, second", cases(aliases, lambda row: "-".join(row)))
def test_two_names_reach_the_same_register(model, ctrl, bus, first, second):
    addr, typ = model.row(first)[1:3]
    head = model.addr_len(addr, WIDTH[typ])
    run(ctrl, ("write_" + first, 1, 9))
    assert run(ctrl, ("read_" + second, 1)) == [9]
    run(ctrl, ("sync_write_" + second, [1, 2], [4, 5]))
    assert run(ctrl, ("sync_read_" + first, [1, 2])) == [4, 5]
    assert bus.requests(wait_for=4) == [
        model.frame(1, WRITE, model.write_params(addr, encoded(typ, 9))),
        model.frame(1, READ, head),
        model.frame(0xFE, SYNC_WRITE, head + b"\x01" + encoded(typ, 4) + b"\x02" + encoded(typ, 5)),
        model.frame(0xFE, SYNC_READ, head + b"\x01\x02"),
    ]


# ================================================================ worked frames

@pytest.mark.parametrize("model, request_call, request_hex, answer, result",
                         cases(lambda m: m.single_frames, frame_label))
def test_single_device_frames(model, ctrl, bus, request_call, request_hex, answer, result):
    if answer is not None:
        bus.misbehave(None, once=True, **answer)
    assert_outcome(run(ctrl, request_call), result)
    assert bus.requests(wait_for=1) == [as_bytes(request_hex)]


@pytest.mark.parametrize("model, request_call, request_hex, answers, result",
                         cases(lambda m: m.group_reads, call_label))
def test_group_read_frames(model, ctrl, bus, request_call, request_hex, answers, result):
    for dev, answer in answers.items():
        bus.misbehave(dev, once=True, **answer)
    assert_outcome(run(ctrl, request_call), result)
    assert bus.requests(wait_for=1) == [as_bytes(request_hex)]


@pytest.mark.parametrize("model, request_call, request_hex", cases(lambda m: m.group_writes, call_label))
def test_group_write_frames(model, ctrl, bus, request_call, request_hex):
    assert run(ctrl, request_call) is None
    assert bus.requests(wait_for=1) == [as_bytes(request_hex)]


@pytest.mark.parametrize("model, request_call, addr, before, after", cases(lambda m: m.unpaired, call_label))
def test_group_write_leaves_unpaired_ids_alone(model, ctrl, bus, request_call, addr, before, after):
    for dev, data in before.items():
        bus.set_memory(dev, addr, H(data))
    assert run(ctrl, request_call) is None
    _method, ids, values = request_call
    entries = b"".join(bytes([dev]) + H(after[dev]) for dev in ids[:len(values)])
    width = len(H(after[ids[0]]))
    assert bus.requests(wait_for=1) == [model.frame(0xFE, SYNC_WRITE, model.addr_len(addr, width) + entries)]
    assert {dev: bus.memory(dev, addr, width) for dev in after} == {dev: H(d) for dev, d in after.items()}


# ================================================================ lists of ids and values

PAIRINGS = [
    ("more-values", [4], [1, 0, 1], [(4, 1)]),
    ("more-ids", [1, 2, 3], [9], [(1, 9)]),
    ("repeated-id", [1, 1], [0, 1], [(1, 0), (1, 1)]),  # in list order
    ("ids-as-given", [0xFE, 0xFF, 0], [1, 2, 3], [(0xFE, 1), (0xFF, 2), (0, 3)]),
    ("booleans", [True, 2], [True, False], [(1, 1), (2, 0)]),  # the integers 1 and 0
]


@pytest.mark.parametrize("model, label, ids, values, entries", cases(lambda m: PAIRINGS, lambda row: row[0]))
def test_group_write_pairs_the_lists(model, ctrl, bus, label, ids, values, entries):
    name = model.byte_register
    run(ctrl, ("sync_write_" + name, ids, values))
    params = model.addr_len(model.address(name), 1) + b"".join(bytes(e) for e in entries)
    assert bus.requests(wait_for=1) == [model.frame(0xFE, SYNC_WRITE, params)]


@pytest.mark.parametrize("model", by_model())
def test_id_named_twice_answers_twice(model, ctrl, bus):
    name, addr = model.byte_register, model.address(model.byte_register)
    bus.set_memory(3, addr, b"\x09")
    assert run(ctrl, ("sync_read_" + name, [3, 3])) == [9, 9]
    assert bus.requests(wait_for=1) == [model.frame(0xFE, SYNC_READ, model.addr_len(addr, 1) + b"\x03\x03")]


@pytest.mark.parametrize("model, ids", cases(lambda m: [((1, 2),), (b"\x01",), (range(2),), ({1},), (1,)],
                                             lambda row: type(row[0]).__name__))
def test_group_read_ids_must_be_a_list(model, ctrl, bus, ids):
    with pytest.raises(TypeError) as excinfo:
        run(ctrl, ("sync_read_" + model.byte_register, ids))
    assert str(excinfo.value) == f"argument 'ids': '{type(ids).__name__}' object is not an instance of 'list'"
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("model", by_model())
def test_group_write_to_absent_servos_returns_at_once(model, ctrl, bus):
    start = time.monotonic()
    for _ in range(5):
        assert run(ctrl, model.absent_write) is None
    assert len(bus.requests(wait_for=5)) == 5
    assert time.monotonic() - start < 4 * TIMEOUT  # waiting for answers would take 5 timeouts


# ================================================================ refused before the bus

@pytest.mark.parametrize("model, request_call", cases(lambda m: [(c,) for c in m.refused], sized_call_label))
def test_unsendable_request_is_an_internal_failure(model, ctrl, bus, internal_failure, request_call):
    with pytest.raises(internal_failure) as excinfo:
        try:
            run(ctrl, request_call)
        except Exception:  # noqa: BLE001 - an internal failure is no Exception
            pytest.fail(f"{request_call[0]} raised an Exception")
    assert type(excinfo.value).__name__ == "InternalFailure"
    assert type(excinfo.value).__bases__ == (BaseException,)
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("model, request_call, params, entry, outcome", cases(lambda m: m.longest, sized_call_label))
def test_longest_requests_are_sent(model, ctrl, bus, request_call, params, entry, outcome):
    if outcome is None:
        assert run(ctrl, request_call) is None
    else:
        with pytest.raises(RuntimeError, match=f"^{outcome}$"):
            run(ctrl, request_call)
    [frame] = bus.requests(wait_for=1)
    assert len(frame) == 6 + params and frame[3] == params + 2
    if entry is not None:  # a group write of one value to every id
        ids, values = request_call[1], request_call[-1]
        assert sync_write_entries(frame) == (len(H(entry)), [(dev, H(entry)) for dev in ids[:len(values)]])


@pytest.mark.parametrize("model, request_call, error, message", cases(lambda m: m.argument_errors, call_label))
def test_argument_errors_send_nothing(model, ctrl, bus, request_call, error, message):
    with pytest.raises(error) as excinfo:
        run(ctrl, request_call)
    assert type(excinfo.value) is error
    assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(ctrl, bus)


RESETS_KEEPING_SOMETHING = [
    ((1,), {}),
    ((1, True, False), {}),
    ((1, False, True), {}),
    ((1,), {"conserve_id_only": False}),
    ((1,), {"conserve_id_and_baudrate": False}),
]


@pytest.mark.parametrize("model, args, kwargs", cases(
    lambda m: RESETS_KEEPING_SOMETHING, lambda row: f"{len(row[0])}-{'-'.join(row[1])}",
    [m for m in MODELS if m.resets_keeping_nothing_only]))
def test_factory_reset_keeping_anything_is_refused_unsent(model, ctrl, bus, args, kwargs):
    with pytest.raises(RuntimeError) as excinfo:
        ctrl.factory_reset(*args, **kwargs)
    assert excinfo.value.args == ("Operation not supported",)
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("model", by_model())
def test_factory_reset_flags_are_booleans(model, ctrl, bus):
    with pytest.raises(TypeError) as excinfo:
        ctrl.factory_reset(1, 0, 0)
    assert str(excinfo.value) == "argument 'conserve_id_only': 'int' object is not an instance of 'bool'"
    assert_nothing_sent_and_usable(ctrl, bus)
    assert ctrl.factory_reset(id=1, conserve_id_and_baudrate=False, conserve_id_only=False) is None
    # 2.0 servos are told what to keep: nothing (FF)
    params = b"\xff" if model.framing == "v2" else b""
    assert bus.requests(wait_for=1) == [model.frame(1, FACTORY_RESET, params)]


# ================================================================ answers that do not fit

@pytest.mark.parametrize("model, request_call, answers, again", cases(lambda m: m.wrong_length, call_label))
def test_answer_of_the_wrong_length_is_an_internal_failure(model, ctrl, bus, internal_failure,
                                                           request_call, answers, again):
    for dev, params in answers.items():
        bus.misbehave(dev, once=True, params=H(params))
    with pytest.raises(internal_failure):
        run(ctrl, request_call)
    assert len(bus.requests(wait_for=1)) == 1
    # nothing is poisoned: the same call with fitting answers, and others
    assert_same(run(ctrl, request_call), again)
    assert_still_usable(ctrl, bus, model)


@pytest.mark.parametrize("model, request_call, faults, outcome, then", cases(lambda m: m.failures, call_label))
def test_failed_exchanges(model, ctrl, bus, request_call, faults, outcome, then):
    for dev, fault in faults.items():
        bus.misbehave(dev, once=True, **fault)
    if isinstance(outcome, str):
        with pytest.raises(RuntimeError) as excinfo:
            run(ctrl, request_call)
        assert type(excinfo.value) is RuntimeError and excinfo.value.args == (outcome,)
    else:
        assert run(ctrl, request_call) is outcome
    if then is not None:
        assert_same(run(ctrl, then[0]), then[1])
    assert_still_usable(ctrl, bus, model)


@pytest.mark.parametrize("model, register, raw, back", cases(lambda m: m.round_trips,
                                                             lambda row: f"{row[0]}-{row[1]}"))
def test_read_then_write_back_keeps_or_loses_one_step(model, ctrl, bus, register, raw, back):
    addr, width = model.address(register), model.width(register)
    bus.set_memory(1, addr, model.register_bytes(register, raw))
    single, group = run(ctrl, ("read_" + register, 1)), run(ctrl, ("sync_read_" + register, [1]))
    run(ctrl, ("write_" + register, 1, single[0]))
    run(ctrl, ("sync_write_" + register, [2], group))
    bus.requests(wait_for=4)
    assert bus.memory(1, addr, width) == bus.memory(2, addr, width) == model.register_bytes(register, back)


# ================================================================ 2.0 byte stuffing

@pytest.mark.parametrize("model, register, value, stored", cases(lambda m: m.stuffed, lambda row: row[0], V2))
def test_values_holding_a_header_round_trip(model, ctrl, bus, register, value, stored):
    run(ctrl, ("write_" + register, 1, value))
    assert bus.memory(1, model.address(register), len(H(stored))) == H(stored)
    assert run(ctrl, ("read_" + register, 1)) == [value]
    run(ctrl, ("sync_write_" + register, [2, 3], [value, value]))
    assert run(ctrl, ("sync_read_" + register, [3, 1, 2])) == [value] * 3


@pytest.mark.parametrize("model", by_model(V2))
def test_raw_data_holding_headers_comes_back_unstuffed(model, ctrl, bus):
    stored = H("FF FF FD FF FF FD FD 00")
    for dev in (1, 2):
        bus.set_memory(dev, 224, stored)
    assert ctrl.read_raw_data(1, 224, 8) == list(stored)
    assert ctrl.sync_read_raw_data([2, 1], 224, 8) == [stored, stored]
    assert ctrl.sync_read_raw_data([1], 226, 1) == [b"\xfd"]


# ================================================================ the broadcast id and the longest read

@pytest.mark.parametrize("model", by_model())
def test_broadcast_id_is_read_like_any_other(model, ctrl, bus):
    register, value, request = model.extra.get("broadcast_read", (model.byte_register, 7, None))
    addr = model.address(register)
    bus.add_device(254)
    bus.set_memory(254, addr, bytes([value]))
    assert run(ctrl, ("read_" + register, 254)) == [value]
    assert bus.requests(wait_for=1) == [
        model.frame(254, READ, model.addr_len(addr, 1)) if request is None else H(request)]


@pytest.mark.parametrize("model", by_model([MX]))
def test_largest_group_read_is_sent(model, simbus):
    register, ids, raws, values, size, length = model.extra["longest_read"]
    bus = simbus(model.framing, devices=ids)
    ctrl = open_controller(model.cls, bus)
    for dev, raw in raws.items():
        bus.set_memory(dev, model.address(register), model.register_bytes(register, raw))
    assert run(ctrl, ("sync_read_" + register, ids)) == values
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == size and len(frame) == length
