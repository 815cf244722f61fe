/*
 * Joins the controller classes' Python surface to the bus handlers: it builds each model's method
 * table and docstrings, binds fast-call arguments by the names of a fixed signature, converts
 * Python scalars and lists to register values and back, and maps operation and port errors to
 * Python exceptions. A call enters through invoke, which binds the arguments and hands them to
 * call_register or call_fixed. These convert every argument first, hold the instance's lock only
 * around the handler's bus operation, and build the result or raise the error after the lock is
 * released. Lists too long for any packet are refused before the lock is taken.
 */
#include "servo/boundary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "servo/conversion/conversion.hpp"

namespace tarvik::servo {
namespace {

// Text of the OverflowError raised here when an integer converts but lies outside the scalar's
// range.
constexpr const char kOutOfRange[] = "out of range integral type conversion attempted";

// ---------------------------------------------------------------------------
// Errors.

PyObject* g_internal_failure = nullptr;

// Raises the exception of a failed operation: RuntimeError with the error's
// text, or the internal-failure exception. Called once the instance's lock is
// released: a SIGINT that ended a wait is handed back to Python, whose
// handler runs now and whose exception (KeyboardInterrupt by default) is the
// call's; a handler that raises nothing leaves the RuntimeError.
PyObject* raise_error(const OperationError& error) {
    // PyErr_SetInterrupt marks SIGINT as pending again, so PyErr_CheckSignals runs Python's
    // handler now; an exception it raises is returned as the call's error, otherwise the
    // RuntimeError below follows.
    if (error.is_interrupted()) {
        PyErr_SetInterrupt();
        if (PyErr_CheckSignals() < 0) return nullptr;
    }
    const std::string text = error.text();
    if (error.is_internal_failure()) {
        raise_internal_failure(text);
    } else {
        PyErr_SetString(PyExc_RuntimeError, text.c_str());
    }
    return nullptr;
}

// The wait check of every port: a SIGINT that Python has caught and not
// handled yet ends the wait. Reads a flag only; runs no Python code.
bool sigint_pending() { return PyOS_InterruptOccurred() != 0; }

// OSError(errno, text) is of the errno's own subclass (FileNotFoundError for
// ENOENT, PermissionError for EACCES, ...), but its text would change; the
// exception raised is of that class with the text alone and `errno` set.
void raise_os_error(int errnum, const char* text) {
    // Calling OSError with (errno, text) makes Python choose the errno's subclass; the instance is
    // used only for its type. A failure at any step returns with that step's exception set
    // instead.
    Ref probe(PyObject_CallFunction(PyExc_OSError, "is", errnum, text));
    if (!probe) return;
    Ref message(PyUnicode_FromString(text));
    if (!message) return;
    // Built with the text alone, so str() of the exception is the text without the errno prefix
    // that the two-argument form adds.
    Ref error(PyObject_CallOneArg(reinterpret_cast<PyObject*>(Py_TYPE(probe.get())),
                                  message.get()));
    if (!error) return;
    Ref number(PyLong_FromLong(errnum));
    if (!number || PyObject_SetAttrString(error.get(), "errno", number.get()) < 0) return;
    PyErr_SetRaisedException(error.release());
}

// "argument 'x': " before the message of a TypeError raised while converting
// a whole argument; the original error becomes the new one's cause. Only an
// exception of exactly that type is rewritten: a subclass, like any other
// error, passes unchanged.
void prefix_type_error(const char* name) {
    // PyErr_GetRaisedException takes the pending exception and leaves none set; every path below
    // sets it back, sets the new one, or leaves the exception of the step that failed.
    PyObject* original = PyErr_GetRaisedException();
    if (original == nullptr) return;
    if (!Py_IS_TYPE(original, reinterpret_cast<PyTypeObject*>(PyExc_TypeError))) {
        PyErr_SetRaisedException(original);
        return;
    }
    // %S formats str(original), so the new message is the prefix followed by the old message.
    PyObject* prefixed = PyUnicode_FromFormat("argument '%s': %S", name, original);
    if (prefixed == nullptr) {
        Py_DECREF(original);
        return;
    }
    PyObject* error = PyObject_CallOneArg(PyExc_TypeError, prefixed);
    Py_DECREF(prefixed);
    if (error == nullptr) {
        Py_DECREF(original);
        return;
    }
    PyException_SetCause(error, original);  // steals `original`
    PyErr_SetRaisedException(error);
}

// Raises TypeError naming the object's qualified type name, with its own wording for None. If the
// name cannot be had, the lookup's exception is left set instead.
void not_an_instance(PyObject* o, const char* expected) {
    if (o == Py_None) {
        PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", expected);
        return;
    }
    PyObject* name = PyType_GetQualName(Py_TYPE(o));
    if (name == nullptr) return;
    PyErr_Format(PyExc_TypeError, "'%U' object is not an instance of '%s'", name, expected);
    Py_DECREF(name);
}

// ---------------------------------------------------------------------------
// Scalars.

bool long_in(PyObject* o, long lo, long hi, std::int64_t& out) {
    // PyLong_AsLong raises for non-integers and for values beyond a C long; -1 is a real value
    // unless an exception is set. A value that fits a long but not [lo, hi] gets OverflowError
    // with kOutOfRange: for U8, 256 fails and 255 passes.
    const long v = PyLong_AsLong(o);
    if (v == -1 && PyErr_Occurred()) return false;
    if (v < lo || v > hi) {
        PyErr_SetString(PyExc_OverflowError, kOutOfRange);
        return false;
    }
    out = v;
    return true;
}

// U32 reaches 0xFFFFFFFF, beyond a 32-bit long, so it goes through __index__ and unsigned long
// long. Negatives fail in PyLong_AsUnsignedLongLong with Python's own OverflowError; 2**32 passes
// that and fails the check below with kOutOfRange.
bool to_u32(PyObject* o, std::int64_t& out) {
    PyObject* index = PyNumber_Index(o);
    if (index == nullptr) return false;
    const unsigned long long v = PyLong_AsUnsignedLongLong(index);
    Py_DECREF(index);
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
    if (v > 0xFFFFFFFFull) {
        PyErr_SetString(PyExc_OverflowError, kOutOfRange);
        return false;
    }
    out = static_cast<std::int64_t>(v);
    return true;
}

// Recognises numpy's bool scalar by its type's name, under either of the two names checked, so
// numpy need not be imported.
bool is_numpy_bool(PyObject* o) {
    PyTypeObject* t = Py_TYPE(o);
    const char* full = t->tp_name;
    return std::strcmp(full, "numpy.bool_") == 0 || std::strcmp(full, "numpy.bool") == 0;
}

// Only Python bool and numpy bool are accepted; 1, 0 or any other truthy object is a TypeError,
// not a flag.
bool to_bool(PyObject* o, std::int64_t& out) {
    if (PyBool_Check(o)) {
        out = o == Py_True;
        return true;
    }
    if (is_numpy_bool(o)) {
        const int truth = PyObject_IsTrue(o);
        if (truth < 0) return false;
        out = truth;
        return true;
    }
    not_an_instance(o, "bool");
    return false;
}

// Integer kinds fill `out.i` and float kinds `out.f`. F32 rounds through float, so the value kept
// is one the register can hold: 0.1 becomes 0.10000000149011612. PyFloat_AsDouble also accepts
// ints and objects with __float__.
bool convert_scalar(Scalar s, PyObject* o, Num& out) {
    switch (s) {
        case Scalar::U8: return long_in(o, 0, 0xFF, out.i);
        case Scalar::U16: return long_in(o, 0, 0xFFFF, out.i);
        case Scalar::I16: return long_in(o, -0x8000, 0x7FFF, out.i);
        case Scalar::I32: return long_in(o, -0x80000000L, 0x7FFFFFFF, out.i);
        case Scalar::U32: return to_u32(o, out.i);
        case Scalar::F32:
        case Scalar::F64: {
            const double v = PyFloat_AsDouble(o);
            if (v == -1.0 && PyErr_Occurred()) return false;
            out.f = s == Scalar::F32 ? static_cast<double>(static_cast<float>(v)) : v;
            return true;
        }
        case Scalar::Bool: return to_bool(o, out.i);
    }
    return false;
}

// Integer kinds become Python ints from `v.i`; Bool becomes True or False by whether `v.i` is
// non-zero.
PyObject* scalar_object(Scalar s, Num v) {
    switch (s) {
        case Scalar::F32:
        case Scalar::F64: return PyFloat_FromDouble(v.f);
        case Scalar::Bool: return PyBool_FromLong(v.i != 0);
        default: return PyLong_FromLongLong(v.i);
    }
}

// Byte-sized arguments and list elements: ids, addresses, lengths and data bytes.
bool to_u8(PyObject* o, std::uint8_t& out) {
    std::int64_t v;
    if (!long_in(o, 0, 0xFF, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

// ---------------------------------------------------------------------------
// Arguments.

struct Signature {
    // Parameter names in positional order; they are also the accepted keywords and the names used
    // in error messages and text signatures.
    std::span<const char* const> params;
    // How many leading parameters must be given; the rest are optional and show as `=True` in the
    // text signature.
    std::size_t required;
};

// A parameter's index here is where bind stores it, so the callers read the bound arguments by
// these positions.
constexpr const char* kIdParams[] = {"id"};
constexpr const char* kIdsParams[] = {"ids"};
constexpr const char* kWriteParams[] = {"id", "value"};
constexpr const char* kSyncWriteParams[] = {"ids", "values"};
constexpr const char* kFactoryResetParams[] = {"id", "conserve_id_only", "conserve_id_and_baudrate"};
constexpr const char* kReadDataParams[] = {"id", "addr", "length"};
constexpr const char* kWriteDataParams[] = {"id", "addr", "data"};
constexpr const char* kSyncReadDataParams[] = {"ids", "addr", "length"};
constexpr const char* kSyncWriteDataParams[] = {"ids", "addr", "data"};
constexpr const char* kNewParams[] = {"serial_port", "baudrate", "timeout"};

// Only factory_reset has optional parameters: its two flags, which arg_flag treats as True when
// absent.
Signature signature_of(Op op) {
    switch (op) {
        case Op::Ping:
        case Op::Reboot:
        case Op::Read: return {kIdParams, 1};
        case Op::FactoryReset: return {kFactoryResetParams, 1};
        case Op::ReadRawData: return {kReadDataParams, 3};
        case Op::WriteRawData: return {kWriteDataParams, 3};
        case Op::SyncReadRawData: return {kSyncReadDataParams, 3};
        case Op::SyncWriteRawData: return {kSyncWriteDataParams, 3};
        case Op::Write: return {kWriteParams, 2};
        case Op::SyncRead: return {kIdsParams, 1};
        case Op::SyncWrite: return {kSyncWriteParams, 2};
    }
    return {kIdParams, 1};
}

// Binds positional and keyword arguments to the parameters; `out` gets a
// borrowed reference per parameter (null where an optional one is absent).
// `kw_value(i)` gives the value of the i-th keyword.
template <class KwValue>
bool bind(const std::string& full_name, const Signature& sig, PyObject* const* args,
          Py_ssize_t nargs, PyObject* kwnames, KwValue kw_value, PyObject** out) {
    const std::size_t n = sig.params.size();
    // Too many positional arguments are refused in Python's own wording: factory_reset given four
    // reads "<class>.factory_reset() takes from 1 to 3 positional arguments but 4 were given".
    if (static_cast<std::size_t>(nargs) > n) {
        const char* verb = nargs == 1 ? "was" : "were";
        if (sig.required == n) {
            PyErr_Format(PyExc_TypeError, "%s takes %zu positional arguments but %zd %s given",
                         full_name.c_str(), n, nargs, verb);
        } else {
            PyErr_Format(PyExc_TypeError,
                         "%s takes from %zu to %zu positional arguments but %zd %s given",
                         full_name.c_str(), sig.required, n, nargs, verb);
        }
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = i < static_cast<std::size_t>(nargs) ? args[i] : nullptr;
    const Py_ssize_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
    // Each keyword is matched by name against the parameters. An unknown name, or one already
    // filled positionally or by an earlier keyword, raises TypeError.
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        std::size_t i = 0;
        while (i < n && PyUnicode_CompareWithASCIIString(key, sig.params[i]) != 0) ++i;
        if (i == n) {
            PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%U'",
                         full_name.c_str(), key);
            return false;
        }
        if (out[i] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'",
                         full_name.c_str(), sig.params[i]);
            return false;
        }
        out[i] = kw_value(k);
    }
    // Missing required parameters are listed in Python's style: with 'addr' and 'data' missing the
    // list is "'addr' and 'data'"; with 'id', 'addr' and 'data' missing it is "'id', 'addr', and
    // 'data'"; with one missing, just its name.
    std::string missing;
    std::size_t count = 0;
    for (std::size_t i = 0; i < sig.required; ++i)
        if (out[i] == nullptr) ++count;
    if (count == 0) return true;
    std::size_t listed = 0;
    for (std::size_t i = 0; i < sig.required; ++i) {
        if (out[i] != nullptr) continue;
        if (listed > 0) missing += count == 2 ? " and " : listed + 1 == count ? ", and " : ", ";
        missing += "'" + std::string(sig.params[i]) + "'";
        ++listed;
    }
    PyErr_Format(PyExc_TypeError, "%s missing %zu required positional argument%s: %s",
                 full_name.c_str(), count, count == 1 ? "" : "s", missing.c_str());
    return false;
}

// In a fast call the keyword values follow the `nargs` positional ones in `args`, in the order of
// `kwnames`.
bool bind_fast(const MethodEntry& m, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
               PyObject** out) {
    return bind(m.full_name, signature_of(m.op), args, nargs, kwnames,
                [&](Py_ssize_t k) { return args[nargs + k]; }, out);
}

// A whole scalar argument.
bool arg_u8(PyObject* o, const char* name, std::uint8_t& out) {
    // A failure that is exactly a TypeError is prefixed with the argument's name; an OverflowError
    // from a value out of range passes unchanged.
    if (to_u8(o, out)) return true;
    prefix_type_error(name);
    return false;
}

// An absent optional flag (null from bind) is True, matching the `=True` of the text signature.
bool arg_flag(PyObject* o, const char* name, bool& out) {
    if (o == nullptr) {
        out = true;
        return true;
    }
    std::int64_t v;
    if (!to_bool(o, v)) {
        prefix_type_error(name);
        return false;
    }
    out = v != 0;
    return true;
}

// The value's kind converts it into one Num per field; a TypeError is prefixed with 'value'.
bool arg_value(const ValueKind& kind, PyObject* o, Num* fields) {
    if (kind.from_py(kind, o, fields)) return true;
    prefix_type_error("value");
    return false;
}

// Any list, subclasses included, is accepted. A tuple gives "argument 'ids': 'tuple' object is not
// an instance of 'list'".
bool arg_list(PyObject* o, const char* name) {
    if (PyList_Check(o)) return true;
    not_an_instance(o, "list");
    prefix_type_error(name);
    return false;
}

// The elements of a list argument, front to back, each handed to
// `convert(item, index)` until one fails; conversion errors pass unchanged.
// Returns the number of elements, or -1 with an exception set. An exact list
// is read by index: it may change while its elements convert (their
// __index__ is Python code), so each element is fetched with its own
// reference. A subclass is walked through its iterator, which may give other
// elements than its storage holds; the iterator's errors pass unchanged.
template <class F>
Py_ssize_t for_each_item(PyObject* list, F&& convert) {
    Py_ssize_t n = 0;
    if (PyList_CheckExact(list)) {
        // The size is read again at every step, so a list that an element's conversion shortens
        // ends the walk early instead of reading past its end.
        for (; n < PyList_GET_SIZE(list); ++n) {
            Ref item(PyList_GetItemRef(list, n));
            if (!item || !convert(item.get(), static_cast<std::size_t>(n))) return -1;
        }
        return n;
    }
    Ref iterator(PyObject_GetIter(list));
    if (!iterator) return -1;
    for (;; ++n) {
        Ref item(PyIter_Next(iterator.get()));
        // PyIter_Next gives null both at the end and on error; only a pending exception tells them
        // apart.
        if (!item) return PyErr_Occurred() ? -1 : n;
        if (!convert(item.get(), static_cast<std::size_t>(n))) return -1;
    }
}

// Room for what a list argument will give: its length for an exact list
// (a subclass may iterate to any number), never more than `keep`.
std::size_t expected_items(PyObject* list, std::size_t keep) {
    // A subclass gets no reservation, since its iterator may yield any number of elements; an
    // exact list of 300 with `keep` 250 reserves 250.
    if (!PyList_CheckExact(list)) return 0;
    return std::min(static_cast<std::size_t>(PyList_GET_SIZE(list)), keep);
}

// A `keep` with no limit: every element is stored.
constexpr std::size_t kKeepAll = SIZE_MAX;

// The elements of a list of bytes (ids, data), every one converted and the
// first `keep` of them stored. Elements past what any packet can carry are
// checked all the same, so a request refused as too long reports the same
// element errors as any other, but nothing is stored for them.
Py_ssize_t list_u8(PyObject* list, std::vector<std::uint8_t>& out, std::size_t keep = kKeepAll) {
    out.reserve(expected_items(list, keep));
    return for_each_item(list, [&](PyObject* item, std::size_t i) {
        std::uint8_t b;
        if (!to_u8(item, b)) return false;
        if (i < keep) out.push_back(b);
        return true;
    });
}

// One device's bytes of sync_write_raw_data.
bool byte_sequence(PyObject* item, std::vector<std::uint8_t>& flat) {
    // bytes and bytearray are copied whole, and a str is refused outright although it is a
    // sequence. Any other sequence is read element by element, each converted as a u8. The bytes
    // are appended to `flat` after those of the devices before.
    if (PyBytes_Check(item)) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(item));
        flat.insert(flat.end(), p, p + PyBytes_GET_SIZE(item));
        return true;
    }
    if (PyByteArray_Check(item)) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(PyByteArray_AS_STRING(item));
        flat.insert(flat.end(), p, p + PyByteArray_GET_SIZE(item));
        return true;
    }
    if (PyUnicode_Check(item)) {
        PyErr_SetString(PyExc_TypeError, "a 'str' cannot be taken as a sequence of bytes");
        return false;
    }
    if (!PySequence_Check(item)) {
        not_an_instance(item, "Sequence");
        return false;
    }
    const Py_ssize_t n = PySequence_Size(item);
    if (n < 0) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* element = PySequence_GetItem(item, i);
        if (element == nullptr) return false;
        std::uint8_t b;
        const bool ok = to_u8(element, b);
        Py_DECREF(element);
        if (!ok) return false;
        flat.push_back(b);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Results.

PyObject* one_item_list(PyObject* item) {
    // Takes ownership of `item`, which either ends in the list or is released. A null item means
    // its creation failed, and its exception passes through.
    if (item == nullptr) return nullptr;
    PyObject* list = PyList_New(1);
    if (list == nullptr) {
        Py_DECREF(item);
        return nullptr;
    }
    PyList_SET_ITEM(list, 0, item);
    return list;
}

// `values` holds `stride` Nums per value, with value i starting at i * stride. A failed item
// releases the partly filled list, whose unfilled slots are still null.
PyObject* values_list(const ValueKind& kind, const std::vector<Num>& values, std::size_t count) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(count));
    if (list == nullptr) return nullptr;
    const std::size_t stride = kind.raw->fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* item = kind.to_py(kind, values.data() + i * stride);
        if (item == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
    }
    return list;
}

