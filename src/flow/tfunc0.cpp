#include "flow/tfunc0.h"

#include "flow/conrom.h"
#include "transport/dust.h"

namespace koral {

// Placeholder until its subsystem is built: only the gas and mixture densities, the
// molar masses and the donor values of the junctions, which the flow solution needs.
void TFUNC0(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.ROGAS(i) =
            s.ROV(i) + s.ROAR(i) + s.ROO2(i) + s.ROH2(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
        s.AMJU(i) = s.ROGAS(i) / (s.ROAR(i) / 0.028f + s.ROV(i) / 0.018f + s.ROH2(i) / 0.002f +
                                  s.ROO2(i) / 0.032f + s.ROARG(i) / 0.039948f +
                                  s.ROKR(i) / 0.083798f + s.ROXE(i) / 0.131293f);
        float dust = 0.0f;
        EXTRACT_DATA_DUST(s.NBOX, 4, i, packed(s.RODUSTCOMP, s.NBOX), dust);
        s.ROMIX(i) = s.ROGAS(i) + s.RODROP(i) + dust;
    }
    CONROM(s.NCONN, s.NBOX, view(s.IVCONN), view(s.VEL1), view(s.ROCONG), view(s.ROCONM),
           view(s.ROGAS), view(s.ROMIX), view(s.AMJU), view(s.AMJUC));
}

} // namespace koral
