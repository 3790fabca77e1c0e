#include "flow/conrom.h"

namespace koral {

void CONROM(const I4 &NCONN, const I4 &NBOX, View2<I4> IVCONN, View1<float> VEL1,
            View1<float> ROCONG, View1<float> ROCONM, View1<float> ROGAS, View1<float> ROMIX,
            View1<float> AMJU, View1<float> AMJUC) {
    (void)NBOX; // the views carry their extents
    for (I4 j = 1; j <= NCONN; ++j) {
        const I4 donor = VEL1(j) > 0.0f ? IVCONN(j, 1) : IVCONN(j, 2);
        ROCONG(j) = ROGAS(donor);
        ROCONM(j) = ROMIX(donor);
        AMJUC(j) = AMJU(donor);
    }
}

void CONROM(const I4 &NCONN, const I4 &NBOX, View1<I4> IVCONN, View1<float> VEL1,
            View1<float> ROCONG, View1<float> ROCONM, View1<float> ROGAS, View1<float> ROMIX,
            View1<float> AMJU, View1<float> AMJUC) {
    const View2<I4> ends{IVCONN.base, IVCONN.capacity, NCONN, 1, 1};
    CONROM(NCONN, NBOX, ends, VEL1, ROCONG, ROCONM, ROGAS, ROMIX, AMJU, AMJUC);
}

} // namespace koral
