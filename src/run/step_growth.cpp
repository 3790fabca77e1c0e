/*
 * Grows the proposed time step in place after an accepted step.
 */
#include "run/step_growth.h"

namespace koral {

void TIMEST(float &DTNEW, const std::int32_t &ITRINC, const float &DTINC,
            const std::int32_t &ITRMXO) {
    // The cap is checked before growth, so 8 s with DTINC 1.5 becomes 12 s.
    if (ITRMXO < ITRINC && DTNEW < 10.0f)
        DTNEW = DTNEW * DTINC;
}

} // namespace koral
