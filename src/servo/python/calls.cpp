#include "servo/python/calls.hpp"

#include <array>
#include <csignal>
#include <vector>

namespace tarvik::servo::python {

namespace {

// Runs Python's SIGINT handler once, as the interpreter runs a handler of a
// signal that arrived: with the signal number and the current frame. The
// port's check took the signal's pending flag, and its one delivery has
// already written its byte to the wakeup fd, so the signal is not raised
// again (that would report one Ctrl-C twice). False with an exception set
// when the handler raised.
bool run_sigint_handler() {
    Ref signal_module(PyImport_ImportModule("_signal"));
    if (!signal_module) return false;
    Ref handler(PyObject_CallMethod(signal_module.get(), "getsignal", "i", SIGINT));
    if (!handler) return false;
    // SIG_IGN, SIG_DFL or a handler set outside Python: nothing runs here.
    if (!PyCallable_Check(handler.get())) return true;
    PyObject* frame = reinterpret_cast<PyObject*>(PyEval_GetFrame());
    Ref outcome(PyObject_CallFunction(handler.get(), "iO", SIGINT,
                                      frame != nullptr ? frame : Py_None));
    return static_cast<bool>(outcome);
}

}  // namespace

PyObject* raise_error(const OperationError& error) {
    if (error.is_interrupted() && !run_sigint_handler()) return nullptr;
    const std::string text = error.text();
    if (error.is_internal_failure()) {
        raise_internal_failure(text);
    } else {
        PyErr_SetString(PyExc_RuntimeError, text.c_str());
    }
    return nullptr;
}

bool sigint_pending() { return PyOS_InterruptOccurred() != 0; }

namespace {

PyObject* none() { Py_RETURN_NONE; }

template <class Handler>
struct Call {
    ControllerObject<Handler>& self;
    // Runs `f` given the operations of the handler's framing, for their sizes.
    template <class F>
    decltype(auto) ops(F&& f) const {
        return self.controller.handler.dispatch(std::forward<F>(f));
    }
    PidClass& pid() const { return self.record->pid; }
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
    return Ops::sync_read_params(ids);
};
constexpr auto write_size = []<class Ops>(Ops, std::size_t data) { return Ops::write_params(data); };

// Converts a list that the request carries byte for byte (the ids of a group
// read, the data of a write); `size(ops, n)` is the request's parameter
// bytes with n of them.
template <class Handler, class Size>
bool carried_list(Call<Handler> c, PyObject* list, std::vector<std::uint8_t>& out, Size size) {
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
    if (refusal.ok()) {
        raise_internal_failure("A group write too long to send was not refused");
        return nullptr;
    }
    return raise_error(refusal.error());
}

// ---------------------------------------------------------------------------
// Register values.

// The type of the values a register method exchanges with Python.
ValueType user_type(const MethodEntry& m) {
    if (m.reg->conversion != nullptr && !m.raw_twin) return m.reg->conversion->user;
    return m.reg->type;
}

InternalFailure wrong_length(std::size_t got, std::size_t width) {
    return {"Answer of " + std::to_string(got) + " parameter bytes to a read of a " +
            std::to_string(width) + "-byte register"};
}

// Raw register value of a decoded answer, converted when the method is.
Status decode_answer(const MethodEntry& m, ByteSpan params, Num* out) {
    const RawType& raw = *m.reg->type.raw;
    if (params.size() != raw.width) return wrong_length(params.size(), raw.width);
    decode(raw, params.data(), out);
    if (m.reg->conversion != nullptr && !m.raw_twin) out[0] = m.reg->conversion->from_raw(out[0]);
    return {};
}

// The register bytes of one value given by the user.
Status encode_value(const MethodEntry& m, const Num* user, std::uint8_t* out) {
    const RawType& raw = *m.reg->type.raw;
    if (m.reg->conversion != nullptr && !m.raw_twin) {
        auto converted = m.reg->to_raw(user[0]);
        if (!converted.ok()) return std::move(converted).error();
        encode(raw, &converted.value(), out);
    } else {
        encode(raw, user, out);
    }
    return {};
}

PyObject* one_item_list(PyObject* item) {
    if (item == nullptr) return nullptr;
    PyObject* list = PyList_New(1);
    if (list == nullptr) {
        Py_DECREF(item);
        return nullptr;
    }
    PyList_SET_ITEM(list, 0, item);
    return list;
}

PyObject* values_list(const ValueType& type, const std::vector<Num>& values, std::size_t count,
                      PidClass& pid) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(count));
    if (list == nullptr) return nullptr;
    const std::size_t stride = type.raw->fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* item = value_to_py(type, values.data() + i * stride, pid);
        if (item == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
    }
    return list;
}

