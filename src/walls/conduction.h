#pragma once
#include "core/state.h"

namespace koral {

// Wall conduction step over DT: boundary conditions from the adjacent boxes, per-step
// coefficients, the implicit solve of every wall, the surface temperatures TW and TWOUT
// and the condensation heat flux QENVIR.
void TWALCL(State &s);

} // namespace koral
