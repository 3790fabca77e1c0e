#pragma once
// Water pools on the box floors: the water that reaches them in an attempt, and the
// periodic pool update that drains them along the water connections, takes the hole
// losses and mixes their temperature.
#include "core/state.h"

namespace koral {

// Water that reaches the pool of every box in this attempt: WORKV(i) its mass [kg] and
// WORKT(i) its mixing temperature [K] (0 when none arrives). Sources: the break water
// (at TGROW), wall condensate (at TCOND, or at the gas temperature when TCOND carries
// none), bulk condensate (at the gas temperature T1) and, while the spray runs
// (TIME < TSPEND), the spray leaving the boxes of the last cascade level.
void SWATER(State &s, View1<float> WORKV, View1<float> WORKT);

// The pool update. Each box that is the from-end of water connections passes its whole
// pool, in equal shares per connection, to the boxes at their to-ends (one hop per
// update); then every pool loses VHOLE through holes from the water that stayed, gains
// what it received and what was collected since the last update (VWAT1, with the sum of
// mass times temperature TWAT1), and takes the mixed temperature TWAT0. The liquid
// enthalpy EWAT0 and depth HWAT0 follow from the steam table above 273.16 K. FWV and FWT
// are scratch. MXCONW is (NBOX, 0:MAXCW) with NBOX as leading dimension. A pool of at
// most EPSDEG [kg] counts as empty and keeps its temperature.
void WATCAL(I4 NBOX, I4 MAXCW, View2<I4> MXCONW, View1<float> FPOOL, View1<float> VWAT0,
            View1<float> VWAT1, View1<float> TWAT0, View1<float> TWAT1, View1<float> EWAT0,
            View1<float> HWAT0, View1<float> VHOLE, View1<float> FWV, View1<float> FWT,
            float EPSDEG);

} // namespace koral
