#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Builds the initial model state after a successful read: time and junction velocities
// to zero, the surface tables, the walls, the heat-transfer model table, the ideal-gas
// pressures with their mean and deviations, pools, the connection tables and the spray
// cascade, the initial accounts, and every source and rate cleared. A model whose
// connections do not fit the tables, or a box without gas, is refused (InputError).
void BXINIT(State &s);

// Surface areas FLAT (NBOX + NENV, NFLMAX) [m2]: box rows from FL1 (10 x 10, as read),
// column 1 of environment row NBOX + e from FL2(e).
void FLINIT(I4 NBOX, I4 NENV, I4 NFLMAX, View2<float> FLAT, View2<float> FL1, View1<float> FL2);
// Heat-transfer option codes IALFA, laid out as FLAT, from IALF1 and IALF2.
void ALINIT(I4 NBOX, I4 NENV, I4 NFLMAX, View2<I4> IALFA, View2<I4> IALF1, View1<I4> IALF2);
// The fixed heat-transfer model table MXVIEW: option codes 1, 2 and 3 select the one
// model of the same number; codes 0 and 4 to 20 select none.
void ALVIEW(State &s);

} // namespace koral
