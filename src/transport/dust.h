#pragma once
// Dust components carried with the gas: density sums, sources and sedimentation.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Total dust density [kg/m3] of box I: RESULT = 0, then RODUSTCOMP(I, k) added for
// k = 1..NCOMP in this order, the table read with NBOX as leading dimension.
void EXTRACT_DATA_DUST(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &I,
                       View2<float> RODUSTCOMP, float &RESULT);

// The component tables below are (NBOX, NCOMP) views with NBOX as leading dimension;
// components 1 caesium, 2 strontium, 3 iodine, 4 nul.

// Dust sources of the attempt [kg/s]: column 1 from GCS, 2 from GSR, 3 from GI, 4 from
// GNULL, for boxes 1..NBOX.
void FILL_G_DUST(const std::int32_t &NBOX, const std::int32_t &NCOMP, View1<float> GCS,
                 View1<float> GSR, View1<float> GI, View1<float> GNULL, View2<float> GDUSTCOMP);

// Settling coefficient [m3/s] of every box and component, such that settling removes
// GAMDUSTCOMPSED times the dust density [kg/s]: the Stokes fall velocity of particles of
// radius RDUST and material density RODST in gas of viscosity VISCG, scaled with the box
// volume. Where the component is present, one step DT removes at most 0.999 of it; a
// coefficient that is not a finite number (no viscosity) is 0.999 VOL / DT.
void GAMDUSTSEDCL(const std::int32_t &NBOX, const std::int32_t &NCOMP, View1<float> VOL,
                  View1<float> VISCG, View1<float> RDUST, View1<float> RODST,
                  View2<float> RODUSTCOMP, const float &DT, View2<float> GAMDUSTCOMPSED);

// Loads component C into the work vectors of the transport: RODUST from RODUSTCOMP,
// GAMDUSTSED from GAMDUSTCOMPSED, GDUST from GDUSTCOMP.
void FILL_DATA_DUST_1(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &C,
                      View2<float> GDUSTCOMP, View2<float> RODUSTCOMP, View2<float> GAMDUSTCOMPSED,
                      View1<float> GDUST, View1<float> RODUST, View1<float> GAMDUSTSED);

// Stores the solved density of component C back: RODUSTCOMP(i, C) = RODUST(i).
void FILL_DATA_DUST_2(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &C,
                      View1<float> RODUST, View2<float> RODUSTCOMP);

} // namespace koral
