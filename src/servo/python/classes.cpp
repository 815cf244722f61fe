/*
 * Creates, once per process, the Python class of each servo model listed in kModels, with its
 * construction, destruction and method entry points. A constructor call binds serial_port,
 * baudrate and timeout as a fast call would, converts each with its name in any TypeError, and
 * opens the serial port. Only then does it allocate the instance and construct the controller in
 * place. Each method slot is an entry point templated on its index, which hands the call to invoke
 * with the matching entry of the class record. The per-model state in g_classes is shared by
 * model_class, create and tp_new, and a record is filled before its type is made.
 */
#include "servo/python/classes.hpp"

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "servo/conversion/timeout.hpp"
#include "servo/models.hpp"
#include "servo/python/calls.hpp"

namespace tarvik::servo::python {
namespace {

// Sizes g_classes and the table of constructors, both indexed as kModels is.
constexpr std::size_t kModelCount = std::size(kModels);

// What the module keeps of one model's class.
struct ModelClass {
    ClassRecord record;
    // Null until model_class creates the type, then one reference kept for the process.
    PyObject* type = nullptr;
    // Held by model_class so two threads cannot create the same model's type twice.
    PyMutex creating{};
};

ModelClass g_classes[kModelCount];

// ---------------------------------------------------------------------------
// Construction.

constexpr const char* kNewParams[] = {"serial_port", "baudrate", "timeout"};

struct OpenArgs {
    std::string path;
    std::uint32_t baudrate;
    serial::Duration timeout;
};

bool parse_open_args(const ClassRecord& record, PyObject* args, PyObject* kwargs, OpenArgs& out) {
    // The tuple-and-dict call of a constructor, bound like a fast call.
    PyObject* const* positional = &PyTuple_GET_ITEM(args, 0);
    const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    std::vector<PyObject*> kw_values;
    Ref kwnames;
    // Keyword names go into a new tuple and their borrowed values into a parallel vector, in dict
    // order, so kw_values[k] pairs with the k-th name as bind expects.
    if (kwargs != nullptr && PyDict_GET_SIZE(kwargs) > 0) {
        kw_values.reserve(static_cast<std::size_t>(PyDict_GET_SIZE(kwargs)));
        kwnames.reset(PyTuple_New(PyDict_GET_SIZE(kwargs)));
        if (!kwnames) return false;
        Py_ssize_t pos = 0, k = 0;
        PyObject *key, *value;
        while (PyDict_Next(kwargs, &pos, &key, &value)) {
            // PyTuple_SET_ITEM steals a reference, so the key gets its own.
            PyTuple_SET_ITEM(kwnames.get(), k++, Py_NewRef(key));
            kw_values.push_back(value);
        }
    }
    PyObject* bound[3];
    // With required equal to 3, all three parameters must be given, so bind leaves no null in
    // bound.
    if (!bind(record.new_name, Signature{kNewParams, 3}, positional, nargs, kwnames.get(),
              kw_values.data(), bound))
        return false;

    // A non-str gets the usual not-an-instance TypeError, then the parameter's name is prefixed.
    if (!PyUnicode_Check(bound[0])) {
        raise_not_an_instance(bound[0], "str");
        prefix_type_error("serial_port");
        return false;
    }
    Py_ssize_t size;
    // The size is kept so that a path with embedded NUL characters is copied whole.
    const char* path = PyUnicode_AsUTF8AndSize(bound[0], &size);
    if (path == nullptr) return false;
    std::int64_t baud;
    if (!to_u32(bound[1], baud)) {
        prefix_type_error("baudrate");
        return false;
    }
    // -1.0 is also a valid result, so only a set error marks a failure.
    const double seconds = PyFloat_AsDouble(bound[2]);
    if (seconds == -1.0 && PyErr_Occurred()) {
        prefix_type_error("timeout");
        return false;
    }
    out.path.assign(path, static_cast<std::size_t>(size));
    out.baudrate = static_cast<std::uint32_t>(baud);
    // The seconds narrow to float before conversion; a refused timeout is raised through
    // raise_error.
    auto duration = conversion::timeout_to_duration(static_cast<float>(seconds));
    if (!duration.ok()) {
        raise_error(duration.error());
        return false;
    }
    out.timeout = *duration;
    return true;
}

// OSError(errno, text) is of the errno's own subclass (FileNotFoundError for
// ENOENT, PermissionError for EACCES, ...), but its text would change; the
// exception raised is of that class with the text alone and `errno` set.
void raise_os_error(int errnum, const char* text) {
    // Built only to learn which OSError subclass errnum selects; then dropped.
    Ref probe(PyObject_CallFunction(PyExc_OSError, "is", errnum, text));
    if (!probe) return;
    Ref message(PyUnicode_FromString(text));
    if (!message) return;
    // Built with one argument, the exception's errno would be None, hence set afterwards.
    Ref error(PyObject_CallOneArg(reinterpret_cast<PyObject*>(Py_TYPE(probe.get())),
                                  message.get()));
    if (!error) return;
    Ref number(PyLong_FromLong(errnum));
    if (!number || PyObject_SetAttrString(error.get(), "errno", number.get()) < 0) return;
    // If any earlier step failed, that step's error is left set instead.
    PyErr_SetRaisedException(error.release());
}

// Opens the port, whose waits a pending SIGINT ends; on failure raises the
// OSError of the failure and returns false.
bool open_port(const OpenArgs& args, std::optional<serial::SerialLink>& port) {
    auto link = serial::SerialLink::open(args.path, args.baudrate, args.timeout);
    if (!link.ok()) {
        const std::string text = link.error().text();
        const auto* serial = std::get_if<SerialError>(&link.error().value());
        if (serial != nullptr && serial->kind == SerialError::Kind::Os) {
            raise_os_error(serial->errnum, text.c_str());
        } else {
            // PyExc_IOError is OSError itself; the error's text is kept unchanged.
            PyErr_SetString(PyExc_IOError, text.c_str());
        }
        return false;
    }
    // From here, a SIGINT that Python has caught but not yet handled ends the port's waits.
    link->set_interrupt_check(&sigint_pending);
    port.emplace(std::move(link).value());
    return true;
}

// ---------------------------------------------------------------------------
// What differs with the protocol handler: the instance's layout, its
// construction and destruction, and the methods' entry points. The i-th
// entry point calls the i-th method of the instance's class.

template <class Handler>
struct ControllerType {
    using Object = ControllerObject<Handler>;

