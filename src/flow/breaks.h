#pragma once
// Break (discharge) sources of the boxes after flashing at the box pressure.
#include "core/state.h"

namespace koral {

// Turns the water-side discharge GROW0 (enthalpy EGROW0) and the steam-side discharge
// GROV0 (enthalpy EGROV0) of every box [kg/s, J/kg] into the vapour source GROV at
// TGROV and the liquid-water source GROW at TGROW [kg/s, K]. Water above the
// saturated-liquid enthalpy flashes (at most the whole water rate); steam-side
// discharge is superheated, wet or wholly liquid. The saturation state is that of
// the box pressure, clamped to the water/steam table.
void BREAKS(State &s);

} // namespace koral
