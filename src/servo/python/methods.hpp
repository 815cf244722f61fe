// The methods of a controller class. Each method family (ping, read_<reg>,
// sync_write_raw_data, ...) is described once: its operation, its name or
// name prefix, its signature and, for register families, the verb of its
// docstring and the registers that have it. A class's method entries are
// made from these descriptions and the model's table.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "servo/python/arguments.hpp"
#include "servo/python/values.hpp"
#include "servo/table/model.hpp"

namespace tarvik::servo::python {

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

struct MethodFamily {
    Op op;
    // A fixed method's name; for a register family, what its methods' names
    // start with ("read_": read_<reg>, read_raw_<reg> for a raw twin).
    const char* name;
    Signature signature;
    // Register families only:
    const char* verb = nullptr;  // the operation as the docstring says it
    bool reads = false;          // had by readable registers (else by writable ones)
    bool described = false;      // a plain register's method has the docstring's
                                 // description line too (a converted one always has it)
};

struct MethodEntry {
    const MethodFamily* family;
    bool raw_twin = false;              // the raw family of a converted register
    const Register* reg = nullptr;      // null for a fixed method
    std::string name;
    std::string doc;
    std::string full_name;              // "Class.method()", for binding errors
};

// What the boundary keeps of one model's class for the process.
struct ClassRecord {
    std::vector<MethodEntry> entries;   // in method index order
    std::vector<PyMethodDef> methods;   // null-terminated
    std::string doc;
    std::string full_name;              // "<module>.<Class>"
    std::string new_name;               // "Class.__new__()"
    PidClass pid;                       // the model's own Pid class
};

// Fills the entries of the model's methods and the method table, the i-th
// method calling functions[i]. The methods come in this order: the fixed
// ones, then for each register its families, its raw twin's after them.
void build_class_record(const ModelDef& model, ClassRecord& record,
                        std::span<const PyCFunction> functions);

}  // namespace tarvik::servo::python
