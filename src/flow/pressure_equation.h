#pragma once
// Molar balances of the boxes for the flow solution, in the box-equation row format
// of the point-relaxation solver, written into CFP (NBOX rows, columns 0..MAXCN + 1).
//
// Box i holds VOL p / (R T) moles (R = 8.314 J/(mol K)); its storage coefficient is
// S = VOL / R / DT / T1 [mol/(Pa s)]. Junction k carries SEC ROCONG v / AMJUC [mol/s],
// and its velocity answers a change d of PDL1(to) - PDL1(from) by -d VECMET / ROCONM,
// which couples its two boxes with Q = SEC ROCONG / ROCONM VECMET / AMJUC.
#include <cstdint>

#include "core/state.h"

namespace koral {

// Pressure equation of every box for PDL1: the storage term, the coupling of the free
// junctions, and on the right-hand side the flows at the explicit velocities VELF (of
// every junction, flagged or not), the molar sources and the stored amount at the start
// of the pass with the change of temperature T0 -> T1.
void PCF(State &s);

// Pressure-correction system: the coupling of every junction (no storage term) and on
// the right-hand side the molar imbalance of every box [mol/s] under the new velocities
// VEL1 and deviations PDL1, positive when more gas arrives than the new pressure holds.
// The row of the reference box (most connections, the last of equals, box 1 without
// any) fixes its correction: diagonal 1, everything else 0.
void DPCF(State &s);

// BALM: the largest imbalance over the step relative to the box's mixture mass [kg/kg],
// from the right-hand sides DPCF left in CFP. An imbalance that is not a number makes
// BALM not a number.
void BALMCL(State &s);

// Point relaxation of the correction system, as RELAX but: connections through flagged
// junctions (IVMAX) are skipped, a row whose neighbour sum is exactly 0 gets 0, and
// every new value is raised to at least SMALL. Returns 0 when converged (SWEEPS the
// number of sweeps), 1 on a diagonal of magnitude at most SMALL, a value of magnitude
// 1/SMALL or more, or after 10000 sweeps. MX, MXIV and CF are the storage of MXCONN,
// MXIV and CFP, packed with N rows.
std::int32_t RELXDP(I4 N, I4 NC, View1<I4> MX, View1<float> CF, View1<float> F, float OMEGA,
                    float EPS, float SMALL, I4 &SWEEPS, View1<I4> IVMAX, View1<I4> MXIV);

} // namespace koral
