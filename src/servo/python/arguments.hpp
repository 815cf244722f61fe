// Arguments of the methods and constructors: binding positional and keyword
// arguments to parameters, converting whole arguments (with the argument's
// name in a TypeError), and walking list arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "servo/python/values.hpp"

namespace tarvik::servo::python {

// The parameters of a method; those from `required` on default to True.
struct Signature {
    std::span<const char* const> params;
    std::size_t required;
};

// Binds a call's arguments to the parameters; `out` gets a borrowed reference
// per parameter (null where an optional one is absent). `kwvalues[k]` is the
// value of the k-th name of `kwnames`. `full_name` ("Class.method()") opens
// every binding error.
bool bind(const std::string& full_name, const Signature& sig, PyObject* const* args,
          Py_ssize_t nargs, PyObject* kwnames, PyObject* const* kwvalues, PyObject** out);

// Prefixes "argument '<name>': " to the message of a TypeError raised while
// converting a whole argument; the original error becomes the new one's
// cause. Only an exception of exactly that type is rewritten.
void prefix_type_error(const char* name);

// Whole arguments, converted, with their names in a TypeError.
bool arg_u8(PyObject* o, const char* name, std::uint8_t& out);
bool arg_flag(PyObject* o, const char* name, bool& out);  // absent: true
bool arg_value(const ValueType& type, PyObject* o, Num* fields, PidClass& pid);
bool arg_list(PyObject* o, const char* name);             // a list, or TypeError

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
        if (!item) return PyErr_Occurred() ? -1 : n;
        if (!convert(item.get(), static_cast<std::size_t>(n))) return -1;
    }
}

// Room for what a list argument will give: its length for an exact list
// (a subclass may iterate to any number), never more than `keep`.
std::size_t expected_items(PyObject* list, std::size_t keep);

inline constexpr std::size_t kKeepAll = SIZE_MAX;

// The elements of a list of bytes (ids, data), every one converted and the
// first `keep` of them stored. Elements past what any packet can carry are
// checked all the same, so a request refused as too long reports the same
// element errors as any other, but nothing is stored for them.
Py_ssize_t list_u8(PyObject* list, std::vector<std::uint8_t>& out, std::size_t keep = kKeepAll);

// One device's bytes of sync_write_raw_data (bytes, bytearray or a sequence
// of integers), appended to `flat`.
bool byte_sequence(PyObject* item, std::vector<std::uint8_t>& flat);

}  // namespace tarvik::servo::python
