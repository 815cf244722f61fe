"""The module object: its entry, its classes and what it exports."""

import importlib
import inspect
import shutil
import subprocess
import sys
import textwrap

import pytest
import tarvik

from quorvel_boards import BOARDS
from servo_models import MODELS

# The order in which the module adds its classes: the tests' servo models, then
# their boards, each list kept in that order.
REGISTRATION_ORDER = [item.cls.__name__ for item in MODELS + BOARDS]


def run_python(code):
    """Runs `code` in a fresh interpreter of this venv; returns its stdout."""
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_module_frame():
    assert tarvik.__doc__ == ""
    # __all__ names the module's classes in the order they were added to it.
    assert tarvik.__all__ == [name for name, value in vars(tarvik).items() if isinstance(value, type)]
    for name in tarvik.__all__:
        assert isinstance(getattr(tarvik, name), type)


def test_all_lists_the_classes_in_registration_order():
    assert type(tarvik.__all__) is list
    assert tarvik.__all__ == REGISTRATION_ORDER


def test_module_exports_only_its_classes():
    public = {n for n in vars(tarvik) if not n.startswith("__")}
    assert public == set(tarvik.__all__)
    assert not [n for n in public if "Pid" in n]
    assert not hasattr(tarvik, "InternalFailure")
    dunder_callables = {n for n, v in vars(tarvik).items()
                        if n.startswith("__") and callable(v)}
    assert dunder_callables <= {"__loader__"}  # the import system's, not the module's


@pytest.mark.skipif(shutil.which("nm") is None, reason="needs nm from binutils")
def test_shared_object_exports_only_its_entry():
    listed = subprocess.run(["nm", "-D", "--defined-only", tarvik.__file__],
                            capture_output=True, text=True, check=True, timeout=60).stdout
    assert [line.split()[-1] for line in listed.splitlines()] == ["PyInit_tarvik"]


@pytest.mark.parametrize("name", tarvik.__all__)
def test_class_shape(name):
    cls = getattr(tarvik, name)
    assert cls.__name__ == cls.__qualname__ == name
    assert cls.__module__ == "tarvik"
    assert cls.__bases__ == (object,)
    # The docstring is the text signature alone.
    assert cls.__text_signature__ == "(serial_port, baudrate, timeout)"
    assert not cls.__doc__
    assert list(inspect.signature(cls).parameters) == ["serial_port", "baudrate", "timeout"]
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})  # no subclasses (attributes of the class: test_boundary.py)
    own = {n for n in vars(cls) if not n.startswith("__")}
    assert own == {n for n in dir(cls) if not n.startswith("_")}
    assert {"__new__", "__doc__"} <= set(vars(cls))


def test_instances_carry_no_attributes(xl320):
    assert not hasattr(xl320, "__dict__")
    with pytest.raises(AttributeError):
        xl320.port = None
    with pytest.raises(AttributeError):
        xl320.ping = None


def test_internal_failure_class(internal_failure):
    assert internal_failure.__name__ == "InternalFailure"
    assert internal_failure.__module__ == "tarvik"
    assert internal_failure.__bases__ == (BaseException,)
    assert not issubclass(internal_failure, Exception)


def test_second_import_is_the_same_module():
    assert importlib.import_module("tarvik") is tarvik
    assert sys.modules["tarvik"] is tarvik
    assert tarvik.__all__ == list(dict.fromkeys(tarvik.__all__))  # nothing added twice


def test_import_connects_logging():
    out = run_python("""
        import sys
        assert "logging" not in sys.modules
        import tarvik
        print("logging" in sys.modules)
    """)
    assert out.split() == ["True"]


def test_import_fails_without_logging():
    out = run_python("""
        import sys
        sys.modules["logging"] = None  # makes `import logging` fail
        try:
            import tarvik
        except BaseException as e:
            kind = type(e)
            print(kind.__name__, kind.__bases__ == (BaseException,))
            print(str(e).startswith("Failed to initialize python logging"))
            print("tarvik" in sys.modules)
    """)
    assert out.split() == ["InternalFailure", "True", "True", "False"]


def test_import_after_removal_from_sys_modules():
    # A second execution either registers the classes again or fails with the
    # internal-failure exception; the first module object keeps working.
    out = run_python("""
        import sys
        import tarvik as first
        del sys.modules["tarvik"]
        try:
            import tarvik as second
            print(second is not first, second.__all__ == first.__all__,
                  second.Xl320PyController is first.Xl320PyController)
        except BaseException as e:
            print(type(e).__name__)
        try:
            first.Xl320PyController("/nonexistent", 1, 0.02)
        except OSError as e:
            print(e)
    """)
    lines = out.splitlines()
    assert lines[0] in ("True True True", "InternalFailure")
    assert lines[1] == "No such file or directory"


def test_import_into_a_module_whose_all_is_not_a_list():
    out = run_python("""
        import importlib.util
        spec = importlib.util.find_spec("tarvik")
        module = importlib.util.module_from_spec(spec)
        module.__all__ = ("Xl320PyController",)
        try:
            spec.loader.exec_module(module)
        except BaseException as e:
            print(type(e).__name__)
            print(e)
    """)
    assert out.splitlines() == ["TypeError", "__all__ must be a list, not 'tuple'"]