// ---------------------------------------------------------------------------
// The methods of a register: read_, write_, sync_read_, sync_write_.

template <class Handler>
PyObject* call_register(Call<Handler> c, const MethodEntry& m, PyObject** a) {
    const Register& reg = *m.reg;
    const ValueType type = user_type(m);
    const std::size_t width = reg.type.raw->width;
    const auto length = static_cast<std::uint8_t>(width);
    const std::size_t nfields = type.raw->fields.size();
    switch (m.family->op) {
        case Op::Read: {
            std::uint8_t id;
            if (!arg_u8(a[0], "id", id)) return nullptr;
            std::array<Num, kMaxFields> value;
            return transact(
                c.self,
                [&](Handler& h, Link& port) -> Status {
                    auto answer = h.read(port, id, reg.addr, length);
                    if (!answer.ok()) return std::move(answer).error();
                    return decode_answer(m, answer->params(), value.data());
                },
                [&] { return one_item_list(value_to_py(type, value.data(), c.pid())); });
        }
        case Op::Write: {
            std::uint8_t id;
            std::array<Num, kMaxFields> value;
            if (!arg_u8(a[0], "id", id) || !arg_value(type, a[1], value.data(), c.pid()))
                return nullptr;
            return transact(
                c.self,
                [&](Handler& h, Link& port) -> Status {
                    std::array<std::uint8_t, kMaxRegisterWidth> bytes;
                    TARVIK_TRY(encode_value(m, value.data(), bytes.data()));
                    return h.write(port, id, reg.addr, ByteSpan(bytes.data(), width));
                },
                none);
        }
        case Op::SyncRead: {
            if (!arg_list(a[0], "ids")) return nullptr;
            std::vector<std::uint8_t> ids;
            if (!carried_list(c, a[0], ids, sync_read_size)) return nullptr;
            std::vector<Num> values(ids.size() * nfields);
            return transact(
                c.self,
                [&](Handler& h, Link& port) -> Status {
                    auto answers = h.sync_read(port, ids, reg.addr, length);
                    if (!answers.ok()) return std::move(answers).error();
                    for (std::size_t i = 0; i < ids.size(); ++i)
                        TARVIK_TRY(decode_answer(m, (*answers)[i].params(), &values[i * nfields]));
                    return {};
                },
                [&] { return values_list(type, values, ids.size(), c.pid()); });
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
            const Py_ssize_t given = for_each_item(a[1], [&](PyObject* item, std::size_t i) {
                if (i >= keep) return value_from_py(type, item, checked_only.data(), c.pid());
                const std::size_t at = values.size();
                values.resize(at + nfields);
                return value_from_py(type, item, &values[at], c.pid());
            });
            if (given < 0) return nullptr;
            if (static_cast<std::size_t>(given) > keep)
                return refuse_group_write(c, static_cast<std::size_t>(id_count),
                                          static_cast<std::size_t>(given), width, true);
            const std::size_t count = values.size() / nfields;
            return transact(
                c.self,
                [&](Handler& h, Link& port) -> Status {
                    std::vector<std::uint8_t> flat(count * width);
                    std::vector<ByteSpan> items(count);
                    for (std::size_t i = 0; i < count; ++i) {
                        TARVIK_TRY(encode_value(m, &values[i * nfields], &flat[i * width]));
                        items[i] = ByteSpan(&flat[i * width], width);
                    }
                    return h.sync_write(port, ids, reg.addr, items);
                },
                none);
        }
        default: break;
    }
    PyErr_SetString(PyExc_SystemError, "unknown register method");
    return nullptr;
}

// ---------------------------------------------------------------------------
// The fixed methods.

