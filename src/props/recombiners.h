#pragma once
// Hydrogen removal by the catalytic recombiners of a box.
#include "core/state.h"

namespace koral {

// Removal rate SCHREC [kg/s] of every box 1..NBOX with a recombiner type code above
// 0; the other boxes keep their rate.
void RECRVK(State &s);

// Hydrogen removal rate [kg/s] of `units` recombiners of type `type` from the
// hydrogen and oxygen densities, the gas molar mass [kg/mol] and density, the
// pressure [Pa] and the temperature [K]; amh2 and amo2 are the molar masses of
// hydrogen and oxygen [kg/mol]. Writes only `rate`.
void RECRVKCL(const I4 &units, const I4 &type, const float &roh2, const float &roo2,
              const float &amju, const float &rogas, const double &p1, const float &t1,
              const float &amh2, const float &amo2, float &rate);

} // namespace koral
