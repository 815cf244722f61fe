// The register layout the mirzel boards share: the 2D board holds one value
// per motor for two motors, the 3D board for three.
#pragma once

#include "servo/models.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel {

template <template <const ValueType&> class PerMotor>
struct MirzelLayout {
    using F32 = PerMotor<kScalarType<Scalar::F32>>;
    static constexpr const ValueType& motor_f32 = F32::type;
    static constexpr const ValueType& motor_i16 = PerMotor<kScalarType<Scalar::I16>>::type;
    static constexpr const ValueType& motor_flag = PerMotor<kScalarType<Scalar::Bool>>::type;
    static constexpr const ValueType& motor_u8 = PerMotor<kScalarType<Scalar::U8>>::type;
    static constexpr const ValueType& motor_gains = PerMotor<GainPair::type>::type;
    static constexpr const ValueType& full_state = PositionSpeedLoad<F32>::type;

    // The addresses are the board's register numbers: rows may be wider than
    // the distance to the next address, and every method sends its own
    // address and width.
    static constexpr Register registers[] = {
        {"model_number", 0, Access::R, Scalar::U16},
        {"firmware_version", 6, Access::R, Scalar::U8},
        {"id", 7, Access::RW, Scalar::U8},
        {"velocity_limit", 10, Access::RW, motor_f32},
        {"velocity_limit_max", 12, Access::RW, motor_f32},
        {"torque_flux_limit", 14, Access::RW, motor_f32},
        {"torque_flux_limit_max", 16, Access::RW, motor_f32},
        {"uq_ud_limit", 18, Access::RW, motor_i16},
        {"flux_pid", 20, Access::RW, motor_gains},
        {"torque_pid", 24, Access::RW, motor_gains},
        {"velocity_pid", 28, Access::RW, motor_gains},
        {"position_pid", 32, Access::RW, motor_gains},
        {"torque_enable", 40, Access::RW, motor_flag},
        {"current_position", 50, Access::R, motor_f32},
        {"current_velocity", 51, Access::R, motor_f32},
        {"current_torque", 52, Access::R, motor_f32},
        {"board_state", 80, Access::RW, Scalar::U8},
        {"axis_sensor", 90, Access::R, motor_f32},
        {"full_state", 100, Access::R, full_state},
    };
};

}  // namespace tarvik::servo::quorvel
