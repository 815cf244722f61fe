"""The checks the quorvel boards share, each one a table across the boards.

Every case names its board first (`2d-foc-…`); the values of each board are
in quorvel_boards.py, the checks of one board only in its own file.
"""

import copy
import pickle
import struct

import pytest
import tarvik

from conftest import TIMEOUT
from quorvel_boards import BOARDS, GAIN, GAINS, bus, ctrl, gain, pids_of_models  # noqa: F401 - fixtures
from simbus import READ, SYNC_READ, SYNC_WRITE, WRITE, v1_frame
from support import (H, Recorder, assert_nothing_sent_and_usable, assert_signatures_and_docs, each,
                     doc_type_words, floats_repr, methods_of, public_names, table)

FOC = [b for b in BOARDS if not b.motors]
MIRZEL = [b for b in BOARDS if b.motors]
ATTRIBUTE_WRITERS = [b for b in BOARDS if "attribute_writes" in b.extra]
MODELS = ["2d-foc", "3d-foc", "2d-mirzel", "3d-mirzel"]


def cases(rows, label=lambda row: None, boards=BOARDS):
    """pytest params of (board, *row) for the rows `rows(board)` gives."""
    return table(rows, label, boards)


def by_board(boards=BOARDS):
    return each(boards)


def method_label(row):
    return row[0][0] if isinstance(row[0], tuple) else row[0]


def filled(values, gain):
    """`values` with GAIN replaced by `gain`."""
    return [gain if v is GAIN else v for v in values]


def call(ctrl, method, *args):
    return getattr(ctrl, method)(*args)


def assert_result(got, result):
    """`got` is `result` to the repr (key order, bool or int, sign of zero),
    or passes the check `result`."""
    if callable(result):
        assert result(got)
    else:
        assert got == result and repr(got) == repr(result)


def expected_methods(board):
    """Every method name with its text signature and docstring line."""
    return methods_of((name, typ, access, False) for name, _addr, typ, access in board.registers)


# ================================================================ the class

@pytest.mark.parametrize("board", by_board())
def test_method_set_is_exactly_the_register_table(board):
    methods = expected_methods(board)
    assert len(methods) == board.method_count
    assert public_names(board.cls) == set(methods)
    assert board.cls.__text_signature__ == "(serial_port, baudrate, timeout)"
    size, kind = board.name.split("-")
    assert board.cls.__name__ == f"Quorvel{size}{kind.capitalize()}PyController"
    assert board.cls.__module__ == "tarvik"


@pytest.mark.parametrize("board, name", cases(lambda b: [(n,) for n in b.missing], lambda row: row[0]))
def test_missing_methods_are_plain_missing_attributes(board, ctrl, name):
    with pytest.raises(AttributeError):
        getattr(ctrl, name)


@pytest.mark.parametrize("board", by_board())
def test_docstrings_name_the_register_type_and_keep_the_markers(board):
    methods = expected_methods(board)
    assert_signatures_and_docs(board.cls, methods)
    assert doc_type_words(methods) == board.doc_words
    for name, signature, doc in board.doc_examples:
        method = getattr(board.cls, name)
        assert (method.__text_signature__, method.__doc__) == (signature, doc)