template <class Handler>
PyObject* call_fixed(Call<Handler> c, const MethodEntry& m, PyObject** a) {
    switch (m.family->op) {
        case Op::Ping:
        case Op::Reboot: {
            std::uint8_t id;
            if (!arg_u8(a[0], "id", id)) return nullptr;
            const bool ping = m.family->op == Op::Ping;
            return transact(
                c.self,
                [&](Handler& h, Link& port) { return ping ? h.ping(port, id) : h.reboot(port, id); },
                [](bool answered) { return PyBool_FromLong(answered); });
        }
        case Op::FactoryReset: {
            std::uint8_t id;
            bool keep_id, keep_id_and_baudrate;
            if (!arg_u8(a[0], "id", id) || !arg_flag(a[1], "conserve_id_only", keep_id) ||
                !arg_flag(a[2], "conserve_id_and_baudrate", keep_id_and_baudrate))
                return nullptr;
            return transact(
                c.self,
                [&](Handler& h, Link& port) {
                    return h.factory_reset(port, id, keep_id, keep_id_and_baudrate);
                },
                none);
        }
        case Op::ReadRawData: {
            std::uint8_t id, addr, length;
            if (!arg_u8(a[0], "id", id) || !arg_u8(a[1], "addr", addr) ||
                !arg_u8(a[2], "length", length))
                return nullptr;
            return transact(
                c.self, [&](Handler& h, Link& port) { return h.read(port, id, addr, length); },
                [](const bus::StatusPacket& answer) -> PyObject* {
                    const ByteSpan params = answer.params();
                    PyObject* list = PyList_New(static_cast<Py_ssize_t>(params.size()));
                    if (list == nullptr) return nullptr;
                    for (std::size_t i = 0; i < params.size(); ++i)
                        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), PyLong_FromLong(params[i]));
                    return list;
                });
        }
        case Op::WriteRawData: {
            std::uint8_t id, addr;
            std::vector<std::uint8_t> data;
            if (!arg_u8(a[0], "id", id) || !arg_u8(a[1], "addr", addr) ||
                !arg_list(a[2], "data") || !carried_list(c, a[2], data, write_size))
                return nullptr;
            return transact(
                c.self, [&](Handler& h, Link& port) { return h.write(port, id, addr, data); },
                none);
        }
        case Op::SyncReadRawData: {
            std::uint8_t addr, length;
            std::vector<std::uint8_t> ids;
            if (!arg_list(a[0], "ids") || !arg_u8(a[1], "addr", addr) ||
                !arg_u8(a[2], "length", length) || !carried_list(c, a[0], ids, sync_read_size))
                return nullptr;
            return transact(
                c.self,
                [&](Handler& h, Link& port) { return h.sync_read(port, ids, addr, length); },
                [](const std::vector<bus::StatusPacket>& answers) -> PyObject* {
                    PyObject* list = PyList_New(static_cast<Py_ssize_t>(answers.size()));
                    if (list == nullptr) return nullptr;
                    for (std::size_t i = 0; i < answers.size(); ++i) {
                        const ByteSpan p = answers[i].params();
                        PyObject* b = PyBytes_FromStringAndSize(
                            reinterpret_cast<const char*>(p.data()),
                            static_cast<Py_ssize_t>(p.size()));
                        if (b == nullptr) {
                            Py_DECREF(list);
                            return nullptr;
                        }
                        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), b);
                    }
                    return list;
                });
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
            std::vector<ByteSpan> items(ends.size());
            for (std::size_t i = 0, start = 0; i < ends.size(); start = ends[i], ++i)
                items[i] = ByteSpan(flat.data() + start, ends[i] - start);
            return transact(
                c.self, [&](Handler& h, Link& port) { return h.sync_write(port, ids, addr, items); },
                none);
        }
        default: break;
    }
    PyErr_SetString(PyExc_SystemError, "unknown method");
    return nullptr;
}

}  // namespace

template <class Handler>
PyObject* invoke(ControllerObject<Handler>& self, const MethodEntry& method,
                 PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guarded<PyObject*>(nullptr, [&]() -> PyObject* {
        PyObject* bound[3];
        if (!bind(method.full_name, method.family->signature, args, nargs, kwnames, args + nargs,
                  bound))
            return nullptr;
        const Call<Handler> call{self};
        return method.reg != nullptr ? call_register(call, method, bound)
                                     : call_fixed(call, method, bound);
    });
}

template PyObject* invoke(DynamixelObject&, const MethodEntry&, PyObject* const*, Py_ssize_t,
                          PyObject*);
template PyObject* invoke(FeetechObject&, const MethodEntry&, PyObject* const*, Py_ssize_t,
                          PyObject*);

}  // namespace tarvik::servo::python
