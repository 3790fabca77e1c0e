#include "flow/conrom.h"

namespace koral {

void CONROM(const I4 &NCONN, const I4 &NBOX, View1<I4> IVCONN, View1<float> VEL1,
            View1<float> ROCONG, View1<float> ROCONM, View1<float> ROGAS, View1<float> ROMIX,
            View1<float> AMJU, View1<float> AMJUC) {
    (void)NBOX; // the box tables are indexed by the junction ends
    for (I4 j = 1; j <= NCONN; ++j) {
        const I4 donor = VEL1(j) > 0.0f ? IVCONN(j) : IVCONN(NCONN + j);
        ROCONG(j) = ROGAS(donor);
        ROCONM(j) = ROMIX(donor);
        AMJUC(j) = AMJU(donor);
    }
}

} // namespace koral
