// The Python side of every controller class: argument binding and conversion,
// the per-instance lock, result building and error mapping. A model is a
// register table (Register rows) in a ModelDef; its class and every method
// are generated from that table here.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dynamixel_protocol/handler.hpp"
#include "feetech_protocol/handler.hpp"
#include "serial/serial_link.hpp"
#include "servo/value.hpp"

namespace tarvik::servo {

// ---------------------------------------------------------------------------
// Register values as Python sees them.

struct ValueKind {
    const RawType* raw;
    // Builds the Python value from the decoded fields (new reference or null).
    PyObject* (*to_py)(const ValueKind& kind, const Num* fields);
    // Converts a Python value into fields; false with a Python exception set.
    bool (*from_py)(const ValueKind& kind, PyObject* value, Num* fields);
    const void* extra = nullptr;  // what a composite kind needs to know
};

PyObject* scalar_to_py(const ValueKind& kind, const Num* fields);
bool scalar_from_py(const ValueKind& kind, PyObject* value, Num* fields);

// One scalar to and from Python, with the module's conversion rules.
PyObject* scalar_to_object(Scalar s, Num v);
bool object_to_scalar(Scalar s, PyObject* o, Num& out);
// TypeError "'<type>' object is not an instance of '<expected>'".
void raise_not_an_instance(PyObject* o, const char* expected);

namespace raw_types {
inline constexpr Scalar kU8[] = {Scalar::U8};
inline constexpr Scalar kU16[] = {Scalar::U16};
inline constexpr Scalar kI16[] = {Scalar::I16};
inline constexpr Scalar kU32[] = {Scalar::U32};
inline constexpr Scalar kI32[] = {Scalar::I32};
inline constexpr Scalar kF32[] = {Scalar::F32};
inline constexpr Scalar kF64[] = {Scalar::F64};
inline constexpr Scalar kBool[] = {Scalar::Bool};
inline constexpr RawType u8{"u8", kU8};
inline constexpr RawType u16{"u16", kU16};
inline constexpr RawType i16{"i16", kI16};
inline constexpr RawType u32{"u32", kU32};
inline constexpr RawType i32{"i32", kI32};
inline constexpr RawType f32{"f32", kF32};
inline constexpr RawType f64{"f64", kF64};
inline constexpr RawType boolean{"bool", kBool};
}  // namespace raw_types

namespace kinds {
inline constexpr ValueKind u8{&raw_types::u8, scalar_to_py, scalar_from_py};
inline constexpr ValueKind u16{&raw_types::u16, scalar_to_py, scalar_from_py};
inline constexpr ValueKind i16{&raw_types::i16, scalar_to_py, scalar_from_py};
inline constexpr ValueKind u32{&raw_types::u32, scalar_to_py, scalar_from_py};
inline constexpr ValueKind i32{&raw_types::i32, scalar_to_py, scalar_from_py};
inline constexpr ValueKind f32{&raw_types::f32, scalar_to_py, scalar_from_py};
inline constexpr ValueKind f64{&raw_types::f64, scalar_to_py, scalar_from_py};
inline constexpr ValueKind boolean{&raw_types::boolean, scalar_to_py, scalar_from_py};
}  // namespace kinds

const ValueKind& scalar_kind(Scalar s);

// ---------------------------------------------------------------------------
// Register tables.

enum class Access : std::uint8_t { R, RW, W };

struct Register {
    const char* name;
    std::uint8_t addr;
    Access access;
    const ValueKind* kind;               // the raw value
    const Conversion* conversion = nullptr;  // null: a plain register

    constexpr bool readable() const { return access != Access::W; }
    constexpr bool writable() const { return access != Access::R; }
    constexpr std::size_t method_count() const {
        return (std::size_t{readable()} * 2 + std::size_t{writable()} * 2) *
               (conversion != nullptr ? 2 : 1);
    }
};

// A table made of another one with rows added after it, for models that
// extend a shared family table:
//   inline constexpr auto kRegisters = with_rows(kFamilyRegisters, kExtraRows);
template <std::size_t N, std::size_t M>
constexpr std::array<Register, N + M> with_rows(const Register (&base)[N],
                                                const Register (&extra)[M]) {
    std::array<Register, N + M> rows{};
    for (std::size_t i = 0; i < N; ++i) rows[i] = base[i];
    for (std::size_t i = 0; i < M; ++i) rows[N + i] = extra[i];
    return rows;
}

inline constexpr std::size_t kMaxRegisterWidth = 64;

enum class Bus : std::uint8_t { DynamixelV1, DynamixelV2, Feetech };

struct ModelDef {
    const char* class_name;
    Bus bus;
    std::span<const Register> registers;

