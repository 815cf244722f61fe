"""The Python boundary shared by every controller class, exercised through
Xl320PyController on a simulated Dynamixel 2.0 bus: constructor, argument
binding and conversion, error mapping, internal failures, the fixed methods,
and how a call copes with a misbehaving line."""

import errno
import fcntl
import gc
import inspect
import logging
import math
import os
import threading
import time

import numpy
import pytest
import tarvik

from conftest import TIMEOUT, needs_plain_memory
from quorvel_boards import BOARDS
from servo_models import MODELS
from simbus import (FACTORY_RESET, PING, READ, REBOOT, SYNC_READ, SYNC_WRITE, WRITE,
                    v2_frame, v2_status)
from support import (FIXED, H, OUT_OF_RANGE, Index, Real, addr_len, assert_nothing_sent_and_usable,
                     call_id, open_controller, run_script)

XL = tarvik.Xl320PyController


class IdList(list):
    pass


class Iterates(list):
    """A list whose iteration gives other elements than it stores."""

    def __init__(self, stored, iterated):
        super().__init__(stored)
        self.iterated = iterated

    def __iter__(self):
        return iter(self.iterated)


class IterationFails(list):
    """A list whose iterator gives its elements, then raises LookupError."""

    def __iter__(self):
        yield from list.__iter__(self)
        raise LookupError("iteration stopped here")


class Raises:
    """An integer-like object whose __index__ raises `error`."""

    def __init__(self, error):
        self.error = error

    def __index__(self):
        raise self.error


class TypeErrorSubclass(TypeError):
    pass


# ================================================================ constructor

def test_constructor_opens_the_port_without_bus_traffic(v2bus):
    ctrl = XL(v2bus.path, 1_000_000, TIMEOUT)
    time.sleep(0.05)
    assert v2bus.requests() == []
    assert ctrl.ping(1) is True


@pytest.mark.parametrize("args, kwargs", [
    (("{path}", 1_000_000, TIMEOUT), {}),
    ((), dict(timeout=TIMEOUT, serial_port="{path}", baudrate=57600)),
    (("{path}",), dict(timeout=TIMEOUT, baudrate=1)),
    (("{path}", Index(115200)), dict(timeout=Real(0.02))),
    (("{path}", 0, 0), {}),              # zero baud rate and zero timeout
    (("{path}", 2**32 - 1, -0.0), {}),   # largest rate; -0.0 counts as 0
    (("{path}", 9600, 1), {}),           # an int timeout
    (("{path}", 9600, 1.8e19), {}),      # just below 2**64 seconds
])
def test_constructor_accepts(v2bus, args, kwargs):
    fill = lambda v: v2bus.path if v == "{path}" else v
    ctrl = XL(*map(fill, args), **{k: fill(v) for k, v in kwargs.items()})
    assert type(ctrl) is XL


@pytest.mark.parametrize("args, kwargs, message", [
    ((1, 2, 3, 4), {}, "Xl320PyController.__new__() takes 3 positional arguments but 4 were given"),
    ((), {}, "Xl320PyController.__new__() missing 3 required positional arguments: "
             "'serial_port', 'baudrate', and 'timeout'"),
    (("p", 1), {}, "Xl320PyController.__new__() missing 1 required positional argument: 'timeout'"),
    (("p",), dict(timeout=1), "Xl320PyController.__new__() missing 1 required positional "
                              "argument: 'baudrate'"),
    (("p", 1, 1), dict(port=1), "Xl320PyController.__new__() got an unexpected keyword argument "
                                "'port'"),
    (("p", 1), dict(baudrate=1), "Xl320PyController.__new__() got multiple values for argument "
                                 "'baudrate'"),
])
def test_constructor_binding_messages(args, kwargs, message):
    with pytest.raises(TypeError) as excinfo:
        XL(*args, **kwargs)
    assert str(excinfo.value) == message


@pytest.mark.parametrize("args, error, message", [
    ((1, 1, 1), TypeError, "argument 'serial_port': 'int' object is not an instance of 'str'"),
    ((None, 1, 1), TypeError, "argument 'serial_port': 'None' is not an instance of 'str'"),
    ((b"/dev/null", 1, 1), TypeError,
     "argument 'serial_port': 'bytes' object is not an instance of 'str'"),
    (("p", 9600.0, 1), TypeError,
     "argument 'baudrate': 'float' object cannot be interpreted as an integer"),
    (("p", "9600", 1), TypeError,
     "argument 'baudrate': 'str' object cannot be interpreted as an integer"),
    (("p", 2**32, 1), OverflowError, OUT_OF_RANGE),
    (("p", 2**64 - 1, 1), OverflowError, OUT_OF_RANGE),
    (("p", 1, "1"), TypeError, "argument 'timeout': must be real number, not str"),
    (("p", 1, None), TypeError, "argument 'timeout': must be real number, not NoneType"),
    # several bad arguments: the first one in signature order is reported
    ((1, 2.0, "x"), TypeError, "argument 'serial_port': 'int' object is not an instance of 'str'"),
    (("p", 2.0, "x"), TypeError,
     "argument 'baudrate': 'float' object cannot be interpreted as an integer"),
])
def test_constructor_argument_errors(args, error, message):
    with pytest.raises(error) as excinfo:
        XL(*args)
    assert type(excinfo.value) is error
    assert str(excinfo.value) == message
    if error is TypeError:
        assert message == f"argument '{message.split(chr(39))[1]}': {excinfo.value.__cause__}"


@pytest.mark.parametrize("baudrate", [-1, 2**64, 2**100])
def test_baudrate_beyond_unsigned_64_bits_keeps_the_interpreters_overflow(baudrate):
    with pytest.raises(OverflowError) as excinfo:
        XL("p", baudrate, 1)
    assert str(excinfo.value) != OUT_OF_RANGE
    assert "baudrate" not in str(excinfo.value)


def test_surrogate_in_the_path_is_the_interpreters_encode_error():
    with pytest.raises(UnicodeEncodeError):
        XL("/dev/\udcff", 1, 1)


@pytest.mark.parametrize("timeout", [
    -0.001, -1, math.nan, math.inf, -math.inf, 1e39, 2.0**64, 2**64, 1e300,
])
def test_invalid_timeout_is_an_internal_failure_before_the_port(
        v2bus, internal_failure, timeout):
    with pytest.raises(internal_failure) as excinfo:
        XL(v2bus.path, 1, timeout)
    assert type(excinfo.value) is internal_failure
    assert len(excinfo.value.args) == 1 and excinfo.value.args[0]
    # The port was not touched: a controller can open it right away.
    XL(v2bus.path, 1, TIMEOUT)