// The error of an answer whose size is not the register's width: a 1-byte answer to a 2-byte read
// gives "Answer of 1 parameter bytes to a read of a 2-byte register".
InternalFailure wrong_length(std::size_t got, std::size_t width) {
    return {"Answer of " + std::to_string(got) + " parameter bytes to a read of a " +
            std::to_string(width) + "-byte register"};
}

// ---------------------------------------------------------------------------
// Docstrings.

const char* family_prefix(Op op, bool raw) {
    // The method-name prefix of each register operation, with `raw_` for the raw twin of a
    // converted register; other operations get no prefix.
    switch (op) {
        case Op::Read: return raw ? "read_raw_" : "read_";
        case Op::Write: return raw ? "write_raw_" : "write_";
        case Op::SyncRead: return raw ? "sync_read_raw_" : "sync_read_";
        case Op::SyncWrite: return raw ? "sync_write_raw_" : "sync_write_";
        default: return "";
    }
}

// The first docstring lines in the form CPython reads for __text_signature__, ending in "--" and a
// blank line; optional parameters show "=True". factory_reset gives "factory_reset($self, id,
// conserve_id_only=True, conserve_id_and_baudrate=True)".
std::string text_signature(const std::string& name, const Signature& sig) {
    std::string s = name + "($self";
    for (std::size_t i = 0; i < sig.params.size(); ++i) {
        s += ", ";
        s += sig.params[i];
        if (i >= sig.required) s += "=True";
    }
    return s + ")\n--\n\n";
}

