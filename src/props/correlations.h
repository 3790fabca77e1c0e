#pragma once
// Per-attempt transfer correlations: junction losses, saturation densities and
// heat- and mass-transfer coefficients of the surfaces, the limit on negative gas
// sources, and the bulk condensation terms of the boxes.
#include "core/state.h"

namespace koral {

// The per-attempt sequence: junction loss coefficients, surface saturation
// densities ROVS, heat-transfer coefficients ALFA, condensation coefficients BETA,
// then the limit on negative sources.
void EMPIRC(State &s);

// Saturated vapour density [kg/m3] at the temperature of every box surface; the
// triple-point value at or below 273.16 K.
void ROVSCL(const I4 &NBOX, const I4 &NFLMAX, View1<I4> IVBXFL, View2<float> ROVS, View2<float> TW);

// Condensation mass-transfer coefficient [m/s] of every box surface, such that the
// condensation rate is BETA * area * (ROV - ROVS) where that is positive.
void BETACL(const I4 &NBOX, const I4 &NFLMAX, View1<I4> IVBXFL, View1<float> T1, View2<float> TW,
            View1<float> ROGAS, View1<float> ROV, View2<float> ROVS, View1<float> RV,
            View2<float> BETA, const float &EPSMCH);

// Heat flux [W/m2] of film condensation with non-condensable gases on a surface at
// TW [K] under gas at T [K], from the gas and vapour densities [kg/m3]; 0 unless the
// gas is warmer than the surface by more than eps.
float QCONCL(const float &T, const float &TW, const float &rogas, const float &rov,
             const float &eps);

// Raises every strictly negative vapour, hydrogen, argon, krypton and xenon source
// of a box so that one step removes at most what the box holds.
void limit_negative_sources(State &s);

// Bulk condensation terms of every box: the rate DCONDV * ROV - SCONDV [kg/s]
// condenses the vapour above saturation, or evaporates part of the water source.
void CONDV(State &s);

} // namespace koral
