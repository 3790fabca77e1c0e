#pragma once
// Critical-flow limit of the junctions: the mass flux of an isentropic nozzle of an
// ideal gas with isentropic exponent AKAPPA between the pressures of a junction's two
// boxes, choked at the critical pressure ratio.
#include "core/state.h"

namespace koral {

// For every junction k = 1..NCONN: VELGAS(k) = VEL1(k); a free junction (IVMAX 0) whose
// end pressures P1 differ by more than EPSMCH and whose mass flux ROGAS(upstream) |v|
// exceeds the limit gets the limiting velocity (in the direction of the pressure drop)
// in VEL0, VEL1 and VELF, the throat velocity in VELGAS and its flag, and NVLIM counts
// it. When any junction was limited, every VEL1 goes back to VEL0 and every P1 to P0.
// IVCONN is read as NCONN rows (from-box, to-box).
void VELMAX(const I4 &NCONN, View2<I4> IVCONN, const I4 &NBOX, View1<float> ROGAS,
            const float &AKAPPA, const float &EPSMCH, View1<double> P0, View1<double> P1,
            View1<float> VEL0, View1<float> VEL1, View1<float> VELGAS, View1<float> VELF, I4 &NVLIM,
            View1<I4> IVMAX);

} // namespace koral