std::string register_doc(const MethodEntry& m) {
    std::string doc = text_signature(m.name, signature_of(m.op));
    const bool converted = m.reg->conversion != nullptr;
    // Only converted registers and writes get a description line; reads of unconverted registers
    // keep the bare signature.
    const bool described = converted || m.op == Op::Write || m.op == Op::SyncWrite;
    if (!described) return doc;
    static constexpr const char* kVerbs[] = {"Read", "Write", "Sync read", "Sync write"};
    // kVerbs is indexed by the distance from Op::Read, which needs Read, Write, SyncRead and
    // SyncWrite to follow one another in Op, in that order.
    doc += kVerbs[static_cast<int>(m.op) - static_cast<int>(Op::Read)];
    doc += m.raw_twin ? " raw register" : " register";
    // "$name" and "$addr" are placed in the text as written; nothing here replaces them.
    doc += " *$name* (addr: $addr, type: ";
    doc += m.reg->kind->raw->doc_name;
    doc += ")";
    return doc;
}

// The methods every class has first, in this order; the static_assert ties their count to
// ModelDef::kFixedMethods.
constexpr std::pair<Op, const char*> kFixedMethods[] = {
    {Op::Ping, "ping"},
    {Op::Reboot, "reboot"},
    {Op::FactoryReset, "factory_reset"},
    {Op::ReadRawData, "read_raw_data"},
    {Op::WriteRawData, "write_raw_data"},
    {Op::SyncReadRawData, "sync_read_raw_data"},
    {Op::SyncWriteRawData, "sync_write_raw_data"},
};
static_assert(std::size(kFixedMethods) == ModelDef::kFixedMethods);

}  // namespace

