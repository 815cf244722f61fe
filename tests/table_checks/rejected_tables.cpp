// Register tables that must not compile, one per REJECTED_CASE, and with
// REJECTED_CASE 0 tables that must: the build checks each (CMakeLists.txt)
// for the compiler's message.
#include <array>
#include <cstddef>
#include <utility>

#include "servo/conversion/shared.hpp"
#include "servo/table/model.hpp"

namespace tarvik::servo {
namespace {

using enum Access;
using enum Scalar;

using conversion::kStsStepCount;

// A record with one member per scalar given: a value of those fields.
template <Scalar... S>
struct Record {
    static constexpr std::array<Scalar, sizeof...(S)> fields{S...};
    static constexpr std::array<Member, sizeof...(S)> members{Member{"m", kScalarType<S>.shape}...};
    static constexpr Shape shape = record(members);
    static constexpr RawType raw{"Record", fields};
    static constexpr ValueType type{raw, shape};
};

// A gain set of five u16 fields.
struct FiveGains {
    static constexpr Scalar fields[] = {U16, U16, U16, U16, U16};
    static constexpr Shape shape = pid_shape(5);
    static constexpr RawType raw{"Pid", fields};
    static constexpr ValueType type{raw, shape};
};

#if REJECTED_CASE == 13
// 64 converted registers: the 7 fixed methods and 8 for each, 519 in all.
constexpr auto kNames = [] {
    std::array<std::array<char, 4>, 64> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = {'p', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), '\0'};
    return names;
}();
constexpr auto kRegisters = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Register, sizeof...(I)>{Register{
        kNames[I].data(), static_cast<std::uint8_t>(2 * I), RW, I16, &conversion::kRadiansI16}...};
}(std::make_index_sequence<kNames.size()>{});
#else
constexpr Register kRegisters[] = {
    {"id", 3, RW, U8},
    {"goal_position", 30, RW, I16, &conversion::kRadiansI16},
    {"present_position", 36, R, U16, &kStsStepCount},
    {"last_word", 254, R, U16},  // its last byte at the last one-byte address
#if REJECTED_CASE == 1
    {"id", 40, RW, U8},  // named twice
#elif REJECTED_CASE == 2
    {"raw_goal_position", 40, RW, U16},  // the raw twin's name
#elif REJECTED_CASE == 3
    {"raw_data", 40, RW, U8},  // the fixed raw methods' name
#elif REJECTED_CASE == 4
    {"position_limit", 40, RW, U16, &kStsStepCount},  // written through a read-only conversion
#elif REJECTED_CASE == 5
    {"data", 40, RW, I16, &conversion::kRadiansI16},  // its raw twin is read_raw_data, ...
#elif REJECTED_CASE == 6
    {"goal_speed", 40, RW, U8, &conversion::kRadiansI16},  // 16-bit codes in one byte
#elif REJECTED_CASE == 7 || REJECTED_CASE == 15
    {"far", 254, RW, U32},  // bytes 254 to 257 under one-byte addresses
#elif REJECTED_CASE == 8
    // one conversion for two fields
    {"limits", 40, RW, Record<I16, I16>::type, &conversion::kRadiansI16},
#elif REJECTED_CASE == 9
    {"wide", 40, R, Record<F64, F64, F64, F64, F64, F64, F64, F64, U8>::type},  // 65 bytes
#elif REJECTED_CASE == 10
    {"empty", 40, R, Record<>::type},
#elif REJECTED_CASE == 11
    {"many", 40, R, Record<U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8>::type},  // 13 fields
#elif REJECTED_CASE == 12
    {"gains", 40, RW, FiveGains::type},
#elif REJECTED_CASE == 14
    {"mismatched", 40, RW, ValueType{Record<U8, U8>::raw, FiveGains::shape}},  // 2 fields, 5 gains
#elif REJECTED_CASE == 16
    // 3 fields, 2 members
    {"mismatched", 40, RW, ValueType{Record<U8, U8, U8>::raw, Record<U8, U8>::shape}},
#endif
};
#endif

// The table's bus: Dynamixel 1.0, or Feetech, whose addresses take one byte too.
#if REJECTED_CASE == 15
constexpr Bus kBus = Bus::Feetech;
#else
constexpr Bus kBus = Bus::DynamixelV1;
#endif

constexpr ModelDef kModel = define_model<kRegisters>("TrialPyController", kBus);

#if REJECTED_CASE == 0
// Two-byte addresses: the row that one-byte addresses cannot hold is fine.
constexpr Register kWideAddressRegisters[] = {{"far", 254, RW, U32}};
constexpr ModelDef kWideAddressModel =
    define_model<kWideAddressRegisters>("TrialV2PyController", Bus::DynamixelV2);

// A plain register named "data": only a converted one's raw twin would take
// the fixed raw methods' names.
constexpr Register kDataRegisters[] = {{"data", 40, RW, U8}};
constexpr ModelDef kDataModel =
    define_model<kDataRegisters>("TrialDataPyController", Bus::DynamixelV1);
#endif

}  // namespace
}  // namespace tarvik::servo
