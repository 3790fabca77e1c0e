#pragma once
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Constant parts of the wall conduction equations, from the node coordinates XWLNOD
// (NWALL, 0:NPMAX) [m] and the layer conductivities WLAMB [W/(m K)] and diffusivities
// AWALL [m2/s] (NWALL, NLMAX). Surface and interface rows are heat balances per unit
// area: WLCC0 = WLCF0 = heat capacity of the node's half cells [J/(m2 K)], WLCL0 and
// WLCR0 = conductances of the half cells [W/(m2 K)]. Interior rows are per unit heat
// capacity: WLCL0 and WLCR0 are the second-difference weights times the diffusivity
// [1/s], WLCC0 their sum. Entries no row uses are left as they are.
void TWCOEF(std::int32_t NWALL, std::int32_t NLMAX, std::int32_t NPMAX, View1<std::int32_t> NWLAYR,
            View2<std::int32_t> NPLAY, View2<double> XWLNOD, View2<float> WLAMB, View2<float> AWALL,
            View2<double> WLCL0, View2<double> WLCC0, View2<double> WLCR0, View2<double> WLCF0);

} // namespace koral