// ---------------------------------------------------------------------------

PyObject* scalar_to_py(const ValueKind& kind, const Num* fields) {
    // Single-value kinds keep their value in field 0.
    return scalar_object(kind.raw->fields[0], fields[0]);
}

bool scalar_from_py(const ValueKind& kind, PyObject* value, Num* fields) {
    return convert_scalar(kind.raw->fields[0], value, fields[0]);
}

// Entry points for code outside this file, built on the same helpers.
PyObject* scalar_to_object(Scalar s, Num v) { return scalar_object(s, v); }
bool object_to_scalar(Scalar s, PyObject* o, Num& out) { return convert_scalar(s, o, out); }
void raise_not_an_instance(PyObject* o, const char* expected) { not_an_instance(o, expected); }

// The kind that a conversion's user scalar is exchanged as; the final return is reached only for a
// value outside the enumeration.
const ValueKind& scalar_kind(Scalar s) {
    switch (s) {
        case Scalar::U8: return kinds::u8;
        case Scalar::U16: return kinds::u16;
        case Scalar::I16: return kinds::i16;
        case Scalar::U32: return kinds::u32;
        case Scalar::I32: return kinds::i32;
        case Scalar::F32: return kinds::f32;
        case Scalar::F64: return kinds::f64;
        case Scalar::Bool: return kinds::boolean;
    }
    return kinds::u8;
}

// Created once per process and kept. Its base is BaseException, so an `except Exception` does not
// catch it.
bool create_internal_failure_type() {
    if (g_internal_failure != nullptr) return true;
    g_internal_failure = PyErr_NewExceptionWithDoc(
        "tarvik.InternalFailure",
        "A check inside the module failed; the call was abandoned before anything "
        "inconsistent reached the bus.",
        PyExc_BaseException, nullptr);
    return g_internal_failure != nullptr;
}

