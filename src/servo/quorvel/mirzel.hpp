// The register layout the mirzel boards share: the 2D board holds one value
// per motor for two motors, the 3D board for three; each board has its own
// Pid class.
#pragma once

#include "servo/boundary.hpp"
#include "servo/quorvel/composites.hpp"

namespace tarvik::servo::quorvel {

template <template <const Element&> class PerMotor, PidClass& Pid>
struct MirzelLayout {
    using F32 = PerMotor<kF32>;
    static constexpr const ValueKind& f32 = F32::kind;
    static constexpr const ValueKind& i16 = PerMotor<kI16>::kind;
    static constexpr const ValueKind& flag = PerMotor<kBool>::kind;
    static constexpr const ValueKind& u8 = PerMotor<kU8>::kind;
    static constexpr const ValueKind& gains = PerMotor<GainPair<Pid>::element>::kind;
    static constexpr const ValueKind& full_state = PositionSpeedLoad<F32>::kind;

    // The addresses are the board's register numbers: rows may be wider than
    // the distance to the next address, and every method sends its own
    // address and width.
    static constexpr Register registers[] = {
        {"model_number", 0, Access::R, &kinds::u16},
        {"firmware_version", 6, Access::R, &kinds::u8},
        {"id", 7, Access::RW, &kinds::u8},
        {"velocity_limit", 10, Access::RW, &f32},
        {"velocity_limit_max", 12, Access::RW, &f32},
        {"torque_flux_limit", 14, Access::RW, &f32},
        {"torque_flux_limit_max", 16, Access::RW, &f32},
        {"uq_ud_limit", 18, Access::RW, &i16},
        {"flux_pid", 20, Access::RW, &gains},
        {"torque_pid", 24, Access::RW, &gains},
        {"velocity_pid", 28, Access::RW, &gains},
        {"position_pid", 32, Access::RW, &gains},
        {"torque_enable", 40, Access::RW, &flag},
        {"current_position", 50, Access::R, &f32},
        {"current_velocity", 51, Access::R, &f32},
        {"current_torque", 52, Access::R, &f32},
        {"board_state", 80, Access::RW, &kinds::u8},
        {"axis_sensor", 90, Access::R, &f32},
        {"full_state", 100, Access::R, &full_state},
    };
};

}  // namespace tarvik::servo::quorvel
