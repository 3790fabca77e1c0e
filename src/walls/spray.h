#pragma once
#include <cstdint>

#include "core/arrays.h"
#include "core/state.h"

namespace koral {

// Spray cascade, run after every accepted step; its terms act in the next step. It sets
// the spray input of every box (per-nozzle flow and temperature, gas properties of the
// boxes with spray) and then evaluates the whole cascade once.
void SPRAY(State &s);

// Passes of the drop-temperature iteration after which its last iterate stands.
inline constexpr std::int32_t SPRAY_MAX_PASSES = 100;

// One evaluation of the spray cascade, level after level: in every box that receives
// spray the drops come to equilibrium with the gas, condense vapour (SGPSP [kg/s]) and
// give the box its spray heat terms (DQSP [W/K], SQSP [W]), held-up water density
// (SPROD [kg/m3]) and its rate (DRODDT [kg/(m3 s)]); what leaves a box (SPG(b,2),
// SPT(b,2)) feeds the boxes of the next level through the spray junctions. Two-index
// arguments take their current counts as leading dimension: JUNSPR(NJSPR, 2),
// MXSPR(NBOX, 0:MAXSJ), MXSYSS(0:NBOX, 1:NLEV), SPG and SPT (NBOX, 2).
void WSPRAY(const std::int32_t &NBOX, const std::int32_t &NJSPR, const std::int32_t &MAXSJ,
            const std::int32_t &NLEV, const std::int32_t &NSPLEV, View1<std::int32_t> NBXSPR,
            View1<float> PARTJN, View1<float> TIMESP, View2<std::int32_t> JUNSPR,
            View2<std::int32_t> MXSPR, View2<std::int32_t> MXSYSS, const float &time,
            const float &DT, View1<float> T1, View1<float> ROGAS, View1<float> CGAS,
            View1<float> ROV, View1<float> RV, View1<float> VOL, View1<float> GSPRAY,
            View1<float> TSPRAY, View2<float> SPG, View2<float> SPT, View1<float> SPROD,
            View1<float> DRODDT, View1<float> DQSP, View1<float> SQSP, View1<float> SGPSP);

} // namespace koral