    template <std::size_t I>
    static PyObject* method(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                            PyObject* kwnames) {
        Object& obj = *reinterpret_cast<Object*>(self);
        // obj.record is set at construction, so entries[I] belongs to this instance's class.
        return invoke(obj, obj.record->entries[I], args, nargs, kwnames);
    }

    template <std::size_t... I>
    static std::array<PyCFunction, kMaxMethods> make_methods(std::index_sequence<I...>) {
        // Each entry point is cast through a plain function pointer to the PyCFunction type that
        // method tables hold.
        return {reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method<I>))...};
    }
    // kMaxMethods entry points per handler, shared by every model class that uses that handler.
    static inline const std::array<PyCFunction, kMaxMethods> methods =
        make_methods(std::make_index_sequence<kMaxMethods>{});

    // Feetech handlers take no protocol version; Dynamixel handlers get V1 only for
    // Bus::DynamixelV1, and V2 otherwise.
    static Handler make_handler(Bus bus) {
        if constexpr (std::is_same_v<Handler, feetech_protocol::FeetechProtocolHandler>) {
            return Handler{};
        } else {
            return Handler(bus == Bus::DynamixelV1 ? dynamixel_protocol::ProtocolVersion::V1
                                                   : dynamixel_protocol::ProtocolVersion::V2);
        }
    }