    constexpr std::size_t method_count() const {
        std::size_t n = kFixedMethods;
        for (const Register& r : registers) n += r.method_count();
        return n;
    }
    static constexpr std::size_t kFixedMethods = 7;
};

// Checked when a model's class is instantiated.
constexpr bool valid_table(std::span<const Register> registers) {
    for (const Register& r : registers)
        if (r.kind->raw->width == 0 || r.kind->raw->width > kMaxRegisterWidth ||
            r.kind->raw->fields.size() > kMaxFields ||
            (r.conversion != nullptr && r.kind->raw->fields.size() != 1) ||
            (r.conversion != nullptr && r.writable() && r.conversion->to_raw == nullptr))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Methods.

enum class Op : std::uint8_t {
    Ping,
    Reboot,
    FactoryReset,
    ReadRawData,
    WriteRawData,
    SyncReadRawData,
    SyncWriteRawData,
    Read,
    Write,
    SyncRead,
    SyncWrite,
};

struct MethodEntry {
    Op op;
    bool raw_twin = false;              // the raw family of a converted register
    const Register* reg = nullptr;
    std::string name;
    std::string doc;
    std::string full_name;              // "Class.method()", for binding errors
};

struct ClassRecord {
    std::vector<MethodEntry> entries;
    std::vector<PyMethodDef> methods;   // null-terminated
    std::string doc;
    std::string full_name;              // "<module>.<Class>"
    std::string new_name;               // "Class.__new__()"
};

// Fills the method entries (in trampoline order) and the method table.
void build_class_record(const ModelDef& model, ClassRecord& record,
                        std::span<const PyCFunction> functions);

// The internal-failure exception class (derived directly from BaseException).
PyObject* internal_failure_type();
bool create_internal_failure_type();
void raise_internal_failure(const std::string& message);
// The same without building a C++ string, for paths that must not throw.
void raise_internal_failure(const char* message);

// ---------------------------------------------------------------------------
// C++ exceptions at the Python boundary.

// Runs `body`, the whole work of a C function that CPython calls, so that no
// C++ exception reaches the interpreter: std::bad_alloc becomes MemoryError,
// any other exception the internal failure. `failed` is what the function
// returns with a Python exception set. Whatever `body` holds must be owned
// by objects that release it on unwinding (Ref, MutexGuard).
void raise_cpp_exception();  // call only inside a catch block
template <class R, class F>
R guarded(R failed, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        raise_cpp_exception();
    }
    return failed;
}

// One owned reference, released when the scope is left by any path.
class Ref {
public:
    explicit Ref(PyObject* o = nullptr) : o_(o) {}
    ~Ref() { Py_XDECREF(o_); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    PyObject* get() const { return o_; }
    PyObject* release() { return std::exchange(o_, nullptr); }
    void reset(PyObject* o) { Py_XDECREF(std::exchange(o_, o)); }
    explicit operator bool() const { return o_ != nullptr; }

private:
    PyObject* o_;
};

// Holds a PyMutex for one scope.
class MutexGuard {
public:
    explicit MutexGuard(PyMutex& m) : m_(m) { PyMutex_Lock(&m_); }
    ~MutexGuard() { PyMutex_Unlock(&m_); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    PyMutex& m_;
};

// ---------------------------------------------------------------------------
// Instances.

template <class Handler>
struct Controller {
    Handler handler;
    serial::SerialLink port;
};

template <class Handler>
struct ControllerObject {
    PyObject_HEAD
    PyMutex lock;  // held for one whole bus transaction
    Controller<Handler> controller;
};

template <Bus B>
using HandlerFor = std::conditional_t<B == Bus::Feetech, feetech_protocol::FeetechProtocolHandler,
                                      dynamixel_protocol::DynamixelProtocolHandler>;

template <class Handler>
Handler make_handler(Bus bus) {
    if constexpr (std::is_same_v<Handler, feetech_protocol::FeetechProtocolHandler>) {
        return Handler{};
    } else {
        return Handler(bus == Bus::DynamixelV1 ? dynamixel_protocol::ProtocolVersion::V1
                                               : dynamixel_protocol::ProtocolVersion::V2);
    }
}

// Constructor arguments, bound and converted.
struct OpenArgs {
    std::string path;
    std::uint32_t baudrate;
    serial::Duration timeout;
};
bool parse_open_args(const ClassRecord& record, PyObject* args, PyObject* kwargs, OpenArgs& out);
// Opens the port; on failure sets IOError and returns false.
bool open_port(const OpenArgs& args, std::optional<serial::SerialLink>& port);

// One method call, from Python arguments to the Python result.
template <class Handler>
PyObject* invoke(PyObject* self, const MethodEntry& method, PyObject* const* args,
                 Py_ssize_t nargs, PyObject* kwnames);

extern template PyObject* invoke<dynamixel_protocol::DynamixelProtocolHandler>(
    PyObject*, const MethodEntry&, PyObject* const*, Py_ssize_t, PyObject*);
extern template PyObject* invoke<feetech_protocol::FeetechProtocolHandler>(
    PyObject*, const MethodEntry&, PyObject* const*, Py_ssize_t, PyObject*);

template <const ModelDef& M>
struct ControllerClass {
    static_assert(valid_table(M.registers), "register table holds an unsupported row");
    using Handler = HandlerFor<M.bus>;
    using Object = ControllerObject<Handler>;
    static constexpr std::size_t kMethods = M.method_count();