PyObject* internal_failure_type() { return g_internal_failure; }

void raise_internal_failure(const std::string& message) { raise_internal_failure(message.c_str()); }

// Before the type exists, the message is raised as SystemError instead.
void raise_internal_failure(const char* message) {
    PyErr_SetString(g_internal_failure != nullptr ? g_internal_failure : PyExc_SystemError,
                    message);
}

// Must be called inside a catch handler, since the bare `throw` rethrows the exception being
// handled. bad_alloc becomes MemoryError; other standard exceptions become the internal failure
// with their what() text.
void raise_cpp_exception() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_Format(g_internal_failure != nullptr ? g_internal_failure : PyExc_SystemError,
                     "An internal error happened: %s", e.what());
    } catch (...) {
        raise_internal_failure("An internal error happened");
    }
}

// Fills a class's record: names, docstrings and one MethodEntry per method, then the PyMethodDef
// table, which points into the entries' strings, so the entries must not change afterwards.
// `functions[i]` serves `entries[i]`, so `functions` must follow the same order. For a converted,
// readable and writable register x that order is read_x, write_x, sync_read_x, sync_write_x, then
// the same four with `raw_`.
void build_class_record(const ModelDef& model, ClassRecord& record,
                        std::span<const PyCFunction> functions) {
    const std::string cls = model.class_name;
    record.doc = cls + "(serial_port, baudrate, timeout)\n--\n\n";
    record.full_name = "tarvik." + cls;
    record.new_name = cls + ".__new__()";
    auto add = [&](Op op, bool raw, const Register* reg, std::string name) {
        MethodEntry m{op, raw, reg, std::move(name), {}, {}};
        m.full_name = cls + "." + m.name + "()";
        m.doc = reg != nullptr ? register_doc(m) : text_signature(m.name, signature_of(op));
        record.entries.push_back(std::move(m));
    };
    for (const auto& [op, name] : kFixedMethods) add(op, false, nullptr, name);
    for (const Register& reg : model.registers) {
        // Registers with a conversion get a second pass for their raw twin.
        for (int twin = 0; twin < (reg.conversion != nullptr ? 2 : 1); ++twin) {
            const bool raw = twin == 1;
            for (Op op : {Op::Read, Op::Write, Op::SyncRead, Op::SyncWrite}) {
                const bool reads = op == Op::Read || op == Op::SyncRead;
                // Read-only registers get no write methods, and write-only ones no read methods.
                if (reads ? !reg.readable() : !reg.writable()) continue;
                add(op, raw, &reg, family_prefix(op, raw) + std::string(reg.name));
            }
        }
    }
    record.methods.clear();
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const MethodEntry& m = record.entries[i];
        record.methods.push_back(
            {m.name.c_str(), functions[i], METH_FASTCALL | METH_KEYWORDS, m.doc.c_str()});
    }
    // The all-null entry ends the table for Python.
    record.methods.push_back({nullptr, nullptr, 0, nullptr});
}

// Binds the constructor's arguments like a fast call: the keyword dict becomes a tuple of names
// and a vector of borrowed values, both in the dict's order.
bool parse_open_args(const ClassRecord& record, PyObject* args, PyObject* kwargs, OpenArgs& out) {
    // The tuple-and-dict call of a constructor, bound like a fast call.
    PyObject* const* positional = &PyTuple_GET_ITEM(args, 0);
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    std::vector<PyObject*> kw_values;
    Ref kwnames;
    if (kwargs != nullptr && PyDict_GET_SIZE(kwargs) > 0) {
        kw_values.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(kwargs)));
        kwnames.reset(PyTuple_New(PyDict_GET_SIZE(kwargs)));
        if (!kwnames) return false;
        Py_ssize_t pos = 0, k = 0;
        PyObject *key, *value;
        while (PyDict_Next(kwargs, &pos, &key, &value)) {
            PyTuple_SET_ITEM(kwnames.get(), k++, Py_NewRef(key));
            kw_values.push_back(value);
        }
    }
    PyObject* bound[3];
    if (!bind(record.new_name, Signature{kNewParams, 3}, positional, nargs, kwnames.get(),
              [&](Py_ssize_t k) { return kw_values[static_cast<std::size_t>(k)]; }, bound))
        return false;

    // serial_port must be a str. Its UTF-8 text keeps any embedded NUL through `size`, and
    // SerialLink::open then refuses such a path with EINVAL.
    if (!PyUnicode_Check(bound[0])) {
        not_an_instance(bound[0], "str");
        prefix_type_error("serial_port");
        return false;
    }
    Py_ssize_t size;
    const char* path = PyUnicode_AsUTF8AndSize(bound[0], &size);
    if (path == nullptr) return false;
    std::int64_t baud;
    // baudrate may be any integer in the u32 range; negatives and values of 2**32 or more fail.
    if (!to_u32(bound[1], baud)) {
        prefix_type_error("baudrate");
        return false;
    }
    // timeout is anything PyFloat_AsDouble accepts, narrowed to float before conversion; a value
    // the conversion refuses is raised through raise_error.
    const double seconds = PyFloat_AsDouble(bound[2]);
    if (seconds == -1.0 && PyErr_Occurred()) {
        prefix_type_error("timeout");
        return false;
    }
    out.path.assign(path, static_cast<std::size_t>(size));
    out.baudrate = static_cast<std::uint32_t>(baud);
    auto duration = conversion::timeout_to_duration(static_cast<float>(seconds));
    if (!duration.ok()) {
        raise_error(duration.error());
        return false;
    }
    out.timeout = *duration;
    return true;
}

// An OS failure becomes the errno's OSError subclass (ENOENT gives FileNotFoundError). Any other
// failure, a held lock or a settings mismatch among them, becomes a plain IOError with the error's
// text.
bool open_port(const OpenArgs& args, std::optional<serial::SerialLink>& port) {
    auto link = serial::SerialLink::open(args.path, args.baudrate, args.timeout);
    if (!link.ok()) {
        const std::string text = link.error().text();
        const auto* serial = std::get_if<SerialError>(&link.error().value());
        if (serial != nullptr && serial->kind == SerialError::Kind::Os) {
            raise_os_error(serial->errnum, text.c_str());
        } else {
            PyErr_SetString(PyExc_IOError, text.c_str());
        }
        return false;
    }
    // Every wait on the port then ends once Python has caught a SIGINT that it has not handled
    // yet.
    link->set_interrupt_check(&sigint_pending);
    port.emplace(std::move(link).value());
    return true;
}

