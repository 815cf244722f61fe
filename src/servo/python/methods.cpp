/*
 * Builds one model's method entries and CPython method table from the family descriptions. Each
 * entry gets a docstring that starts with a text signature. Entries are appended in a fixed order,
 * and the table is then pointed at the entries' strings and bound index by index to `functions`.
 */
#include "servo/python/methods.hpp"

namespace tarvik::servo::python {
namespace {

constexpr const char* kId[] = {"id"};
constexpr const char* kIds[] = {"ids"};
constexpr const char* kIdValue[] = {"id", "value"};
constexpr const char* kIdsValues[] = {"ids", "values"};
constexpr const char* kFactoryReset[] = {"id", "conserve_id_only", "conserve_id_and_baudrate"};
constexpr const char* kReadData[] = {"id", "addr", "length"};
constexpr const char* kWriteData[] = {"id", "addr", "data"};
constexpr const char* kSyncReadData[] = {"ids", "addr", "length"};
constexpr const char* kSyncWriteData[] = {"ids", "addr", "data"};

// Every method family, once.
constexpr MethodFamily kFixedFamilies[] = {
    {Op::Ping, "ping", {kId, 1}},
    {Op::Reboot, "reboot", {kId, 1}},
    {Op::FactoryReset, "factory_reset", {kFactoryReset, 1}},
    {Op::ReadRawData, "read_raw_data", {kReadData, 3}},
    {Op::WriteRawData, "write_raw_data", {kWriteData, 3}},
    {Op::SyncReadRawData, "sync_read_raw_data", {kSyncReadData, 3}},
    {Op::SyncWriteRawData, "sync_write_raw_data", {kSyncWriteData, 3}},
};
// Adding a fixed family without raising ModelDef::kFixedMethods fails to compile here.
static_assert(std::size(kFixedFamilies) == ModelDef::kFixedMethods);

constexpr MethodFamily kRegisterFamilies[] = {
    {Op::Read, "read_", {kId, 1}, "Read", true, false},
    {Op::Write, "write_", {kIdValue, 2}, "Write", false, true},
    {Op::SyncRead, "sync_read_", {kIds, 1}, "Sync read", true, false},
    {Op::SyncWrite, "sync_write_", {kIdsValues, 2}, "Sync write", false, true},
};

// "name($self, a, b=True)\n--\n\n": the signature line CPython reads.
std::string text_signature(const std::string& name, const Signature& sig) {
    std::string s = name + "($self";
    for (std::size_t i = 0; i < sig.params.size(); ++i) {
        s += ", ";
        s += sig.params[i];
        // Parameters from index `required` on are shown as defaulting to True. For example, params
        // id, a, b with required 1 give "f($self, id, a=True, b=True)". The closing "--" line and
        // blank line are what CPython takes as the end of a text signature.
        if (i >= sig.required) s += "=True";
    }
    return s + ")\n--\n\n";
}

std::string register_doc(const MethodEntry& m) {
    std::string doc = text_signature(m.name, m.family->signature);
    // A register with no conversion gets only the signature line from the read and sync-read
    // families, which are not described. Every other case adds the description line.
    if (m.reg->conversion == nullptr && !m.family->described) return doc;
    doc += m.family->verb;
    doc += m.raw_twin ? " raw register" : " register";
    // The $name and $addr placeholders are written into the text as they stand.
    doc += " *$name* (addr: $addr, type: ";
    doc += m.reg->type.raw->doc_name;
    doc += ")";
    return doc;
}

}  // namespace

void build_class_record(const ModelDef& model, ClassRecord& record,
                        std::span<const PyCFunction> functions) {
    const std::string cls = model.class_name;
    record.doc = cls + "(serial_port, baudrate, timeout)\n--\n\n";
    record.full_name = "tarvik." + cls;
    record.new_name = cls + ".__new__()";
    auto add = [&](const MethodFamily& family, bool raw, const Register* reg, std::string name) {
        MethodEntry m{&family, raw, reg, std::move(name), {}, {}};
        m.full_name = cls + "." + m.name + "()";
        m.doc = reg != nullptr ? register_doc(m) : text_signature(m.name, family.signature);
        record.entries.push_back(std::move(m));
    };
    for (const MethodFamily& family : kFixedFamilies) add(family, false, nullptr, family.name);
    for (const Register& reg : model.registers) {
        // Twin 0 makes the plain methods, and only a converted register gets twin 1, the raw_
        // ones. So a converted read-write register gets eight methods, its raw ones after its
        // plain ones.
        for (int twin = 0; twin < (reg.conversion != nullptr ? 2 : 1); ++twin) {
            const bool raw = twin == 1;
            for (const MethodFamily& family : kRegisterFamilies) {
                if (family.reads ? !reg.readable() : !reg.writable()) continue;
                add(family, raw, &reg, family.name + std::string(raw ? "raw_" : "") + reg.name);
            }
        }
    }
    record.methods.clear();
    // The table is built only after every entry is in place. Its name and doc pointers point into
    // the entries' strings, which a later push_back could move, and entry i is bound to
    // functions[i], so `functions` needs at least as many elements as there are entries.
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const MethodEntry& m = record.entries[i];
        record.methods.push_back(
            {m.name.c_str(), functions[i], METH_FASTCALL | METH_KEYWORDS, m.doc.c_str()});
    }
    // CPython stops reading the method table at this all-null entry.
    record.methods.push_back({nullptr, nullptr, 0, nullptr});
}

}  // namespace tarvik::servo::python
