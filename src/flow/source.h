#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Wall condensation, bulk condensation and wall heat-exchange source terms of every
// box, in this order: CONDW, CONDV, HEATW.
void SOURCE(State &s);

// Wall condensation of every box: vapour condenses on each surface group whose
// saturation density ROVS lies strictly below the vapour density ROV, at the rate
// BETA * FLAT * (ROV - ROVS) [kg/s]. The rate is explicit: DCONDW = 0 and SCONDW is
// minus the total rate; TCOND is the rate-weighted surface temperature [K], 0 when
// the total rate is not above EPSMCH. FLAT has NBOX + NENV rows, BETA, ROVS and TW
// NBOX rows; only the box rows are read.
void CONDW(const I4 &NBOX, View1<float> ROV, View1<float> DCONDW, View1<float> SCONDW,
           View1<float> TCOND, const I4 &NFLMAX, const I4 &NENV, View2<float> FLAT,
           View1<I4> IVBXFL, View2<float> BETA, View2<float> ROVS, View2<float> TW,
           const float &EPSMCH);

// Wall heat exchange of every box: DHEATW = sum of ALFA * FLAT [W/K] and SHEATW = sum
// of ALFA * FLAT * TW [W] over its surface groups, so that the heat flow into gas at
// temperature T is SHEATW - DHEATW * T. FLAT and ALFA have NBOX + NENV rows, TW NBOX
// rows; only the box rows are read.
void HEATW(const I4 &NBOX, View1<float> DHEATW, View1<float> SHEATW, const I4 &NFLMAX,
           View2<float> TW, const I4 &NENV, View2<float> FLAT, View1<I4> IVBXFL, View2<float> ALFA);

} // namespace koral