@pytest.mark.parametrize("board", by_board())
def test_every_register_uses_its_address_width_and_type(board, ctrl, bus):
    # A table whose every byte differs, so that a wrong address shows up.
    for dev, base in zip((1, 2), board.bases):
        bus.set_memory(dev, 0, bytes((base + i) & 0xFF for i in range(board.memory)))
    mem = {dev: bus.memory(dev, 0, board.memory) for dev in (1, 2)}
    gain_name, gain_addr = board.gain_source
    [gain] = call(ctrl, "read_" + gain_name, 1)
    pid_type = type(board.pids(gain)[0])
    writes = {typ: board.kinds[typ].sample(fields) for typ, fields in board.write_samples.items()}
    for name, addr, typ, access in board.registers:
        kind = board.kinds[typ]
        if kind.pid:
            writes[typ] = (board.writable(gain), mem[1][gain_addr:gain_addr + kind.width])
        if access != "W":
            bus.clear()
            single = call(ctrl, "read_" + name, 1)
            group = call(ctrl, "sync_read_" + name, [1, 2])
            assert bus.requests(wait_for=2) == [
                v1_frame(1, READ, bytes([addr, kind.width])),
                v1_frame(0xFE, SYNC_READ, bytes([addr, kind.width, 1, 2])),
            ], name
            assert len(single) == 1 and len(group) == 2, name
            for dev, value in ((1, single[0]), (1, group[0]), (2, group[1])):
                if kind.pid:
                    assert not kind.keys or tuple(value) == kind.keys, name
                    assert {type(p) for p in board.pids(value)} == {pid_type}, name
                else:  # key order, bool or int, nan and -0.0 as well
                    assert repr(value) == repr(kind.decoded(mem[dev][addr:addr + kind.width])), name
        if access != "R":
            bus.clear()
            value, data = writes[typ]
            # boards 1 and 2 keep their tables for the reads of later rows
            assert call(ctrl, "write_" + name, 3, value) is None
            assert call(ctrl, "sync_write_" + name, [3, 4], [value, value]) is None
            assert bus.requests(wait_for=2) == [
                v1_frame(3, WRITE, bytes([addr]) + data),
                v1_frame(0xFE, SYNC_WRITE, bytes([addr, kind.width, 3]) + data + b"\x04" + data),
            ], name


# ================================================================ worked frames

@pytest.mark.parametrize("board, request_call, request_hex, answer_hex, result",
                         cases(lambda b: b.single_frames, method_label))