def test_invalid_timeout_reported_before_a_bad_path(internal_failure):
    with pytest.raises(internal_failure):
        XL("/nonexistent/port", 1, -1.0)


# The operating system's text, in the errno's own subclass of OSError (IOError
# is OSError) with `errno` set.
@pytest.mark.parametrize("path, kind, errno_, message", [
    ("/nonexistent/port", FileNotFoundError, errno.ENOENT, "No such file or directory"),
    ("", FileNotFoundError, errno.ENOENT, "No such file or directory"),
    ("/dev/tty\0S0", OSError, errno.EINVAL, "Invalid argument"),
    ("/dev/null/port", NotADirectoryError, errno.ENOTDIR, "Not a directory"),
    ("/dev", IsADirectoryError, errno.EISDIR, "Is a directory"),
])
def test_unopenable_port_raises_the_errors_own_oserror(path, kind, errno_, message):
    with pytest.raises(IOError) as excinfo:
        XL(path, 1_000_000, TIMEOUT)
    assert type(excinfo.value) is kind
    assert excinfo.value.errno == errno_
    assert excinfo.value.args == (message,)
    assert str(excinfo.value) == message


@pytest.mark.parametrize("path", ["/dev/null", "regular file"])
def test_path_that_is_not_a_terminal_raises_ioerror(tmp_path, path):
    if path == "regular file":
        path = tmp_path / "port"
        path.write_bytes(b"")
    with pytest.raises(IOError) as excinfo:
        XL(str(path), 1_000_000, TIMEOUT)
    assert len(excinfo.value.args) == 1 and excinfo.value.args[0]


@pytest.mark.parametrize("second", ["Xl320PyController", "AxPyController"])
def test_second_controller_on_the_same_port(v2bus, second):
    first = XL(v2bus.path, 1_000_000, TIMEOUT)
    with pytest.raises(IOError) as excinfo:
        getattr(tarvik, second)(v2bus.path, 1_000_000, TIMEOUT)
    # Privileged processes get past the terminal's exclusive mode, never past
    # the lock, which is no error of the system's: it has no errno.
    lock_held = excinfo.value.args == ("Unable to acquire exclusive lock on serial port",)
    assert lock_held or excinfo.value.args == ("Device or resource busy",)
    assert excinfo.value.errno == (None if lock_held else errno.EBUSY)
    assert first.ping(1) is True  # the holder is unaffected
    del first
    gc.collect()
    again = getattr(tarvik, second)(v2bus.path, 1_000_000, TIMEOUT)
    assert type(again).__name__ == second


def test_a_lock_held_elsewhere_refuses_the_open(v2bus):
    other = os.open(v2bus.path, os.O_RDWR | os.O_NOCTTY)
    try:
        fcntl.flock(other, fcntl.LOCK_EX | fcntl.LOCK_NB)
        with pytest.raises(OSError) as excinfo:
            XL(v2bus.path, 1_000_000, TIMEOUT)
    finally:
        os.close(other)
    assert type(excinfo.value) is OSError
    assert excinfo.value.args == ("Unable to acquire exclusive lock on serial port",)
    assert excinfo.value.errno is None
    assert XL(v2bus.path, 1_000_000, TIMEOUT).ping(1) is True


def test_controllers_on_different_ports_are_independent(simbus):
    a, b = simbus("v2", devices=(1,)), simbus("v2", devices=(2,))
    ca, cb = XL(a.path, 1_000_000, TIMEOUT), XL(b.path, 1_000_000, TIMEOUT)
    assert (ca.ping(1), ca.ping(2), cb.ping(1), cb.ping(2)) == (True, False, False, True)


# ================================================================ binding

@pytest.mark.parametrize("method, args, kwargs, message", [
    ("ping", (1, 2), {}, "Xl320PyController.ping() takes 1 positional arguments but 2 were given"),
    ("ping", (), {}, "Xl320PyController.ping() missing 1 required positional argument: 'id'"),
    ("ping", (), dict(ids=1), "Xl320PyController.ping() got an unexpected keyword argument 'ids'"),
    ("ping", (1,), dict(id=1), "Xl320PyController.ping() got multiple values for argument 'id'"),
    ("factory_reset", (1, True, True, True), {},
     "Xl320PyController.factory_reset() takes from 1 to 3 positional arguments but 4 were given"),
    ("factory_reset", (), dict(conserve_id_only=True),
     "Xl320PyController.factory_reset() missing 1 required positional argument: 'id'"),
    ("read_raw_data", (1,), {},
     "Xl320PyController.read_raw_data() missing 2 required positional arguments: "
     "'addr' and 'length'"),
    ("sync_write_raw_data", (), {},
     "Xl320PyController.sync_write_raw_data() missing 3 required positional arguments: "
     "'ids', 'addr', and 'data'"),
    ("write_raw_data", (1,), dict(data=[]),
     "Xl320PyController.write_raw_data() missing 1 required positional argument: 'addr'"),
    ("read_raw_data", (1, 2, 3, 4, 5), {},
     "Xl320PyController.read_raw_data() takes 3 positional arguments but 5 were given"),
    ("write_led", (1,), dict(value=1, Value=1),
     "Xl320PyController.write_led() got an unexpected keyword argument 'Value'"),
    ("sync_write_led", ([1],), dict(ids=[1]),
     "Xl320PyController.sync_write_led() got multiple values for argument 'ids'"),
    ("sync_read_led", (), {},
     "Xl320PyController.sync_read_led() missing 1 required positional argument: 'ids'"),
])
def test_binding_messages(xl320, untouched, method, args, kwargs, message):
    with pytest.raises(TypeError) as excinfo:
        getattr(xl320, method)(*args, **kwargs)
    assert str(excinfo.value) == message
    untouched(xl320)