    static ClassRecord& record() {
        static ClassRecord r = [] {
            ClassRecord rec;
            build_class_record(M, rec, functions);
            return rec;
        }();
        return r;
    }

    template <std::size_t I>
    static PyObject* method(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                            PyObject* kwnames) {
        return invoke<Handler>(self, record().entries[I], args, nargs, kwnames);
    }

    template <std::size_t... I>
    static std::array<PyCFunction, kMethods> make_functions(std::index_sequence<I...>) {
        return {reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method<I>))...};
    }
    static inline const std::array<PyCFunction, kMethods> functions =
        make_functions(std::make_index_sequence<kMethods>{});

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        return guarded<PyObject*>(nullptr, [&]() -> PyObject* {
            // Everything that may throw happens before the object exists.
            OpenArgs open_args;
            if (!parse_open_args(record(), args, kwargs, open_args)) return nullptr;
            std::optional<serial::SerialLink> port;
            if (!open_port(open_args, port)) return nullptr;
            PyObject* self = type->tp_alloc(type, 0);
            if (self == nullptr) return nullptr;
            auto* obj = reinterpret_cast<Object*>(self);
            obj->lock = PyMutex{};
            static_assert(std::is_nothrow_move_constructible_v<serial::SerialLink>);
            new (&obj->controller) Controller<Handler>{make_handler<Handler>(M.bus), std::move(*port)};
            return self;
        });
    }

    static void tp_dealloc(PyObject* self) {
        auto* obj = reinterpret_cast<Object*>(self);
        PyTypeObject* type = Py_TYPE(self);
        obj->controller.~Controller<Handler>();
        type->tp_free(self);
        Py_DECREF(type);
    }

    // The class object, created on first use and kept for the process.
    static PyObject* type() {
        MutexGuard guard(creating);
        return type_object != nullptr ? Py_NewRef(type_object) : create();
    }

private:
    static inline PyObject* type_object = nullptr;
    static inline PyMutex creating{};

    static PyObject* create() {
        ClassRecord& rec = record();
        PyType_Slot slots[] = {
            {Py_tp_doc, const_cast<char*>(rec.doc.c_str())},
            {Py_tp_new, reinterpret_cast<void*>(&tp_new)},
            {Py_tp_dealloc, reinterpret_cast<void*>(&tp_dealloc)},
            {Py_tp_methods, rec.methods.data()},
            {0, nullptr},
        };
        PyType_Spec spec = {
            rec.full_name.c_str(),
            static_cast<int>(sizeof(Object)),
            0,
            // Not immutable: users may set attributes on the class (to mock a
            // method, say). Instances have no attributes and the class no
            // subclasses.
            Py_TPFLAGS_DEFAULT,
            slots,
        };
        PyObject* t = PyType_FromSpec(&spec);
        if (t != nullptr) type_object = Py_NewRef(t);
        return t;
    }
};

}  // namespace tarvik::servo