def test_single_device_frames(board, ctrl, bus, request_call, request_hex, answer_hex, result):
    if answer_hex is not None:
        bus.misbehave(request_call[1], once=True, replace=H(answer_hex))
    assert_result(call(ctrl, *request_call), result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


@pytest.mark.parametrize("board, request_call, request_hex, result",
                         cases(lambda b: b.group_frames, method_label))
def test_group_frames(board, ctrl, bus, request_call, request_hex, result):
    assert_result(call(ctrl, *request_call), result)
    assert bus.requests(wait_for=1) == [H(request_hex)]


@pytest.mark.parametrize("board", by_board())
def test_factory_reset_with_a_true_flag_is_not_supported(board, ctrl, bus):
    for args in [(1,), (1, True, False), (1, False, True)]:
        with pytest.raises(RuntimeError) as excinfo:
            ctrl.factory_reset(*args)
        assert excinfo.value.args == ("Operation not supported",)
    assert_nothing_sent_and_usable(ctrl, bus)


# ================================================================ gain sets

@pytest.mark.parametrize("board, label, data", cases(lambda b: b.gain_bytes, lambda row: row[0]))
def test_gain_sets_go_back_bit_exact(board, ctrl, bus, label, data):
    value = board.writable(board.read_gains(ctrl, bus, data))
    (single, single_addr), (group, group_addr) = board.gain_back
    call(ctrl, "write_" + single, 2, value)
    call(ctrl, "sync_write_" + group, [3], [value])
    assert bus.requests(wait_for=2) == [
        v1_frame(2, WRITE, bytes([single_addr]) + data),
        v1_frame(0xFE, SYNC_WRITE, bytes([group_addr, len(data), 3]) + data),
    ]
    assert bus.memory(2, single_addr, len(data)) == data
    assert bus.memory(3, group_addr, len(data)) == data


@pytest.mark.parametrize("board", by_board())
def test_pid_class_is_an_opaque_token_of_the_model(board, ctrl, bus):
    pid = board.pids(board.read_gains(ctrl, bus))[0]
    cls = type(pid)
    assert cls.__name__ == cls.__qualname__ == "Pid"
    assert cls.__module__ == "tarvik"
    assert cls.__doc__ == "Wrapper for PID gains."
    assert cls.__text_signature__ is None
    assert cls.__bases__ == (object,)
    assert "Pid" not in vars(tarvik) and "Pid" not in tarvik.__all__
    assert repr(pid).startswith("<tarvik.Pid object at 0x")
    for name in ("proportional_gain", "first_gain", "second_gain", "__dict__", *board.motors):
        with pytest.raises(AttributeError):
            getattr(pid, name)
    with pytest.raises(AttributeError):
        pid.proportional_gain = 2.0
    with pytest.raises(TypeError):
        class Tuned(cls):
            pass
    # No way to make one outside a read.
    for forge in (lambda: cls(), lambda: cls(1.0, 0.5, 0.25), lambda: object.__new__(cls),
                  lambda: pickle.dumps(pid), lambda: copy.copy(pid), lambda: copy.deepcopy(pid)):
        with pytest.raises(TypeError):
            forge()
    assert pid == pid and pid != board.pids(board.read_gains(ctrl, bus))[0]


def test_pid_classes_of_the_models_are_distinct(simbus):
    classes = {type(pid) for pid in pids_of_models(simbus).values()}
    assert len(classes) == len(MODELS)
    assert {c.__name__ for c in classes} == {"Pid"}


@pytest.mark.parametrize("board", by_board())
def test_gain_sets_cross_boards_and_controllers_of_the_model(board, ctrl, bus, simbus):
    data, dev, written, back_name, (final, final_addr) = board.crossing
    read = board.read_gains(ctrl, bus, data)
    other_bus = simbus("v1", devices=(dev,))
    other = board.cls(other_bus.path, 57_600, TIMEOUT)
    image = bytearray(board.memory)
    for name, addr in written:
        call(other, "write_" + name, dev, board.writable(read))
        image[addr:addr + len(data)] = data
    assert other_bus.memory(dev, 0, board.memory) == image  # nothing else written
    # and a value of the other controller comes back to the first
    [back] = call(other, "read_" + back_name, dev)
    assert {type(p) for p in board.pids(back)} == {type(p) for p in board.pids(read)}
    call(ctrl, "write_" + final, 3, board.writable(back))
    assert bus.memory(3, final_addr, len(data)) == data


def pid_refusals(board):
    rows = [(label, lambda pid, simbus, make=make: make(pid), reason)
            for label, make, reason in board.extra.get("refused_pids", [])]
    rows += [(f"{model}-pid", lambda pid, simbus, model=model: pids_of_models(simbus)[model],
              "'Pid' object is not an instance of 'Pid'") for model in MODELS if model != board.name]
    return rows


@pytest.mark.parametrize("board, label, make, reason", cases(pid_refusals, lambda row: row[0], FOC))
def test_pid_values_refused(board, ctrl, bus, simbus, gain, label, make, reason):
    bad = make(gain, simbus)
    for method in ("write_velocity_pid", "write_angle_pid"):
        with pytest.raises(TypeError) as excinfo:
            call(ctrl, method, 1, bad)
        assert excinfo.value.args == ("argument 'value': " + reason,)
    for method in ("sync_write_velocity_pid", "sync_write_angle_pid"):
        for ids in ([1, 2], [1]):  # a bad surplus item as well
            with pytest.raises(TypeError) as excinfo:
                call(ctrl, method, ids, [gain, bad])
            assert excinfo.value.args == (reason,)
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("board, model", cases(
    lambda b: [(m,) for m in MODELS if m != b.name], lambda row: row[0], MIRZEL))
def test_pid_of_another_model_is_refused(board, ctrl, bus, simbus, model):
    own = board.pids(board.read_gains(ctrl, bus))[0]
    foreign = pids_of_models(simbus)[model]
    assert type(foreign) is not type(own) and type(foreign).__name__ == "Pid"
    reason = "'Pid' object is not an instance of 'Pid'"
    for field in (board.motors[0], board.motors[-1]):
        value = board.writable({m: foreign if m == field else own for m in board.motors})
        message = f"failed to extract field MotorValue.{field}"
        with pytest.raises(TypeError) as excinfo:
            ctrl.write_flux_pid(1, value)
        assert excinfo.value.args == ("argument 'value': " + message,)
        assert str(excinfo.value.__cause__.__cause__) == reason
        with pytest.raises(TypeError) as excinfo:
            ctrl.sync_write_position_pid([1], [board.writable({m: own for m in board.motors}), value])
        assert excinfo.value.args == (message,)
        assert str(excinfo.value.__cause__) == reason
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("board", by_board(FOC))
def test_pid_group_write_frame(board, ctrl, bus):
    name, addr, frame_hex = board.extra["pid_group_frame"]
    bus.set_memory(1, addr, GAINS)
    bus.set_memory(2, addr, struct.pack("<3f", 2.0, 0.0, -1.0))
    a, b = call(ctrl, "sync_read_" + name, [1, 2])
    bus.clear()
    assert call(ctrl, "sync_write_" + name, [1, 2], [a, b]) is None
    assert bus.requests(wait_for=1) == [H(frame_hex)]


@pytest.mark.parametrize("board", by_board(FOC))
def test_gain_registers_are_the_fields_of_the_pid(board, ctrl, bus):
    ctrl.write_velocity_p_gain(1, 2.0)
    ctrl.sync_write_velocity_i_gain([1], [0.5])
    ctrl.write_velocity_d_gain(1, -1.0)
    assert bus.memory(1, 18, 12) == struct.pack("<3f", 2.0, 0.5, -1.0)
    [pid] = ctrl.read_velocity_pid(1)
    ctrl.write_angle_pid(2, pid)
    assert [ctrl.read_angle_p_gain(2), ctrl.read_angle_i_gain(2), ctrl.read_angle_d_gain(2)] == \
        [[2.0], [0.5], [-1.0]]


@pytest.mark.parametrize("board", by_board(FOC))
def test_every_read_makes_new_pid_objects(board, ctrl, bus):
    bus.set_memory(1, 18, GAINS)
    bus.set_memory(1, 38, GAINS)
    a, b = ctrl.read_velocity_pid(1)[0], ctrl.read_velocity_pid(1)[0]
    pids = [a, b, *ctrl.sync_read_velocity_pid([1, 1]), *ctrl.sync_read_angle_pid([1, 2]),
            ctrl.read_angle_pid(1)[0]]
    assert len({id(p) for p in pids}) == 7
    assert a != b and a == a and hash(a) == hash(a)
    assert len(set(pids)) == 7
    assert {type(p) for p in pids} == {type(a)}  # one class per model


@pytest.mark.parametrize("board", by_board(MIRZEL))
def test_every_read_builds_new_objects(board, ctrl, bus):
    for dev in (1, 2):
        bus.set_memory(dev, 28, board.gains)
        bus.set_memory(dev, 32, board.gains)
    reads = [*ctrl.sync_read_velocity_pid([1, 2]), ctrl.read_velocity_pid(1)[0],
             *ctrl.sync_read_position_pid([1, 2]), *ctrl.sync_read_position_pid([1, 2])]
    pids = [p for value in reads for p in board.pids(value)]
    assert len({id(p) for p in pids}) == len(reads) * len(board.motors)
    state, again = ctrl.read_full_state(1)[0], ctrl.read_full_state(1)[0]
    assert state == again and state is not again and state["position"] is not again["position"]


@pytest.mark.parametrize("board", by_board(MIRZEL))
def test_gain_pairs_may_change_motor_and_register(board, ctrl, bus):
    chunks = [board.gains[i:i + 4] for i in range(0, len(board.gains), 4)]
    gains = board.read_gains(ctrl, bus)
    first, motors = gains[board.motors[0]], board.motors
    ctrl.write_torque_pid(1, board.writable({m: first for m in motors}))
    # each motor takes the gains of the one before it
    ctrl.write_flux_pid(2, board.writable({m: gains[motors[i - 1]] for i, m in enumerate(motors)}))
    assert bus.requests(wait_for=2) == [
        v1_frame(1, WRITE, b"\x18" + chunks[0] * len(motors)),
        v1_frame(2, WRITE, b"\x14" + b"".join(chunks[-1:] + chunks[:-1])),
    ]


# ================================================================ values written by attribute access

def attribute_registers(board):
    """The single-write and group-write registers of the attribute checks,
    and the field names of their values."""
    single, group = board.extra["attribute_writes"]
    typ = next(t for name, _addr, t, _access in board.registers if name == single)
    return single, group, board.kinds[typ].keys


@pytest.mark.parametrize("board", by_board(ATTRIBUTE_WRITERS))
def test_fields_are_taken_in_order_up_to_the_first_failure(board, ctrl, bus):
    single, _group, keys = attribute_registers(board)
    rec = Recorder(default=0.0)
    call(ctrl, "write_" + single, 1, rec)
    assert rec.looked_up == list(keys)
    bus.clear()
    rec = Recorder(missing=keys[-1], default=0.0)
    with pytest.raises(AttributeError, match=f"^no {keys[-1]}$"):
        call(ctrl, "write_" + single, 1, rec)
    assert rec.looked_up == list(keys)  # the fields before it were converted first
    rec = Recorder(default=0.0, **{keys[-2]: "x"})
    with pytest.raises(TypeError):
        call(ctrl, "sync_write_" + single, [1], [rec])
    assert rec.looked_up == list(keys[:-1])  # the last one is never looked at
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("board, value, error, message",
                         cases(lambda b: b.extra["missing_attributes"], boards=ATTRIBUTE_WRITERS))
def test_value_without_its_attributes(board, ctrl, bus, value, error, message):
    single, group, _keys = attribute_registers(board)
    good = board.composite_write[2]
    for method, args in (("write_" + single, (1, value)), ("sync_write_" + group, ([1], [good, value]))):
        with pytest.raises(error) as excinfo:
            call(ctrl, method, *args)
        assert str(excinfo.value) == message
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("board, name, value, field, cause, cause_message",
                         cases(lambda b: b.extra["field_errors"], lambda row: f"{row[0]}-{row[2]}",
                               ATTRIBUTE_WRITERS))
def test_field_that_does_not_convert(board, ctrl, bus, name, value, field, cause, cause_message):
    message = f"failed to extract field {'MotorValue' if board.motors else 'DiskValue'}.{field}"
    with pytest.raises(TypeError) as excinfo:
        call(ctrl, "write_" + name, 1, value)
    assert excinfo.value.args == ("argument 'value': " + message,)
    assert str(excinfo.value.__cause__) == message
    assert type(excinfo.value.__cause__.__cause__) is cause
    assert str(excinfo.value.__cause__.__cause__) == cause_message
    with pytest.raises(TypeError) as excinfo:
        call(ctrl, "sync_write_" + name, [1], [value])
    assert excinfo.value.args == (message,)
    assert type(excinfo.value.__cause__) is cause
    assert str(excinfo.value.__cause__) == cause_message
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("board, bad_call, error, message",
                         cases(lambda b: b.extra["plain_errors"], method_label, ATTRIBUTE_WRITERS))
def test_plain_argument_errors(board, ctrl, bus, bad_call, error, message):
    with pytest.raises(error) as excinfo:
        call(ctrl, *bad_call)
    assert excinfo.value.args == (message,)
    assert_nothing_sent_and_usable(ctrl, bus)


# ================================================================ composite values read

@pytest.mark.parametrize("board, data", cases(lambda b: [(d,) for d in b.extra["dict_reads"][5]],
                                              lambda row: row[0].hex(), FOC))
def test_composite_reads_give_keyed_dicts(board, ctrl, bus, data):
    single, single_addr, group, group_addr, keys, _cases = board.extra["dict_reads"]
    bus.set_memory(1, single_addr, data)
    bus.set_memory(2, group_addr, data)
    [first] = call(ctrl, "read_" + single, 1)
    _, second = call(ctrl, "sync_read_" + group, [1, 2])
    for value in (first, second):
        assert type(value) is dict
        assert tuple(value) == keys
        assert floats_repr(value.values()) == floats_repr(struct.unpack("<3f", data))


@pytest.mark.parametrize("board, name, data_hex, value",
                         cases(lambda b: b.extra["reads"], lambda row: row[0], MIRZEL))
def test_reads_decode_per_motor_values(board, ctrl, bus, name, data_hex, value):
    for dev in (1, 2):
        bus.set_memory(dev, board.address(name), H(data_hex))
    [single] = call(ctrl, "read_" + name, 1)
    group = call(ctrl, "sync_read_" + name, [1, 2])
    for got in (single, *group):
        assert got == value
        assert repr(got) == repr(value)  # key order and bool/int types as well


@pytest.mark.parametrize("board", by_board(MIRZEL))
def test_nan_and_negative_zero_are_read_as_they_are(board, ctrl, bus):
    name, addr, data_hex, reprs = board.extra["nan_read"]
    bus.set_memory(1, addr, H(data_hex))
    [value] = call(ctrl, "read_" + name, 1)
    assert floats_repr(value.values()) == reprs


@pytest.mark.parametrize("board, name, value, data_hex",
                         cases(lambda b: b.extra["writes"], lambda row: row[0], MIRZEL))
def test_writes_encode_per_motor_values(board, ctrl, bus, name, value, data_hex):
    addr, data = board.address(name), H(data_hex)
    call(ctrl, "write_" + name, 1, value)
    call(ctrl, "sync_write_" + name, [2, 3], [value, value])
    assert bus.requests(wait_for=2) == [
        v1_frame(1, WRITE, bytes([addr]) + data),
        v1_frame(0xFE, SYNC_WRITE, bytes([addr, len(data), 2]) + data + b"\x03" + data),
    ]
    assert bus.memory(3, addr, len(data)) == data


@pytest.mark.parametrize("board", by_board(MIRZEL))
def test_read_dict_goes_back_through_a_namespace(board, ctrl, bus):
    bus.set_memory(1, 10, struct.pack(f"<{len(board.motors)}f", *(3.5, -0.125, 0.1)[:len(board.motors)]))
    [value] = ctrl.read_velocity_limit(1)
    ctrl.write_torque_flux_limit(2, board.writable(value))
    assert ctrl.read_torque_flux_limit(2) == [value]
    width = 4 * len(board.motors)
    assert bus.memory(2, 14, width) == bus.memory(1, 10, width)


# ======================================================= group writes: length byte, refusals

@pytest.mark.parametrize("board", by_board())
def test_group_write_refusals_are_internal_failures(board, ctrl, bus, gain, internal_failure):
    for method, ids, values in board.refused:
        with pytest.raises(internal_failure) as excinfo:
            try:
                call(ctrl, method, ids, filled(values, gain))
            except Exception:  # noqa: BLE001 - an internal failure is no Exception
                pytest.fail(f"{method}({len(ids)} ids, {len(values)} values) raised an Exception")
        assert isinstance(excinfo.value, BaseException), method
    assert internal_failure.__name__ == "InternalFailure"
    assert internal_failure.__bases__ == (BaseException,)
    assert_nothing_sent_and_usable(ctrl, bus)
    name, addr, value, data = board.composite_write  # still usable for composite values too
    call(ctrl, "write_" + name, 1, *filled([value], gain))
    assert bus.memory(1, addr, len(data)) == data


@pytest.mark.parametrize("board, method, addr, width, pairs, value, size",
                         cases(lambda b: b.longest, method_label))
def test_longest_group_writes_are_sent(board, ctrl, bus, gain, method, addr, width, pairs, value, size):
    call(ctrl, method, [1] * pairs, filled([value], gain) * pairs)
    [frame] = bus.requests(wait_for=1)
    assert frame[3] == size and len(frame) == size + 4
    assert frame[4:7] == bytes([SYNC_WRITE, addr, width])


@pytest.mark.parametrize("board, method, ids, values, params_hex", cases(lambda b: b.fewer, method_label))
def test_group_write_with_fewer_values_than_ids(board, ctrl, bus, gain, method, ids, values, params_hex):
    # the pairs stop at the shorter list, and L stays the width
    call(ctrl, method, ids, filled(values, gain))
    assert bus.requests(wait_for=1) == [v1_frame(0xFE, SYNC_WRITE, H(params_hex))]


# ================================================================ answers of the wrong length

@pytest.mark.parametrize("board, request_call, dev, params", cases(
    lambda b: b.wrong_length, lambda row: f"{row[0][0]}-{row[1]}-{len(row[2])}B"))
def test_answer_of_the_wrong_length_is_an_internal_failure(
        board, ctrl, bus, internal_failure, request_call, dev, params):
    bus.misbehave(dev, once=True, params=params)
    with pytest.raises(internal_failure):
        call(ctrl, *request_call)
    name, addr, data, value = board.composite_read  # still usable
    bus.set_memory(1, addr, data)
    assert call(ctrl, "read_" + name, 1) == [value]
    assert call(ctrl, *request_call) is not None