def test_every_parameter_may_be_given_by_keyword(xl320, v2bus):
    v2bus.set_memory(2, 3, b"\x07\x08")
    assert xl320.read_raw_data(length=2, addr=3, id=2) == [7, 8]
    assert xl320.read_raw_data(2, length=2, addr=3) == [7, 8]
    assert xl320.sync_read_raw_data(addr=3, ids=[2], length=1) == [b"\x07"]
    xl320.write_raw_data(data=[9], id=2, addr=4)
    assert v2bus.memory(2, 4, 1) == b"\x09"
    v2bus.clear()
    xl320.factory_reset(conserve_id_and_baudrate=False, id=1)  # the other flag stays True
    xl320.factory_reset(1, conserve_id_only=False)
    assert v2bus.requests(wait_for=2) == [v2_frame(1, FACTORY_RESET, b"\x01"),
                                          v2_frame(1, FACTORY_RESET, b"\x02")]


def test_receiver_must_be_an_instance_of_the_class(xl320, simbus):
    ax = tarvik.AxPyController(simbus("v1").path, 1_000_000, TIMEOUT)
    with pytest.raises(TypeError):
        XL.ping(ax, 1)
    with pytest.raises(TypeError):
        XL.read_led(object(), 1)
    assert XL.ping(xl320, 1) is True


# ================================================================ scalar arguments

@pytest.mark.parametrize("args", [(256,), (-1,), (2**31,), (-2**40,)])
def test_id_out_of_range(xl320, untouched, args):
    with pytest.raises(OverflowError) as excinfo:
        xl320.ping(*args)
    assert str(excinfo.value) == OUT_OF_RANGE
    untouched(xl320)


def test_id_beyond_a_c_long_keeps_the_interpreters_overflow(xl320, untouched):
    with pytest.raises(OverflowError) as excinfo:
        xl320.ping(2**70)
    assert str(excinfo.value) != OUT_OF_RANGE
    assert "argument" not in str(excinfo.value)
    untouched(xl320)


@pytest.mark.parametrize("call", [
    lambda ctrl, v: ctrl.ping(v),
    lambda ctrl, v: ctrl.write_led(1, v),
    lambda ctrl, v: ctrl.read_raw_data(1, 0, v),
    lambda ctrl, v: XL("p", v, 1),
], ids=["id", "value", "length", "baudrate"])
@pytest.mark.parametrize("error", [TypeError, TypeErrorSubclass])
def test_only_an_exact_type_error_gets_the_argument_prefix(xl320, untouched, call, error):
    raised = error("no index here")
    with pytest.raises(TypeError) as excinfo:
        call(xl320, Raises(raised))
    if error is TypeError:
        assert type(excinfo.value) is TypeError
        assert str(excinfo.value).startswith("argument '")
        assert str(excinfo.value).endswith("': no index here")
        assert excinfo.value.__cause__ is raised
    else:
        assert excinfo.value is raised
        assert excinfo.value.__cause__ is None
    untouched(xl320)


@pytest.mark.parametrize("value", [1.0, "1", None, b"\x01", [1], numpy.float64(1.0)])
def test_type_error_of_a_whole_argument_is_prefixed_and_keeps_its_cause(
        xl320, untouched, value):
    with pytest.raises(TypeError) as excinfo:
        xl320.ping(value)
    cause = excinfo.value.__cause__
    assert type(cause) is TypeError
    assert str(excinfo.value) == f"argument 'id': {cause}"
    if type(value) is float:
        assert str(cause) == "'float' object cannot be interpreted as an integer"
    untouched(xl320)


def test_other_errors_of_an_argument_pass_unchanged(xl320, untouched):
    class Broken:
        def __index__(self):
            raise ValueError("no index today")

    for call in (lambda: xl320.ping(Broken()), lambda: xl320.write_led(1, Broken()),
                 lambda: xl320.sync_read_led([Broken()])):
        with pytest.raises(ValueError) as excinfo:
            call()
        assert excinfo.value.args == ("no index today",)
    untouched(xl320)


@pytest.mark.parametrize("id_", [True, Index(1), numpy.int64(1), numpy.uint8(1)])
def test_integer_like_ids(xl320, v2bus, id_):
    assert xl320.ping(id_) is True
    assert v2bus.requests(wait_for=1) == [v2_frame(1, PING)]


@pytest.mark.parametrize("call, error, message", [
    # the first bad argument in signature order wins
    (("write_id", 300, "x"), OverflowError, OUT_OF_RANGE),
    (("write_id", "x", 300), TypeError, "argument 'id': "),
    (("write_id", 1, "x"), TypeError, "argument 'value': "),
    (("write_led", 1, 1.0), TypeError, "argument 'value': "),
    (("read_raw_data", 1, 256, "x"), OverflowError, OUT_OF_RANGE),
    (("read_raw_data", 1, 2, "x"), TypeError, "argument 'length': "),
    (("factory_reset", 300, 1), OverflowError, OUT_OF_RANGE),
    (("factory_reset", 1, 1, 1), TypeError,
     "argument 'conserve_id_only': 'int' object is not an instance of 'bool'"),
    (("factory_reset", 1, True, None), TypeError,
     "argument 'conserve_id_and_baudrate': 'None' is not an instance of 'bool'"),
    (("factory_reset", 1, numpy.int8(1)), TypeError,
     "argument 'conserve_id_only': 'int8' object is not an instance of 'bool'"),
    (("factory_reset", 1, "yes"), TypeError,
     "argument 'conserve_id_only': 'str' object is not an instance of 'bool'"),
])
def test_argument_errors_in_signature_order(xl320, untouched, call, error, message):
    with pytest.raises(error) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert str(excinfo.value).startswith(message)
    if error is OverflowError:
        assert str(excinfo.value) == message
    untouched(xl320)


# ================================================================ list arguments

