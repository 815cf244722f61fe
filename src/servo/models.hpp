// The registry: every model of the module, in the order the module adds their
// classes. Each model is defined once, in its own table file, under its name
// below; its class takes the name its definition gives. A model listed here
// whose file the build misses fails the module's link.
#pragma once

#include "servo/table/model.hpp"

namespace tarvik::servo {
namespace models {

// Hidden, like everything the module defines: an undefined hidden symbol
// fails the link, where a default one would only fail the import.
[[gnu::visibility("hidden")]] extern const ModelDef
    ax,                 // dynamixel/ax.cpp
    mx,                 // dynamixel/mx.cpp
    xl320,              // dynamixel/xl320.cpp
    xl330,              // dynamixel/xl330.cpp
    xl430,              // dynamixel/xl430.cpp
    sm40bl,             // feetech/sm40bl.cpp
    sts3025bl,          // feetech/sts3025bl.cpp
    sts3215,            // feetech/sts3215.cpp
    scs0009,            // feetech/scs0009.cpp
    quorvel2d_mirzel,   // quorvel/quorvel2d_mirzel.cpp
    quorvel2d_foc,      // quorvel/quorvel2d_foc.cpp
    quorvel3d_mirzel,   // quorvel/quorvel3d_mirzel.cpp
    quorvel3d_foc;      // quorvel/quorvel3d_foc.cpp

}  // namespace models

inline constexpr const ModelDef* kModels[] = {
    &models::ax,      &models::mx,        &models::xl320,   &models::xl330,
    &models::xl430,   &models::sm40bl,    &models::sts3025bl, &models::sts3215,
    &models::scs0009, &models::quorvel2d_mirzel, &models::quorvel2d_foc,
    &models::quorvel3d_mirzel, &models::quorvel3d_foc,
};

}  // namespace tarvik::servo
