#pragma once
// Junction side of the flow solution. Junction k runs from box IVCONN(k) to box
// IVCONN(NCONN + k); a positive velocity carries gas from the from-box to the to-box.
// Its momentum equation is
//   RLXL dv/dt = -ZITA |v| v - (PDL1(to) - PDL1(from) + DELPNC) / ROCONM - SVEL,
// with the inertia length RLXL [m], the loss coefficient ZITA, the donor mixture density
// ROCONM [kg/m3] and the driving head DELPNC [Pa]. All arithmetic is single precision.
// The flags s.memo.IVMAX (1: velocity fixed) and the factors s.memo.VECMET are the flow
// solution's own tables.
#include <cstdint>

#include "core/state.h"

namespace koral {

// Flow area of every junction from its valve state: a closed valve (IARMAT 0) gives 0;
// an open pressure-opened flap (loss model 4) or a junction with a burst opening
// (SECCON not 0) keeps its current area; any other open junction gets its nominal area.
void ARMCL(State &s);

// Forced outflow: every junction of loss model 5 carries the whole GROOUT [kg/s] of its
// from-box as a velocity of the from-box gas, held fixed (flagged). A junction without
// flow area or whose from-box holds no gas gets velocity 0, still flagged.
void VELOUT(State &s);

// Driving head DELPNC [Pa] of every junction: the weight of the columns between each
// end box's reference elevation and the junction elevation, the mixture density
// leading and the gas column compressed over its scale height (R [J/(mol K)]). A
// positive head pushes the flow from the to-box towards the from-box.
void DPNC(State &s, const float &R);

// Explicit velocity estimate VELF of every free junction from its start velocity, and
// its factor VECMET = DT / RLXL. Flagged junctions keep both.
void VFICT(State &s);

// Two-stage update of every free junction from VEL0 with the solved deviations PDL1.
// Returns 1 at the first junction whose accelerations before and after the predicted
// step differ by more than EPSVEL times their mean magnitude, 0 otherwise.
std::int32_t VCL1(State &s);

// Linear response of every free junction's velocity to the pressure correction DP.
void VCL2(State &s);

} // namespace koral