@pytest.mark.parametrize("call, message", [
    (("sync_read_raw_data", (1, 2), 0, 1), "argument 'ids': 'tuple' object is not an instance of 'list'"),
    (("sync_read_raw_data", None, 0, 1), "argument 'ids': 'None' is not an instance of 'list'"),
    (("sync_read_raw_data", range(2), 0, 1), "argument 'ids': 'range' object is not an instance of 'list'"),
    (("sync_read_raw_data", b"\x01", 0, 1), "argument 'ids': 'bytes' object is not an instance of 'list'"),
    (("sync_read_led", iter([1])), "argument 'ids': 'list_iterator' object is not an instance of 'list'"),
    (("write_raw_data", 1, 0, b"\x00\x02"), "argument 'data': 'bytes' object is not an instance of 'list'"),
    (("write_raw_data", 1, 0, bytearray(2)),
     "argument 'data': 'bytearray' object is not an instance of 'list'"),
    (("sync_write_raw_data", [1], 0, (b"\x00",)),
     "argument 'data': 'tuple' object is not an instance of 'list'"),
    (("sync_write_led", (1,), [1]), "argument 'ids': 'tuple' object is not an instance of 'list'"),
    (("sync_write_led", [1], (1,)), "argument 'values': 'tuple' object is not an instance of 'list'"),
    # both lists are tested before any element is converted
    (("sync_write_led", [300], (1,)), "argument 'values': 'tuple' object is not an instance of 'list'"),
    # the list test of `ids` comes before the scalar `addr`
    (("sync_read_raw_data", (1,), 256, 1), "argument 'ids': 'tuple' object is not an instance of 'list'"),
    (("sync_write_raw_data", [1], 0, numpy.zeros(2, numpy.uint8)),
     "argument 'data': 'ndarray' object is not an instance of 'list'"),
])
def test_list_parameter_must_be_a_list(xl320, untouched, call, message):
    with pytest.raises(TypeError) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert str(excinfo.value) == message
    assert type(excinfo.value.__cause__) is TypeError
    untouched(xl320)


@pytest.mark.parametrize("call, error, message", [
    (("sync_read_raw_data", [1, 300], 0, 1), OverflowError, OUT_OF_RANGE),
    (("sync_read_raw_data", [1, -1], 0, 1), OverflowError, OUT_OF_RANGE),
    (("sync_read_raw_data", [1, 1.0], 0, 1), TypeError,
     "'float' object cannot be interpreted as an integer"),
    (("sync_read_raw_data", [None], 0, 1), TypeError,
     "'NoneType' object cannot be interpreted as an integer"),
    (("write_raw_data", 1, 0, [0, 256]), OverflowError, OUT_OF_RANGE),
    (("write_raw_data", 1, 0, [b"\x00"]), TypeError,
     "'bytes' object cannot be interpreted as an integer"),
    (("sync_write_led", [1], [1.0]), TypeError, "'float' object cannot be interpreted as an integer"),
    (("sync_write_led", [1], [256]), OverflowError, OUT_OF_RANGE),
    (("sync_write_led", [256], [1]), OverflowError, OUT_OF_RANGE),
    # elements of `ids` are converted before those of `values`
    (("sync_write_led", ["x"], [256]), TypeError, "'str' object cannot be interpreted as an integer"),
    (("sync_write_led", [1, 256], ["x"]), OverflowError, OUT_OF_RANGE),
    # a scalar `addr` is converted before the elements of `ids`
    (("sync_read_raw_data", ["x"], 256, 1), OverflowError, OUT_OF_RANGE),
    (("sync_read_raw_data", [300], 1, "x"), TypeError, "argument 'length': "),
    (("sync_write_raw_data", ["x"], 256, []), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_data", ["x"], 0, 5), TypeError,
     "argument 'data': 'int' object is not an instance of 'list'"),
    (("sync_write_raw_data", [1], 0, ["x"]), TypeError, "'str'"),
    (("sync_write_raw_data", [1], 0, [5]), TypeError, "'int' object is not an instance of 'Sequence'"),
    (("sync_write_raw_data", [1], 0, [None]), TypeError,
     "'None' is not an instance of 'Sequence'"),
    (("sync_write_raw_data", [1], 0, [[1, 256]]), OverflowError, OUT_OF_RANGE),
    (("sync_write_raw_data", [1], 0, [(1, "x")]), TypeError,
     "'str' object cannot be interpreted as an integer"),
    (("sync_write_raw_data", [1, 300], 0, [5]), OverflowError, OUT_OF_RANGE),
])
def test_element_errors_pass_unchanged(xl320, untouched, call, error, message):
    with pytest.raises(error) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert type(excinfo.value) is error
    text = str(excinfo.value)
    if message.startswith("argument"):
        assert text.startswith(message)
    else:
        assert "argument '" not in text
        assert excinfo.value.__cause__ is None
        assert text == message or (message == "'str'" and "'str'" in text and "bytes" in text)
    untouched(xl320)


def test_list_subclasses_and_integer_like_elements_are_accepted(xl320, v2bus):
    v2bus.set_memory(2, 25, b"\x05")
    assert xl320.sync_read_raw_data(IdList([2]), 25, 1) == [b"\x05"]
    xl320.sync_write_led(IdList([Index(1), True]), IdList([numpy.uint8(3), False]))
    xl320.write_raw_data(3, 25, IdList([Index(9)]))
    frames = v2bus.requests(wait_for=3)
    assert frames[1] == v2_frame(0xFE, SYNC_WRITE, H("19 00 01 00 01 03 01 00"))
    assert v2bus.memory(1, 25, 1) == b"\x00"  # the second entry for id 1 wins
    assert v2bus.memory(3, 25, 1) == b"\x09"


@pytest.mark.parametrize("call", [
    ("sync_read_led", Iterates([9, 9, 9], [1, 2])),
    ("sync_read_raw_data", Iterates([9], [2, 3]), 24, 2),
    ("sync_write_led", Iterates([9], [1, 2]), Iterates([0, 0, 0], [1, 5])),
    ("sync_write_goal_position", [1, 2], Iterates([0], [300, 400])),
    ("sync_write_raw_data", Iterates([], [1, 2]), 24, Iterates([b"\x00"], [b"\x07", [8]])),
    ("sync_write_raw_data", [1, 2], 24, Iterates([b"\x00"] * 3, [b"\x07\x01", (8, 2)])),
    ("write_raw_data", 1, 24, Iterates([0, 0], [7, 8, 9])),
], ids=call_id)
def test_list_subclass_is_walked_by_its_iterator(xl320, v2bus, call):
    # The same call with plain lists of what the subclass iterates gives the
    # same frame and result.
    plain = [list(a) if isinstance(a, list) else a for a in call[1:]]
    expected = getattr(xl320, call[0])(*plain)
    [expected_frame] = v2bus.requests(wait_for=1)
    v2bus.clear()
    assert getattr(xl320, call[0])(*call[1:]) == expected
    assert v2bus.requests(wait_for=1) == [expected_frame]


