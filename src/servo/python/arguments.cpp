/*
 * Binds Python call arguments to a method's signature and converts single values, putting the
 * argument name in front of TypeErrors. bind fills one slot per parameter from the positional
 * array and the keyword names and values, and words its errors like Python's own. The arg_ helpers
 * convert one argument each, while list_u8 and byte_sequence turn lists and byte-like items into
 * byte vectors.
 */
#include "servo/python/arguments.hpp"

#include <algorithm>

namespace tarvik::servo::python {

// out needs room for sig.params.size() slots. On success each slot holds the object passed,
// without a new reference, or nullptr for an omitted optional parameter that the caller must
// default.
bool bind(const std::string& full_name, const Signature& sig, PyObject* const* args,
          Py_ssize_t nargs, PyObject* kwnames, PyObject* const* kwvalues, PyObject** out) {
    const std::size_t n = sig.params.size();
    if (static_cast<std::size_t>(nargs) > n) {
        const char* verb = nargs == 1 ? "was" : "were";
        // With no optional parameters the message gives a single count; otherwise it gives the
        // allowed range.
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
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        std::size_t i = 0;
        while (i < n && PyUnicode_CompareWithASCIIString(key, sig.params[i]) != 0) ++i;
        if (i == n) {
            PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%U'",
                         full_name.c_str(), key);
            return false;
        }
        // A slot already set, by position or by an earlier keyword, means the same argument was
        // given twice.
        if (out[i] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'",
                         full_name.c_str(), sig.params[i]);
            return false;
        }
        out[i] = kwvalues[k];
    }
    std::string missing;
    std::size_t count = 0;
    for (std::size_t i = 0; i < sig.required; ++i)
        if (out[i] == nullptr) ++count;
    if (count == 0) return true;
    std::size_t listed = 0;
    for (std::size_t i = 0; i < sig.required; ++i) {
        if (out[i] != nullptr) continue;
        // Separators follow Python's wording: one name alone, two as 'a' and 'b', three or more as
        // 'a', 'b', and 'c'.
        if (listed > 0) missing += count == 2 ? " and " : listed + 1 == count ? ", and " : ", ";
        missing += '\'';
        missing += sig.params[i];
        missing += '\'';
        ++listed;
    }
    PyErr_Format(PyExc_TypeError, "%s missing %zu required positional argument%s: %s",
                 full_name.c_str(), count, count == 1 ? "" : "s", missing.c_str());
    return false;
}

// Replaces a pending TypeError with a new one whose message starts with the argument name and
// whose cause is the original. A subclass of TypeError, or any other exception, is left as raised.
// If building the new message or error fails, the original is dropped and that failure stays
// raised.
void prefix_type_error(const char* name) {
    PyObject* original = PyErr_GetRaisedException();
    if (original == nullptr) return;
    if (!Py_IS_TYPE(original, reinterpret_cast<PyTypeObject*>(PyExc_TypeError))) {
        PyErr_SetRaisedException(original);
        return;
    }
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

bool arg_u8(PyObject* o, const char* name, std::uint8_t& out) {
    if (to_u8(o, out)) return true;
    prefix_type_error(name);
    return false;
}

bool arg_flag(PyObject* o, const char* name, bool& out) {
    // An omitted flag argument defaults to true.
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

bool arg_value(const ValueType& type, PyObject* o, Num* fields, PidClass& pid) {
    if (value_from_py(type, o, fields, pid)) return true;
    prefix_type_error("value");
    return false;
}

bool arg_list(PyObject* o, const char* name) {
    if (PyList_Check(o)) return true;
    raise_not_an_instance(o, "list");
    prefix_type_error(name);
    return false;
}

std::size_t expected_items(PyObject* list, std::size_t keep) {
    // Only an exact list gives a size hint, capped at keep because later items are checked but not
    // stored.
    if (!PyList_CheckExact(list)) return 0;
    return std::min(static_cast<std::size_t>(PyList_GET_SIZE(list)), keep);
}

Py_ssize_t list_u8(PyObject* list, std::vector<std::uint8_t>& out, std::size_t keep) {
    out.reserve(expected_items(list, keep));
    // Every item must convert, even past keep, so a bad late item still fails the call.
    return for_each_item(list, [&](PyObject* item, std::size_t i) {
        std::uint8_t b;
        if (!to_u8(item, b)) return false;
        if (i < keep) out.push_back(b);
        return true;
    });
}

bool byte_sequence(PyObject* item, std::vector<std::uint8_t>& flat) {
    // bytes and bytearray are copied whole, with no per-item check.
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
    // A str is a sequence, but it is refused outright.
    if (PyUnicode_Check(item)) {
        PyErr_SetString(PyExc_TypeError, "a 'str' cannot be taken as a sequence of bytes");
        return false;
    }
    if (!PySequence_Check(item)) {
        raise_not_an_instance(item, "Sequence");
        return false;
    }
    const Py_ssize_t n = PySequence_Size(item);
    if (n < 0) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        // GetItem returns a new reference, released once the byte is read. On a failing element,
        // the bytes already appended stay in flat.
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

}  // namespace tarvik::servo::python
