#pragma once
// Transport and caloric properties of the gas mixture of one box.
#include <cstdint>

#include "core/state.h"

namespace koral {

// Gas-mixture properties of one box at temperature T [K] from the partial densities
// [kg/m3] of vapour, oxygen, hydrogen, nitrogen (ROAR), argon, krypton and xenon:
// thermal conductivity ALAM [W/(m K)], dynamic viscosity VISC [Pa s] and specific
// heat CGAS [J/(kg K)]. WORK places 1..5 get the diffusion coefficients [m2/s] and
// places IOFF+1..IOFF+5 the specific heats [J/(kg K)] of hydrogen, oxygen, vapour,
// nitrogen and the lumped noble gas; only the places the call computes are written.
// The molecular data and the results of the call live in s (GASPRP, s.memo.FIJ).
void BXPROP(State &s, const std::int32_t &IOFF, const float &T, const float &ROV, const float &ROO2,
            const float &ROH2, const float &ROAR, const float &ROARG, const float &ROKR,
            const float &ROXE, float &ALAM, float &VISC, float &CGAS, View1<float> WORK);

} // namespace koral