@pytest.mark.parametrize("call", [
    ("sync_read_led", IterationFails([1, 2])),
    ("sync_read_raw_data", IterationFails([]), 0, 1),
    ("sync_write_led", IterationFails([1]), [1]),
    ("sync_write_led", [1], IterationFails([1, 1])),
    ("sync_write_raw_data", IterationFails([1]), 24, [b"\x01"]),
    ("sync_write_raw_data", [1], 24, IterationFails([b"\x01"])),
    ("write_raw_data", 1, 24, IterationFails([1, 2])),
], ids=call_id)
def test_error_of_a_list_subclass_iterator_passes_unchanged(xl320, untouched, call):
    with pytest.raises(LookupError) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert type(excinfo.value) is LookupError
    assert excinfo.value.args == ("iteration stopped here",)
    untouched(xl320)


def test_list_changed_by_an_element_conversion(xl320, v2bus):
    # An element whose __index__ empties the list ends the walk there.
    ids = [1]

    class Shrinking:
        def __index__(self):
            ids.clear()
            return 2

    ids.append(Shrinking())
    ids.append(3)
    assert xl320.sync_read_raw_data(ids, 25, 1) in ([b"\x00"], [b"\x00", b"\x00"])


# ================================================================ docstrings

@pytest.mark.parametrize("name, signature", FIXED.items())
def test_fixed_method_docstring_is_the_signature_alone(name, signature):

    method = getattr(XL, name)
    assert method.__text_signature__ == signature
    assert method.__doc__ is None  # nothing after the signature end
    params = list(inspect.signature(method).parameters.values())[1:]
    assert [p.name for p in params] == signature[len("($self, "):-1].replace("=True", "").split(", ")
    assert all(p.kind is p.POSITIONAL_OR_KEYWORD for p in params)
    defaults = [p.default for p in params if p.default is not p.empty]
    assert defaults == ([True, True] if name == "factory_reset" else [])


# ================================================================ fixed methods

@pytest.mark.parametrize("call, request_, result", [
    (("ping", 1), v2_frame(1, PING), True),
    (("ping", 9), v2_frame(9, PING), False),
    (("reboot", 1), v2_frame(1, REBOOT), True),
    (("reboot", 9), v2_frame(9, REBOOT), False),
    (("factory_reset", 1), v2_frame(1, FACTORY_RESET, b"\x02"), None),
    (("factory_reset", 1, False, True), v2_frame(1, FACTORY_RESET, b"\x02"), None),
    (("factory_reset", 1, True, False), v2_frame(1, FACTORY_RESET, b"\x01"), None),
    (("factory_reset", 1, False, False), v2_frame(1, FACTORY_RESET, b"\xff"), None),
    (("factory_reset", 1, numpy.bool_(True), numpy.False_), v2_frame(1, FACTORY_RESET, b"\x01"),
     None),
    (("factory_reset", 1, numpy.False_, numpy.bool_(False)), v2_frame(1, FACTORY_RESET, b"\xff"),
     None),
    (("read_raw_data", 1, 0, 4), v2_frame(1, READ, addr_len(0, 4)), [0x5E, 0x01, 0x23, 0x01]),
    (("read_raw_data", 1, 0, 0), v2_frame(1, READ, addr_len(0, 0)), []),
    (("write_raw_data", 1, 30, [0, 2]), v2_frame(1, WRITE, H("1E 00 00 02")), None),
    (("write_raw_data", 1, 30, []), v2_frame(1, WRITE, H("1E 00")), None),
    (("sync_read_raw_data", [1, 2], 0, 3), v2_frame(0xFE, SYNC_READ, H("00 00 03 00 01 02")),
     [b"\x5e\x01\x23", b"\x5e\x01\x24"]),
    (("sync_read_raw_data", [], 5, 1), v2_frame(0xFE, SYNC_READ, H("05 00 01 00")), []),
    (("sync_write_raw_data", [1, 2, 3], 24, [b"\x01\x02", bytearray(b"\x03\x04"), [5, 6]]),
     v2_frame(0xFE, SYNC_WRITE, H("18 00 02 00 01 01 02 02 03 04 03 05 06")), None),
    (("sync_write_raw_data", [1, 2], 24, [(7,), [8], [9]]),  # surplus data ignored
     v2_frame(0xFE, SYNC_WRITE, H("18 00 01 00 01 07 02 08")), None),
    (("sync_write_raw_data", [1, 2, 3], 24, [[7]]),  # surplus ids ignored
     v2_frame(0xFE, SYNC_WRITE, H("18 00 01 00 01 07")), None),
    (("sync_write_raw_data", [], 30, [b"\x05"]),  # header only
     v2_frame(0xFE, SYNC_WRITE, H("1E 00 01 00")), None),
    # items as wide as the length field holds, to no device: still well formed
    (("sync_write_raw_data", [], 0, [bytes(65535)]),
     v2_frame(0xFE, SYNC_WRITE, H("00 00 FF FF")), None),
])
def test_fixed_method_frames_and_results(xl320, v2bus, call, request_, result):
    for dev in (1, 2):
        v2bus.set_memory(dev, 0, bytes([0x5E, 0x01, 0x22 + dev, 0x01]))
    assert getattr(xl320, call[0])(*call[1:]) == result
    assert v2bus.requests(wait_for=1) == [request_]


def test_raw_data_reaches_the_control_table(xl320, v2bus):
    xl320.write_raw_data(1, 30, [0x34, 0x12])
    xl320.sync_write_raw_data([2, 3], 30, [b"\x01\x80", [0xFF, 0xFF]])
    xl320.ping(1)  # the group write has no answer: wait for the line
    assert v2bus.memory(1, 30, 2) == H("34 12")
    assert v2bus.memory(2, 30, 2) == H("01 80")
    assert v2bus.memory(3, 30, 2) == H("FF FF")
    assert xl320.read_raw_data(1, 30, 2) == [0x34, 0x12]


def test_raw_reads_return_the_answer_whatever_its_length(xl320, v2bus):
    v2bus.misbehave(1, once=True, params=H("01 02 03 04 05"))
    assert xl320.read_raw_data(1, 0, 2) == [1, 2, 3, 4, 5]
    v2bus.misbehave(2, once=True, params=b"")
    assert xl320.sync_read_raw_data([1, 2], 0, 1) == [b"\x00", b""]


def test_factory_reset_of_a_silent_servo(xl320):
    with pytest.raises(RuntimeError) as excinfo:
        xl320.factory_reset(9)
    assert excinfo.value.args == ("Operation timed out",)


def test_ping_of_the_broadcast_id_is_false(xl320, v2bus):
    # Every servo answers, but with its own id.
    assert xl320.ping(0xFE) is False
    time.sleep(0.2)  # the other servos' answers are waiting now
    assert xl320.ping(1) is True