    // Everything that may throw happens before the object exists.
    static PyObject* construct(PyTypeObject* type, ClassRecord& record, Bus bus, PyObject* args,
                               PyObject* kwargs) {
        OpenArgs open_args;
        if (!parse_open_args(record, args, kwargs, open_args)) return nullptr;
        std::optional<serial::SerialLink> port;
        if (!open_port(open_args, port)) return nullptr;
        // If allocation fails, the opened link is destroyed with port when construct returns.
        PyObject* self = type->tp_alloc(type, 0);
        if (self == nullptr) return nullptr;
        auto* obj = reinterpret_cast<Object*>(self);
        // tp_alloc gives raw memory, so the lock is reset here and the controller is
        // placement-constructed; the asserted nothrow move means no half-built object can be left.
        obj->lock = PyMutex{};
        obj->record = &record;
        static_assert(std::is_nothrow_move_constructible_v<serial::SerialLink>);
        new (&obj->controller) Controller<Handler>{make_handler(bus), std::move(*port)};
        return self;
    }

    static void dealloc(PyObject* self) {
        auto* obj = reinterpret_cast<Object*>(self);
        PyTypeObject* type = Py_TYPE(self);
        // The placement-constructed controller is destroyed explicitly before the memory is freed;
        // the type's reference is dropped last.
        obj->controller.~Controller<Handler>();
        type->tp_free(self);
        Py_DECREF(type);
    }
};

// Runs `f` given the ControllerType of the model's handler.
template <class F>
decltype(auto) with_controller_type(Bus bus, F&& f) {
    // Any bus other than Feetech uses the Dynamixel handler.
    if (bus == Bus::Feetech) return f(ControllerType<feetech_protocol::FeetechProtocolHandler>{});
    return f(ControllerType<dynamixel_protocol::DynamixelProtocolHandler>{});
}

template <std::size_t K>
PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    return guarded<PyObject*>(nullptr, [&] {
        // K is fixed for each tp_new, so the constructor finds its model and record without
        // reading the type.
        const Bus bus = kModels[K]->bus;
        return with_controller_type(bus, [&]<class T>(T) {
            return T::construct(type, g_classes[K].record, bus, args, kwargs);
        });
    });
}

// One tp_new per model; index K matches kModels and g_classes.
constexpr auto kNewFunctions = []<std::size_t... K>(std::index_sequence<K...>) {
    return std::array<newfunc, kModelCount>{&tp_new<K>...};
}(std::make_index_sequence<kModelCount>{});

PyObject* create(std::size_t k) {
    const ModelDef& model = *kModels[k];
    ClassRecord& rec = g_classes[k].record;
    return with_controller_type(model.bus, [&]<class T>(T) {
        // A record already built is reused, for example after an earlier PyType_FromSpec failed.
        if (rec.entries.empty()) build_class_record(model, rec, T::methods);
        // The slots point into rec's strings and method table, which stay in g_classes for the
        // process.
        PyType_Slot slots[] = {
            {Py_tp_doc, const_cast<char*>(rec.doc.c_str())},
            {Py_tp_new, reinterpret_cast<void*>(kNewFunctions[k])},
            {Py_tp_dealloc, reinterpret_cast<void*>(&T::dealloc)},
            {Py_tp_methods, rec.methods.data()},
            {0, nullptr},
        };
        PyType_Spec spec = {
            rec.full_name.c_str(),
            static_cast<int>(sizeof(typename T::Object)),
            0,
            // Not immutable: users may set attributes on the class (to mock a
            // method, say). Instances have no attributes and the class no
            // subclasses.
            Py_TPFLAGS_DEFAULT,
            slots,
        };
        return PyType_FromSpec(&spec);
    });
}

}  // namespace

PyObject* model_class(std::size_t k) {
    ModelClass& cls = g_classes[k];
    // The check and the creation run under the lock, so every caller gets the same type object.
    MutexGuard guard(cls.creating);
    if (cls.type == nullptr) {
        PyObject* type = create(k);
        if (type == nullptr) return nullptr;
        cls.type = type;  // kept for the process
    }
    return Py_NewRef(cls.type);
}

}  // namespace tarvik::servo::python