// ---------------------------------------------------------------------------
// One call.

namespace {

// Holds the instance's lock for one bus transaction, released on every way
// out, a C++ exception included.
using LockGuard = MutexGuard;

// The instance a single call works on, passed by value; it holds only the pointer.
template <class Handler>
struct Call {
    ControllerObject<Handler>* self;
    Handler& handler() { return self->controller.handler; }
    serial::SerialLink& port() { return self->controller.port; }
    // Runs `f` given the operations of the handler's framing, for their sizes.
    template <class F>
    auto ops(F&& f) {
        return handler().dispatch(std::forward<F>(f));
    }
};

// ---------------------------------------------------------------------------
// Requests too long for a packet: the lists of a call are converted before
// anything is sent, and a request whose lists make it longer than any packet
// of the framing is refused with the bus core's own refusal, after every
// element has been checked but without storing more elements than a packet
// could carry. (Stuffing on the wire only makes a packet longer, so a request
// refused here would be refused when sent.)

// The parameter bytes of a request that carries a list byte for byte.
constexpr auto sync_read_size = []<class Ops>(Ops, std::size_t ids) {
    // The parameter bytes, as the framing counts them, of a group read of `ids` devices and of a
    // write of `data` bytes.
    return Ops::sync_read_params(ids);
};
constexpr auto write_size = []<class Ops>(Ops, std::size_t data) { return Ops::write_params(data); };

// Converts a list that the request carries byte for byte (the ids of a group
// read, the data of a write); `size(ops, n)` is the request's parameter
// bytes with n of them.
template <class Handler, class Size>
bool carried_list(Call<Handler> c, PyObject* list, std::vector<std::uint8_t>& out, Size size) {
    // `keep` is what remains of the largest parameter count after the request's fixed bytes. Every
    // element is still converted and counted, so `n` may exceed what was stored, and fits() sees
    // the request's full size and refuses it as the handler would.
    return c.ops([&]<class Ops>(Ops ops) {
        const Py_ssize_t n = list_u8(list, out, Ops::kMaxParams - size(ops, 0));
        if (n < 0) return false;
        const Status fits = Ops::fits(size(ops, static_cast<std::size_t>(n)));
        if (!fits.ok()) raise_error(fits.error());
        return fits.ok();
    });
}

// The ids of a group write. At most one more is stored than any packet can
// pair with entries: the handler then still sees that there are more ids
// than the entries pair with, which is all a surplus of ids changes.
template <class Handler>
Py_ssize_t group_write_ids(Call<Handler> c, PyObject* list, std::vector<std::uint8_t>& ids) {
    // Keeps one more id than the most pairs any entry width allows (width 0): if at most 10 pairs
    // could fit, a list of 40 ids stores 11.
    return list_u8(list, ids, c.ops([]<class Ops>(Ops) { return Ops::most_sync_write_pairs(0) + 1; }));
}

// How many entries of `width` bytes a group write to `ids` devices stores:
// all when the ids already bound the pairs to what fits (surplus entries are
// converted as ever), else one more than fits, which makes the request too
// long to send.
template <class Handler>
std::size_t group_write_entries_kept(Call<Handler> c, std::size_t ids, std::size_t width) {
    const std::size_t most =
        c.ops([&]<class Ops>(Ops) { return Ops::most_sync_write_pairs(width); });
    // With `most` at 10, 4 ids keep every entry and their surplus entries are converted as ever;
    // 12 ids keep 11 entries, and a 12th entry gets the call refused.
    return ids <= most ? kKeepAll : most + 1;
}

// The refusal of a group write that had entries beyond what fits, as the
// handler would give it for the full lists.
template <class Handler>
PyObject* refuse_group_write(Call<Handler> c, std::size_t ids, std::size_t items,
                             std::size_t width, bool uniform) {
    const Status refusal = c.ops([&]<class Ops>(Ops) {
        return Ops::sync_write_refusal(ids, items, width, uniform);
    });
    // An ok result would mean the handler accepts what this file refused, so it is raised as an
    // internal failure and nothing is sent.
    if (refusal.ok()) {
        raise_internal_failure("A group write too long to send was not refused");
        return nullptr;
    }
    return raise_error(refusal.error());
}

// The kind of the values a register method exchanges with Python.
const ValueKind& user_kind(const MethodEntry& m) {
    // A converted register's plain methods exchange the conversion's user scalar; its raw twin and
    // unconverted registers exchange the register's own kind.
    if (m.reg->conversion != nullptr && !m.raw_twin) return scalar_kind(m.reg->conversion->user);
    return *m.reg->kind;
}

// Raw register value of a decoded answer, converted when the method is.
Status decode_answer(const MethodEntry& m, ByteSpan params, Num* out) {
    const RawType& raw = *m.reg->kind->raw;
    // The size check comes first, so decode never reads past the answer's parameters.
    if (params.size() != raw.width) return wrong_length(params.size(), raw.width);
    decode(raw, params.data(), out);
    // The conversion applies to field 0 only, the scalar of a converted register.
    if (m.reg->conversion != nullptr && !m.raw_twin) out[0] = m.reg->conversion->from_raw(out[0]);
    return {};
}

// The register bytes of one value given by the user.
Status encode_value(const MethodEntry& m, const Num* user, std::uint8_t* out) {
    const RawType& raw = *m.reg->kind->raw;
    if (m.reg->conversion != nullptr && !m.raw_twin) {
        // The conversion may refuse the user's value; that error becomes the call's, and nothing
        // is sent.
        auto converted = m.reg->conversion->to_raw(user[0]);
        if (!converted.ok()) return std::move(converted).error();
        encode(raw, &converted.value(), out);
    } else {
        encode(raw, user, out);
    }
    return {};
}

template <class Handler>
PyObject* call_register(Call<Handler> c, const MethodEntry& m, PyObject** a) {
    const Register& reg = *m.reg;
    const ValueKind& kind = user_kind(m);
    const std::size_t width = reg.kind->raw->width;
    const std::size_t nfields = kind.raw->fields.size();
    // Every case converts its arguments before taking the lock and raises errors only after the
    // block that holds the lock ends, as raise_error expects.
    switch (m.op) {
        case Op::Read: {
            std::uint8_t id;
            if (!arg_u8(a[0], "id", id)) return nullptr;
            std::array<Num, kMaxFields> value;
            Status status;
            {
                LockGuard lock(c.self->lock);
                // The register's width is the read's length.
                auto answer = c.handler().read(c.port(), id, reg.addr, static_cast<std::uint8_t>(width));
                status = answer.ok() ? decode_answer(m, answer->params(), value.data())
                                     : Status(std::move(answer).error());
            }
            if (!status.ok()) return raise_error(status.error());
            // A single read returns a one-item list, like a group read of one id.
            return one_item_list(kind.to_py(kind, value.data()));
        }
        case Op::Write: {
            std::uint8_t id;
            std::array<Num, kMaxFields> value;
            // `id` is converted before `value`, so a bad id is reported first.
            if (!arg_u8(a[0], "id", id) || !arg_value(kind, a[1], value.data())) return nullptr;
            Status status;
            {
                LockGuard lock(c.self->lock);
                std::array<std::uint8_t, kMaxRegisterWidth> bytes;
                status = encode_value(m, value.data(), bytes.data());
                if (status.ok())
                    status = c.handler().write(c.port(), id, reg.addr, ByteSpan(bytes.data(), width));
            }
            if (!status.ok()) return raise_error(status.error());
            Py_RETURN_NONE;
        }
        case Op::SyncRead: {
            if (!arg_list(a[0], "ids")) return nullptr;
            std::vector<std::uint8_t> ids;
            if (!carried_list(c, a[0], ids, sync_read_size)) return nullptr;
            // One group of `nfields` Nums per id, in the order of `ids`.
            std::vector<Num> values(ids.size() * nfields);
            Status status;
            {
                LockGuard lock(c.self->lock);
                auto answers = c.handler().sync_read(c.port(), ids, reg.addr,
                                                     static_cast<std::uint8_t>(width));
                if (!answers.ok()) {
                    status = std::move(answers).error();
                } else {
                    // Decoding stops at the first answer of the wrong size, and that error becomes
                    // the call's.
                    for (std::size_t i = 0; i < ids.size() && status.ok(); ++i)
                        status = decode_answer(m, (*answers)[i].params(), &values[i * nfields]);
                }
            }
            if (!status.ok()) return raise_error(status.error());
            return values_list(kind, values, ids.size());
        }
        case Op::SyncWrite: {
            if (!arg_list(a[0], "ids") || !arg_list(a[1], "values")) return nullptr;
            std::vector<std::uint8_t> ids;
            const Py_ssize_t id_count = group_write_ids(c, a[0], ids);
            if (id_count < 0) return nullptr;
            const std::size_t keep =
                group_write_entries_kept(c, static_cast<std::size_t>(id_count), width);
            std::vector<Num> values;
            values.reserve(expected_items(a[1], keep) * nfields);
            std::array<Num, kMaxFields> checked_only;
            // Entries past `keep` are converted into scratch space only, so a refused request
            // reports the same element errors as any other.
            const Py_ssize_t given = for_each_item(a[1], [&](PyObject* item, std::size_t i) {
                if (i >= keep) return kind.from_py(kind, item, checked_only.data());
                const std::size_t at = values.size();
                values.resize(at + nfields);
                return kind.from_py(kind, item, &values[at]);
            });
            if (given < 0) return nullptr;
            // More entries than were kept means the request cannot fit; the refusal is the one the
            // handler gives for the full counts.
            if (static_cast<std::size_t>(given) > keep)
                return refuse_group_write(c, static_cast<std::size_t>(id_count),
                                          static_cast<std::size_t>(given), width, true);
            // The number of entries may differ from the number of ids; both lists go to the
            // handler as they are.
            const std::size_t count = values.size() / nfields;
            Status status;
            {
                LockGuard lock(c.self->lock);
                // `items` point into `flat`, which is sized once up front so that it never
                // reallocates while they are taken.
                std::vector<std::uint8_t> flat(count * width);
                std::vector<ByteSpan> items(count);
                for (std::size_t i = 0; i < count && status.ok(); ++i) {
                    status = encode_value(m, &values[i * nfields], &flat[i * width]);
                    items[i] = ByteSpan(&flat[i * width], width);
                }
                if (status.ok()) status = c.handler().sync_write(c.port(), ids, reg.addr, items);
            }
            if (!status.ok()) return raise_error(status.error());
            Py_RETURN_NONE;
        }
        default: break;
    }
    PyErr_SetString(PyExc_SystemError, "unknown register method");
    return nullptr;
}

template <class Handler>
PyObject* call_fixed(Call<Handler> c, const MethodEntry& m, PyObject** a) {
    switch (m.op) {
        case Op::Ping:
        case Op::Reboot: {
            std::uint8_t id;
            if (!arg_u8(a[0], "id", id)) return nullptr;
            // A placeholder, replaced inside the locked block.
            Result<bool> answered = false;
            {
                LockGuard lock(c.self->lock);
                answered = m.op == Op::Ping ? c.handler().ping(c.port(), id)
                                            : c.handler().reboot(c.port(), id);
            }
            if (!answered.ok()) return raise_error(answered.error());
            return PyBool_FromLong(*answered);
        }
        case Op::FactoryReset: {
            std::uint8_t id;
            bool keep_id, keep_id_and_baudrate;
            // Both flags default to True when omitted.
            if (!arg_u8(a[0], "id", id) || !arg_flag(a[1], "conserve_id_only", keep_id) ||
                !arg_flag(a[2], "conserve_id_and_baudrate", keep_id_and_baudrate))
                return nullptr;
            Status status;
            {
                LockGuard lock(c.self->lock);
                status = c.handler().factory_reset(c.port(), id, keep_id, keep_id_and_baudrate);
            }
            if (!status.ok()) return raise_error(status.error());
            Py_RETURN_NONE;
        }
        case Op::ReadRawData: {
            std::uint8_t id, addr, length;
            if (!arg_u8(a[0], "id", id) || !arg_u8(a[1], "addr", addr) ||
                !arg_u8(a[2], "length", length))
                return nullptr;
            Result<bus::StatusPacket> answer = InternalFailure{};
            {
                LockGuard lock(c.self->lock);
                answer = c.handler().read(c.port(), id, addr, length);
            }
            if (!answer.ok()) return raise_error(answer.error());
            const ByteSpan params = answer->params();
            // The answer's parameter bytes are returned as a list of ints.
            PyObject* list = PyList_New(static_cast<Py_ssize_t>(params.size()));
            if (list == nullptr) return nullptr;
            for (std::size_t i = 0; i < params.size(); ++i)
                PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), PyLong_FromLong(params[i]));
            return list;
        }
        case Op::WriteRawData: {
            std::uint8_t id, addr;
            std::vector<std::uint8_t> data;
            // Arguments are checked in the order id, addr, data type, data elements; the data is
            // refused here when the write would not fit a packet.
            if (!arg_u8(a[0], "id", id) || !arg_u8(a[1], "addr", addr) ||
                !arg_list(a[2], "data") || !carried_list(c, a[2], data, write_size))
                return nullptr;
            Status status;
            {
                LockGuard lock(c.self->lock);
                status = c.handler().write(c.port(), id, addr, data);
            }
            if (!status.ok()) return raise_error(status.error());
            Py_RETURN_NONE;
        }
        case Op::SyncReadRawData: {
            std::uint8_t addr, length;
            std::vector<std::uint8_t> ids;
            if (!arg_list(a[0], "ids") || !arg_u8(a[1], "addr", addr) ||
                !arg_u8(a[2], "length", length) || !carried_list(c, a[0], ids, sync_read_size))
                return nullptr;
            Result<std::vector<bus::StatusPacket>> answers = InternalFailure{};
            {
                LockGuard lock(c.self->lock);
                answers = c.handler().sync_read(c.port(), ids, addr, length);
            }
            if (!answers.ok()) return raise_error(answers.error());
            // One bytes object per answer, in the order of the answers.
            PyObject* list = PyList_New(static_cast<Py_ssize_t>(answers->size()));
            if (list == nullptr) return nullptr;
            for (std::size_t i = 0; i < answers->size(); ++i) {
                const ByteSpan p = (*answers)[i].params();
                PyObject* b = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(p.data()),
                                                        static_cast<Py_ssize_t>(p.size()));
                if (b == nullptr) {
                    Py_DECREF(list);
                    return nullptr;
                }
                PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), b);
            }
            return list;
        }
        case Op::SyncWriteRawData: {
            std::uint8_t addr;
            std::vector<std::uint8_t> ids;
            if (!arg_list(a[0], "ids") || !arg_u8(a[1], "addr", addr) || !arg_list(a[2], "data"))
                return nullptr;
            const Py_ssize_t id_count = group_write_ids(c, a[0], ids);
            if (id_count < 0) return nullptr;
            // The first item's length is the per-device length; it decides how
            // many items can be stored.
            std::vector<std::uint8_t> flat, checked_only;
            std::vector<std::size_t> ends;
            std::size_t width = 0, keep = kKeepAll;
            bool uniform = true;
            // Item 0 is always stored, as `keep` starts unlimited; its length becomes the
            // per-device width and sets `keep` for the rest. Items of lengths 2, 2 and 1 give a
            // width of 2 and `uniform` false.
            const Py_ssize_t given = for_each_item(a[2], [&](PyObject* item, std::size_t i) {
                std::size_t length;
                if (i < keep) {
                    const std::size_t start = flat.size();
                    if (!byte_sequence(item, flat)) return false;
                    ends.push_back(flat.size());
                    length = flat.size() - start;
                } else {
                    checked_only.clear();
                    if (!byte_sequence(item, checked_only)) return false;
                    length = checked_only.size();
                }
                if (i == 0) {
                    width = length;
                    keep = group_write_entries_kept(c, static_cast<std::size_t>(id_count), width);
                }
                uniform = uniform && length == width;
                return true;
            });
            if (given < 0) return nullptr;
            if (static_cast<std::size_t>(given) > keep)
                return refuse_group_write(c, static_cast<std::size_t>(id_count),
                                          static_cast<std::size_t>(given), width, uniform);
            // The spans are made only after the walk: `flat` reallocates as it grows, so spans
            // taken during the walk could dangle.
            std::vector<ByteSpan> items(ends.size());
            for (std::size_t i = 0, start = 0; i < ends.size(); start = ends[i], ++i)
                items[i] = ByteSpan(flat.data() + start, ends[i] - start);
            Status status;
            {
                LockGuard lock(c.self->lock);
                status = c.handler().sync_write(c.port(), ids, addr, items);
            }
            if (!status.ok()) return raise_error(status.error());
            Py_RETURN_NONE;
        }
        default: break;
    }
    PyErr_SetString(PyExc_SystemError, "unknown method");
    return nullptr;
}

}  // namespace

template <class Handler>
PyObject* invoke(PyObject* self, const MethodEntry& method, PyObject* const* args, Py_ssize_t nargs,
                 PyObject* kwnames) {
    // `bound` holds up to three arguments, the most that any signature here has.
    return guarded<PyObject*>(nullptr, [&]() -> PyObject* {
        PyObject* bound[3];
        if (!bind_fast(method, args, nargs, kwnames, bound)) return nullptr;
        // `self` is taken as the controller instance of the handler this template is instantiated
        // for.
        Call<Handler> call{reinterpret_cast<ControllerObject<Handler>*>(self)};
        return method.reg != nullptr ? call_register(call, method, bound)
                                     : call_fixed(call, method, bound);
    });
}

// invoke is instantiated here for the two handlers that the controller classes use.
template PyObject* invoke<dynamixel_protocol::DynamixelProtocolHandler>(
    PyObject*, const MethodEntry&, PyObject* const*, Py_ssize_t, PyObject*);
template PyObject* invoke<feetech_protocol::FeetechProtocolHandler>(
    PyObject*, const MethodEntry&, PyObject* const*, Py_ssize_t, PyObject*);

}  // namespace tarvik::servo