# ================================================================ the line misbehaving

@pytest.mark.parametrize("fault, message", [
    (dict(silent=True), "Operation timed out"),
    (dict(split=5), "Operation timed out"),          # falls silent inside the head
    (dict(split=10), "Operation timed out"),         # ... or inside the body
    (dict(bad_checksum=True), "Checksum error"),
    (dict(wrong_id=5), "Incorrect id (5 instead of 1)"),
    (dict(wrong_id=0), "Incorrect id (0 instead of 1)"),
    (dict(replace=b"\x00" * 13), "Parsing error"),    # garbage
    (dict(prefix=b"\x00"), "Parsing error"),         # one stray byte before the answer
    (dict(replace=v2_frame(1, 0x55)), "Parsing error"),         # length field 3
    (dict(replace=v2_frame(1, 0x00, H("00 12 34"))), "Parsing error"),  # no 0x55 marker
    (dict(replace=H("FF FF FD 00 01 02 00 55 00")), "Parsing error"),   # length field 2
])
def test_failed_exchange_raises_runtime_error_and_the_controller_goes_on(
        xl320, v2bus, fault, message):
    v2bus.set_memory(1, 37, H("34 12"))
    v2bus.misbehave(1, **fault)
    for call in (lambda: xl320.read_present_position(1),
                 lambda: xl320.write_led(1, 1),
                 lambda: xl320.read_raw_data(1, 37, 2),
                 lambda: xl320.sync_read_present_position([1])):
        with pytest.raises(RuntimeError) as excinfo:
            call()
        assert type(excinfo.value) is RuntimeError
        assert excinfo.value.args == (message,)
    assert xl320.ping(1) is False
    assert xl320.reboot(1) is False
    v2bus.behave()
    time.sleep(0.2)  # whatever the last bad answer left is on the line now
    assert xl320.read_present_position(1) == [0x1234]
    assert xl320.ping(1) is True


def test_silent_device_costs_one_timeout(xl320):
    start = time.monotonic()
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        xl320.read_led(9)
    assert TIMEOUT <= time.monotonic() - start < 0.5


def test_error_byte_of_the_status_is_ignored(xl320, v2bus):
    v2bus.set_memory(1, 37, H("00 02"))
    v2bus.misbehave(1, error_byte=0x80)
    assert xl320.read_present_position(1) == [512]
    assert xl320.sync_read_present_position([1]) == [512]
    assert xl320.write_led(1, 1) is None
    assert xl320.ping(1) is True
    assert xl320.reboot(1) is True
    assert xl320.factory_reset(1) is None


def test_stale_input_is_drained_before_the_request(xl320, v2bus):
    v2bus.set_memory(1, 25, b"\x07")
    v2bus.inject(v2_status(1, b"\x63") + b"\xff\x00garbage")
    time.sleep(0.2)
    assert xl320.read_led(1) == [7]
    assert v2bus.requests(wait_for=1) == [v2_frame(1, READ, addr_len(25, 1))]


# The drain reads what is waiting, then pauses once for what may still be on
# its way (5 ms) and finds nothing more: a ping after stale input takes some
# 6 ms. The quickest of a few tries stands for the exchange, not the load.
def test_stale_input_costs_one_drain_pause(xl320, v2bus):
    took = []
    for _ in range(5):
        v2bus.inject(b"\x00\x01\x02")
        time.sleep(0.05)
        start = time.monotonic()
        assert xl320.ping(1) is True
        took.append(time.monotonic() - start)
    assert min(took) < 0.03


def test_late_answer_does_not_confuse_the_next_call(xl320, v2bus):
    v2bus.set_memory(1, 25, b"\x07")
    v2bus.misbehave(1, once=True, delay=2 * TIMEOUT, params=b"\x63")
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        xl320.read_led(1)
    time.sleep(3 * TIMEOUT)  # the late answer is now waiting on the line
    assert xl320.read_led(1) == [7]


def test_surplus_answer_bytes_are_drained_by_the_next_call(xl320, v2bus):
    v2bus.set_memory(1, 25, b"\x07")
    v2bus.misbehave(1, once=True, replace=v2_status(1, b"\x01") + v2_status(1, b"\x02"))
    assert xl320.read_led(1) == [1]
    time.sleep(0.2)
    assert xl320.read_led(1) == [7]


def outcome(call):
    try:
        return call()
    except RuntimeError as e:
        return e.args


def test_continuous_input_stops_the_request(simbus):
    # 64 KiB on their way: more than the drain passes of several calls can
    # read, so input keeps arriving through every pause. The kernel hands pty
    # input over in deferred work, which a busy machine may hold back longer
    # than one pause; such a run is repeated (a drain that gives up too early
    # fails every run).
    calls = ("read_led", 1), ("sync_write_led", [1], [1]), ("ping", 1), ("reboot", 1)
    for _ in range(3):
        bus = simbus("v2", devices=(1,))
        ctrl = XL(bus.path, 1_000_000, TIMEOUT)
        bus.inject(b"\x00" * 65536)
        time.sleep(0.01)
        outcomes = [outcome(lambda: getattr(ctrl, c[0])(*c[1:])) for c in calls]
        if outcomes == [("Timeout error",)] * len(calls) and bus.requests() == []:
            break
        del ctrl
    else:
        pytest.fail(f"input kept arriving, yet the calls gave {outcomes}")
    # Once the line is quiet the controller works again.
    for _ in range(20):
        if outcome(lambda: ctrl.ping(1)) is True:
            break
    assert ctrl.read_led(1) == [0]


def test_group_read_with_silent_servos_loses_every_value(xl320, v2bus):
    v2bus.misbehave(2, silent=True)
    v2bus.misbehave(3, silent=True)
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        xl320.sync_read_led([1, 2, 3])
    v2bus.behave()
    assert xl320.sync_read_led([1, 2, 3]) == [0, 0, 0]


def test_group_read_answers_out_of_order(xl320, v2bus):
    v2bus.set_memory(3, 25, b"\x03")
    with pytest.raises(RuntimeError) as excinfo:
        xl320.sync_read_led([1, 9, 3])
    assert excinfo.value.args == ("Incorrect id (3 instead of 9)",)
    assert xl320.sync_read_led([3]) == [3]


