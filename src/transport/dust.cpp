#include "transport/dust.h"

#include <cmath>

namespace koral {

void EXTRACT_DATA_DUST(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &I,
                       View2<float> RODUSTCOMP, float &RESULT) {
    (void)NBOX; // the view carries the leading dimension
    RESULT = 0.0f;
    for (std::int32_t k = 1; k <= NCOMP; ++k)
        RESULT = RESULT + RODUSTCOMP(I, k);
}

void FILL_G_DUST(const std::int32_t &NBOX, const std::int32_t &NCOMP, View1<float> GCS,
                 View1<float> GSR, View1<float> GI, View1<float> GNULL, View2<float> GDUSTCOMP) {
    (void)NCOMP;
    for (std::int32_t i = 1; i <= NBOX; ++i) {
        GDUSTCOMP(i, 1) = GCS(i);
        GDUSTCOMP(i, 2) = GSR(i);
        GDUSTCOMP(i, 3) = GI(i);
        GDUSTCOMP(i, 4) = GNULL(i);
    }
}

void GAMDUSTSEDCL(const std::int32_t &NBOX, const std::int32_t &NCOMP, View1<float> VOL,
                  View1<float> VISCG, View1<float> RDUST, View1<float> RODST,
                  View2<float> RODUSTCOMP, const float &DT, View2<float> GAMDUSTCOMPSED) {
    for (std::int32_t c = 1; c <= NCOMP; ++c) {
        for (std::int32_t i = 1; i <= NBOX; ++i) {
            // Stokes-type fall of the particles (density RODST, radius RDUST) through gas
            // of viscosity VISCG, scaled with the box volume.
            float G =
                ((0.29629f * VOL(i)) * (19.62f * RODST(c) / VISCG(i))) * (RDUST(c) * RDUST(c));
            // Without a usable viscosity the fall is not bounded: the box settles out as
            // fast as one step allows.
            if (!std::isfinite(G))
                G = (0.999f * VOL(i)) / DT;
            const float m = RODUSTCOMP(i, c) * VOL(i);   // airborne mass [kg]
            const float s = (G * DT) * RODUSTCOMP(i, c); // mass one step would remove [kg]
            if (m > 0.0f && s > m)
                G = ((0.999f * m) / DT) / RODUSTCOMP(i, c);
            GAMDUSTCOMPSED(i, c) = G;
        }
    }
}

void FILL_DATA_DUST_1(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &C,
                      View2<float> GDUSTCOMP, View2<float> RODUSTCOMP, View2<float> GAMDUSTCOMPSED,
                      View1<float> GDUST, View1<float> RODUST, View1<float> GAMDUSTSED) {
    (void)NCOMP;
    for (std::int32_t i = 1; i <= NBOX; ++i) {
        RODUST(i) = RODUSTCOMP(i, C);
        GAMDUSTSED(i) = GAMDUSTCOMPSED(i, C);
        GDUST(i) = GDUSTCOMP(i, C);
    }
}

void FILL_DATA_DUST_2(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &C,
                      View1<float> RODUST, View2<float> RODUSTCOMP) {
    (void)NCOMP;
    for (std::int32_t i = 1; i <= NBOX; ++i)
        RODUSTCOMP(i, C) = RODUST(i);
}

} // namespace koral
