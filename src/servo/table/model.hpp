// A model: the name of its class, the bus its devices speak and its register
// table, checked as it is defined. A table that breaks a rule fails to
// compile, with a message that says which rule (and, for names, which name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "servo/table/register.hpp"

namespace tarvik::servo {

enum class Bus : std::uint8_t { DynamixelV1, DynamixelV2, Feetech };

// The last address a request on the bus can name: addresses take one byte
// under Dynamixel 1.0 and Feetech framing, two under 2.0.
constexpr std::size_t last_address(Bus bus) { return bus == Bus::DynamixelV2 ? 0xFFFF : 0xFF; }

// The most methods one class may have (the boundary keeps an entry point per
// method index); raise it for a model that needs more.
inline constexpr std::size_t kMaxMethods = 512;

class ModelDef;
template <const auto& Registers>
consteval ModelDef define_model(const char* class_name, Bus bus);

class ModelDef {
public:
    const char* class_name;
    Bus bus;
    std::span<const Register> registers;

    // ping, reboot, factory_reset and the four *_raw_data methods.
    static constexpr std::size_t kFixedMethods = 7;

    constexpr std::size_t method_count() const {
        std::size_t n = kFixedMethods;
        for (const Register& r : registers) n += r.method_count();
        return n;
    }

private:
    constexpr ModelDef(const char* name, Bus b, std::span<const Register> rows)
        : class_name(name), bus(b), registers(rows) {}

    template <const auto& Registers>
    friend consteval ModelDef define_model(const char* class_name, Bus bus);
};

namespace table_check {

// Called where a table breaks the rule its name states: never defined, so
// the compiler reports the call.
void register_value_is_empty_or_wider_than_kMaxRegisterWidth();
void register_value_has_more_fields_than_kMaxFields();
void gain_set_has_more_fields_than_kMaxPidFields();
void conversion_attached_to_a_value_of_several_fields();
void conversion_attached_to_a_register_of_another_type();
void writable_register_with_a_read_only_conversion();
void register_bytes_past_the_last_address_of_its_bus();
void model_has_more_methods_than_kMaxMethods();

// A register name as a template argument, so that the message names it.
struct Name {
    char text[64]{};
    consteval Name(const char* name) {  // NOLINT: implicit by design
        for (std::size_t i = 0; i + 1 < sizeof text && name[i] != '\0'; ++i) text[i] = name[i];
    }
};
template <Name N>
consteval void register_name_appears_twice() {
    static_assert(N.text[0] == '\0', "a register name appears twice in one table");
}
template <Name N>
consteval void register_name_is_a_raw_method_of_another() {
    static_assert(N.text[0] == '\0',
                  "a register name is \"raw_\" followed by the name of a converted register "
                  "(whose raw twin has that name), or \"raw_data\"");
}
template <Name N>
consteval void converted_register_named_data() {
    static_assert(N.text[0] == '\0',
                  "a converted register is named \"data\": its raw twin's methods would be "
                  "the fixed read_raw_data, write_raw_data, sync_read_raw_data and "
                  "sync_write_raw_data");
}

consteval void check_value(const Register& r, Bus bus) {
    const RawType& raw = *r.type.raw;
    if (raw.width == 0 || raw.width > kMaxRegisterWidth)
        register_value_is_empty_or_wider_than_kMaxRegisterWidth();
    if (raw.fields.size() > kMaxFields) register_value_has_more_fields_than_kMaxFields();
    if (r.type.shape->kind == Shape::Kind::Pid && r.type.shape->pid_fields > kMaxPidFields)
        gain_set_has_more_fields_than_kMaxPidFields();
    if (r.conversion != nullptr && raw.fields.size() != 1)
        conversion_attached_to_a_value_of_several_fields();
    else if (r.conversion != nullptr && r.conversion->raw != raw.fields[0])
        conversion_attached_to_a_register_of_another_type();
    if (r.conversion != nullptr && r.writable() && r.conversion->to_raw == nullptr)
        writable_register_with_a_read_only_conversion();
    if (r.addr + raw.width > last_address(bus) + 1)
        register_bytes_past_the_last_address_of_its_bus();
}

consteval bool named_earlier(std::span<const Register> rows, std::size_t i) {
    for (std::size_t j = 0; j < i; ++j)
        if (std::string_view(rows[i].name) == rows[j].name) return true;
    return false;
}

// Every register method's name is a family's prefix (read_, write_,
// sync_read_, sync_write_) and a stem: a register's name, its raw twin's
// ("raw_" and the name), or the fixed raw methods' ("raw_data"); the other
// fixed methods (ping, reboot, factory_reset) have no prefix. So the names
// are unique when the stems are: no stem may be another's.
consteval bool names_a_raw_method(std::span<const Register> rows, std::size_t i) {
    const std::string_view name = rows[i].name;
    if (name == "raw_data") return true;
    if (!name.starts_with("raw_")) return false;
    for (const Register& r : rows)
        if (r.conversion != nullptr && name.substr(4) == r.name) return true;
    return false;
}

template <const auto& Rows, std::size_t I>
consteval void check_name() {
    if constexpr (named_earlier(Rows, I)) register_name_appears_twice<Rows[I].name>();
    if constexpr (names_a_raw_method(Rows, I)) register_name_is_a_raw_method_of_another<Rows[I].name>();
    if constexpr (Rows[I].conversion != nullptr && std::string_view(Rows[I].name) == "data")
        converted_register_named_data<Rows[I].name>();
}

}  // namespace table_check

// The one way to make a model: its table is checked row by row, then as a
// whole.
//   constexpr ModelDef models::ax = define_model<kRegisters>("AxPyController", Bus::DynamixelV1);
template <const auto& Registers>
consteval ModelDef define_model(const char* class_name, Bus bus) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (table_check::check_name<Registers, I>(), ...);
    }(std::make_index_sequence<std::size(Registers)>{});
    for (const Register& r : Registers) table_check::check_value(r, bus);
    const ModelDef model(class_name, bus, Registers);
    if (model.method_count() > kMaxMethods) table_check::model_has_more_methods_than_kMaxMethods();
    return model;
}

}  // namespace tarvik::servo