def test_group_write_reads_no_answer(simbus):
    bus = simbus("v2", devices=(1, 2))
    slow = XL(bus.path, 1_000_000, 1.0)
    start = time.monotonic()
    assert slow.sync_write_led([1, 2, 9], [1, 1, 1]) is None
    assert time.monotonic() - start < 0.8  # waiting for an answer would take the 1 s timeout


# ================================================================ internal failures

@pytest.mark.parametrize("call, answer", [
    (("read_present_position", 1), H("01 02 03")),
    (("read_present_position", 1), H("01")),
    (("read_led", 1), b""),
    (("read_led", 1), H("01 02")),
    (("sync_read_led", [1, 2, 3]), H("01 02")),
    (("sync_read_goal_position", [2, 1]), H("01")),
])
def test_answer_of_the_wrong_length_is_an_internal_failure(
        xl320, v2bus, internal_failure, call, answer):
    v2bus.misbehave(1, once=True, params=answer)
    with pytest.raises(internal_failure) as excinfo:
        try:
            getattr(xl320, call[0])(*call[1:])
        except Exception:  # noqa: BLE001 - must not be caught here
            pytest.fail("an internal failure is not an Exception")
    assert len(excinfo.value.args) == 1 and isinstance(excinfo.value.args[0], str)
    v2bus.set_memory(1, 25, b"\x04")
    assert xl320.read_led(1) == [4]  # still usable, no poisoned state
    assert getattr(xl320, call[0])(*call[1:]) is not None


def test_wrong_length_group_answer_is_found_after_every_answer(xl320, v2bus):
    v2bus.misbehave(1, once=True, params=H("01 02"))
    v2bus.misbehave(3, silent=True)
    # Servo 3's silence is seen first: lengths are checked once all answers are in.
    with pytest.raises(RuntimeError, match="^Operation timed out$"):
        xl320.sync_read_led([1, 2, 3])


@pytest.mark.parametrize("call", [
    ("sync_write_led", [1, 2], []),
    ("sync_write_goal_position", [], []),
    ("sync_write_raw_data", [1], 24, []),
    ("sync_write_raw_data", [1, 2], 24, [b"\x01", b"\x01\x02"]),
    ("sync_write_raw_data", [1, 2], 24, [[1, 2], []]),
    ("sync_write_raw_data", [1, 2, 3], 24, [b"\x01", b"\x01\x02", b"\x01"]),
    ("sync_write_raw_data", [1], 24, [b"\x00" * 65536]),
    ("write_raw_data", 1, 0, [0] * 65531),            # 65533 parameter bytes
    ("write_raw_data", 1, 0, [0xFF, 0xFF, 0xFD] + [0] * 65527),  # 65533 once stuffed
    ("sync_read_raw_data", [1] * 65529, 0, 1),        # 65533 parameter bytes
    ("sync_write_raw_data", list(range(256)) * 128, 0, [b"\x00"] * 32768),  # 65540 bytes
])
def test_request_refused_before_anything_is_sent(
        xl320, v2bus, untouched, internal_failure, call):
    with pytest.raises(internal_failure) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert excinfo.value.args[0]
    untouched(xl320)


@pytest.mark.parametrize("call, params_len", [
    (("write_raw_data", 1, 0, [0] * 65530), 65532),
    (("write_raw_data", 1, 0, [0xFF, 0xFF, 0xFD] + [0] * 65526), 65532),  # one FD added
    (("sync_read_raw_data", [], 0, 1), 4),
    (("sync_write_raw_data", [7] * 21842, 0, [b"\x00\x00"] * 21842), 65530),
])
def test_longest_requests_are_sent(xl320, v2bus, call, params_len):
    v2bus.misbehave(silent=True)
    try:
        getattr(xl320, call[0])(*call[1:])
    except RuntimeError as e:
        assert e.args == ("Operation timed out",)
    frame = v2bus.requests(wait_for=1)[0]
    assert len(frame) == params_len + 10
    assert int.from_bytes(frame[5:7], "little") == params_len + 3


# ================================================================ calls from several threads

def test_calls_from_several_threads_do_not_interleave(xl320, v2bus):
    for dev in (1, 2, 3):
        v2bus.set_memory(dev, 25, bytes([dev]))
    results, errors = [], []

    def worker(dev):
        try:
            for _ in range(30):
                results.append((dev, xl320.read_led(dev)[0], xl320.sync_read_led([3, dev])))
        except BaseException as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=worker, args=(d,)) for d in (1, 2, 3)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert len(results) == 90
    assert all(value == dev and group == [3, dev] for dev, value, group in results)


def test_the_module_logs_nothing(xl320, caplog):
    caplog.set_level(logging.DEBUG)
    xl320.ping(1)
    with pytest.raises(RuntimeError):
        xl320.read_led(9)
    assert caplog.records == []


# ================================================================ requests too long for a packet

def refused(params, most):
    return f"Request refused: {params} parameter bytes do not fit in one packet (at most {most})"


AX = tarvik.AxPyController
FRAMING = {model.cls: model.framing for model in MODELS}
DIFFER = "Group write refused: data items differ in length"


@pytest.mark.parametrize("cls, call, message", [
    (XL, ("sync_read_raw_data", [1] * 65529, 0, 1), refused(65533, 65532)),
    (XL, ("sync_read_led", Iterates([1], [1] * 65529)), refused(65533, 65532)),
    (XL, ("write_raw_data", 1, 0, [0] * 65531), refused(65533, 65532)),
    (XL, ("write_raw_data", 1, 0, Iterates([], [0] * 70000)), refused(70002, 65532)),
    (XL, ("sync_write_led", [1] * 32765, [0] * 32765), refused(65534, 65532)),
    (XL, ("sync_write_goal_position", [1] * 21843, [0] * 30000), refused(65533, 65532)),
    (XL, ("sync_write_raw_data", list(range(256)) * 128, 0, [b"\x00"] * 32768),
     refused(65540, 65532)),
    # one pair too many, even of empty items: no id is left out to make it fit
    (AX, ("sync_write_raw_data", list(range(252)), 0, [b""] * 252), refused(254, 253)),
    # an item as wide as the length byte holds is judged by the packet's length
    (AX, ("sync_write_raw_data", [1], 0, [bytes(255)]), refused(258, 253)),
    # a refusal that comes before the length check stays that refusal, even
    # where its cause lies past what a packet holds, wherever the odd item is
    (XL, ("sync_write_raw_data", [1] * 40000, 0, [b"\x00"] * 39999 + [b"\x00\x00"]), DIFFER),
    (XL, ("sync_write_raw_data", [1] * 40000, 0,
          [b"\x00"] * 20000 + [b"\x00\x00"] + [b"\x00"] * 19999), DIFFER),
], ids=lambda v: v.__name__ if isinstance(v, type) else call_id(v))
def test_too_long_request_is_refused_as_the_bus_core_refuses_it(
        simbus, internal_failure, cls, call, message):
    bus = simbus(FRAMING[cls], devices=(1,))
    ctrl = open_controller(cls, bus)
    with pytest.raises(internal_failure) as excinfo:
        getattr(ctrl, call[0])(*call[1:])
    assert excinfo.value.args == (message,)
    assert_nothing_sent_and_usable(ctrl, bus)


@pytest.mark.parametrize("call, error", [
    (("sync_read_led", [1] * 70000 + ["x"]), TypeError),
    (("sync_read_raw_data", Iterates([], [1] * 70000 + [256]), 0, 1), OverflowError),
    (("write_raw_data", 1, 0, [0] * 70000 + [None]), TypeError),
    (("sync_write_led", [1] * 40000, [0] * 40000 + [1.5]), TypeError),
    (("sync_write_led", [1] * 40000 + [-1], [0] * 40000), OverflowError),
    (("sync_write_raw_data", [1] * 40000, 0, [b"\x00"] * 40000 + ["x"]), TypeError),
], ids=call_id)
def test_elements_of_a_too_long_list_are_still_checked_first(xl320, untouched, call, error):
    with pytest.raises(error) as excinfo:
        getattr(xl320, call[0])(*call[1:])
    assert type(excinfo.value) is error
    untouched(xl320)


@pytest.mark.parametrize("cls, framing, most", [
    ("AxPyController", "v1", 253),
    ("Sts3215PyController", "feetech", 253),
    ("Xl320PyController", "v2", 65532),
])
def test_group_read_of_more_ids_than_fit(simbus, internal_failure, cls, framing, most):
    bus = simbus(framing, devices=(1,))
    ctrl = getattr(tarvik, cls)(bus.path, 1_000_000, TIMEOUT)
    fit = most - (4 if framing == "v2" else 2)
    with pytest.raises(internal_failure) as excinfo:
        ctrl.sync_read_raw_data([1] * (fit + 1), 0, 1)
    assert excinfo.value.args == (refused(most + 1, most),)
    assert ctrl.ping(1) is True
    assert bus.requests(wait_for=1) == [bus.frame(1, PING)]


# ================================================================ C++ failures under a memory limit

# Runs one call in a fresh interpreter whose address space is limited to what
# it uses once the arguments are built, plus HEADROOM; then lifts the limit
# and checks the controller. Prints a JSON report.
MEMORY_SCRIPT = r"""
import json, resource, sys, tarvik

path, method, args, headroom = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
ctrl = tarvik.Xl320PyController(path, 1_000_000, 0.25)
args = eval(args)

def address_space():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[0]) * resource.getpagesize()

soft, hard = resource.getrlimit(resource.RLIMIT_AS)
resource.setrlimit(resource.RLIMIT_AS, (address_space() + headroom, hard))
try:
    getattr(ctrl, method)(*args)
    outcome = None
except BaseException as e:
    outcome = [type(e).__name__, str(e)]
resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
del args
print(json.dumps({"outcome": outcome, "ping": ctrl.ping(1),
                  "again": getattr(ctrl, method)(*eval(sys.argv[5]))}))
"""


def run_limited(bus, method, args, headroom_mb, small_args):
    # A C++ exception would abort the child (SIGABRT) and fail the run.
    return run_script(MEMORY_SCRIPT, bus.path, method, args, headroom_mb << 20, small_args,
                      timeout=60)


@needs_plain_memory
def test_group_read_too_long_for_a_packet_allocates_nothing_for_it(v2bus):
    # Storing and answering 50 million ids would take far more than the limit.
    report = run_limited(v2bus, "sync_read_present_position", "([1] * 50_000_000,)", 16, "([1],)")
    assert report == {"outcome": ["InternalFailure", refused(50_000_004, 65532)],
                      "ping": True, "again": [0]}
    assert v2bus.requests(wait_for=2) == [
        v2bus.frame(1, PING), v2_frame(0xFE, SYNC_READ, H("25 00 02 00 01"))]


@needs_plain_memory
@pytest.mark.parametrize("method, args, headroom_mb, small", [
    # the values of a legal 2.0 group write (two ids, four million surplus values)
    ("sync_write_goal_position", "([1, 2], [0] * 4_000_000)", 8, "([1], [7])"),
    # ... enough room to convert them, not to pack them under the lock
    ("sync_write_goal_position", "([1, 2], [0] * 2_000_000)", 24, "([1], [7])"),
    ("sync_write_raw_data", "([1], 30, [b'\\x00\\x00'] * 4_000_000)", 8, "([1], 30, [b'\\x07\\x00'])"),
])
def test_allocation_failure_is_a_memory_error_and_the_controller_goes_on(
        v2bus, method, args, headroom_mb, small):
    report = run_limited(v2bus, method, args, headroom_mb, small)
    assert report["outcome"][0] == "MemoryError"
    assert report["ping"] is True and report["again"] is None
    frames = v2bus.requests(wait_for=2)
    assert frames[0] == v2bus.frame(1, PING) and len(frames) == 2
    assert v2bus.memory(1, 30, 2) == H("07 00")


# ================================================================ the classes

CLASSES = [getattr(tarvik, name) for name in tarvik.__all__]


def test_a_class_for_every_model_and_board():
    assert len(CLASSES) == len(MODELS) + len(BOARDS)


@pytest.mark.parametrize("cls", CLASSES, ids=lambda c: c.__name__)
def test_class_takes_attributes_its_instances_do_not(v2bus, cls):
    original = cls.ping
    cls.ping = lambda self, id: f"mocked {id}"
    cls.added = 5
    try:
        ctrl = cls(v2bus.path, 1_000_000, TIMEOUT)
        assert ctrl.ping(3) == "mocked 3" and ctrl.added == 5
        with pytest.raises(AttributeError):
            ctrl.extra = 1
        with pytest.raises(AttributeError):
            ctrl.ping = None
    finally:
        cls.ping = original
        del cls.added
    assert not hasattr(cls, "added") and cls.ping is original
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
