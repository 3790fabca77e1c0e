#include "transport/species_rows.h"

#include <cmath>

namespace koral {

namespace {

// Largest sub-step count that is built; one above the five that a solve may use.
constexpr I4 NSUB_LIMIT = 6;

// What the rows of every transported component share: upwind junction coefficients, the storage
// term of one sub-step and the sub-step rule. D(i) is the implicit sink of the quantity [m3/s],
// rhs(i, V) its right-hand side given the storage coefficient V = VOL NSUB / DT [m3/s].
template <typename Sink, typename Rhs>
void upwind_rows(I4 NBOX, View2<I4> MXCONN, View2<I4> MXIV, View1<float> VEL1, View1<float> VOL,
                 View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB, Sink D, Rhs rhs) {
    for (;;) {
        const float r = (1.0f / DT) * static_cast<float>(NSUB);
        bool raised = false;
        for (I4 i = 1; i <= NBOX && !raised; ++i) {
            float q_in = 0.0f;
            float q_out = 0.0f;
            const I4 n = MXCONN(i, 0);
            for (I4 k = 1; k <= n; ++k) {
                const I4 m = MXCONN(i, k);
                const I4 j = MXIV(i, k);
                const float q = std::fabs(VEL1(j)) * SEC(j);
                // A positive product: the junction carries gas into box i from box |m|.
                // A zero velocity counts as no inflow.
                if (static_cast<float>(m) * VEL1(j) > 0.0f) {
                    CFGL(i, k) = q;
                    q_in = q_in + q;
                } else {
                    CFGL(i, k) = 0.0f;
                    q_out = q_out + q;
                }
            }
            const float V = VOL(i) * r;
            const float S = q_out + V;
            // The inflow must stay below what the box passes on and stores within one
            // sub-step; equality takes one more sub-step. A comparison with a value that
            // is not a number lets the row stand.
            if (S <= q_in && NSUB < NSUB_LIMIT) {
                NSUB = NSUB + 1;
                raised = true;
                continue;
            }
            CFGL(i, 0) = (0.0f - S) - D(i);
            CFGL(i, n + 1) = rhs(i, V);
        }
        if (!raised)
            return;
    }
}

float no_sink(I4) {
    return 0.0f;
}

// Rows of a gas whose balance has one external source and no other term.
void source_only_rows(I4 NBOX, View2<I4> MXCONN, View2<I4> MXIV, View1<float> X, View1<float> VEL1,
                      View1<float> G, View1<float> VOL, View1<float> SEC, float DT,
                      View2<float> CFGL, I4 &NSUB) {
    upwind_rows(NBOX, MXCONN, MXIV, VEL1, VOL, SEC, DT, CFGL, NSUB, no_sink,
                [&](I4 i, float V) { return X(i) * V + G(i); });
}

} // namespace

void ROVCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROV,
           View1<float> VEL1, View1<float> DCONDW, View1<float> SCONDW, View1<float> DCONDV,
           View1<float> SCONDV, View1<float> SCHMV, View1<float> GROV, View1<float> GROVAR,
           View1<float> SGPSP, View1<float> VOL, View1<float> SEC, float DT, View2<float> CFGL,
           I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    // Wall condensation acts on the vapour density of the start of the sub-step, bulk
    // condensation on the new one.
    upwind_rows(
        NBOX, MXCONN, MXIV, VEL1, VOL, SEC, DT, CFGL, NSUB, [&](I4 i) { return DCONDV(i); },
        [&](I4 i, float V) {
            return ROV(i) * (V - DCONDW(i)) + SCONDW(i) + SCONDV(i) + SCHMV(i) + GROV(i) +
                   GROVAR(i) - SGPSP(i);
        });
}

void ROH2CF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROH2,
            View1<float> VEL1, View1<float> SCHMH2, View1<float> GROH2, View1<float> VOL,
            View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    upwind_rows(NBOX, MXCONN, MXIV, VEL1, VOL, SEC, DT, CFGL, NSUB, no_sink,
                [&](I4 i, float V) { return ROH2(i) * V - SCHMH2(i) + GROH2(i); });
}

void ROO2CF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROO2,
            View1<float> VEL1, View1<float> SCHMO2, View1<float> GROO2, View1<float> VOL,
            View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    upwind_rows(NBOX, MXCONN, MXIV, VEL1, VOL, SEC, DT, CFGL, NSUB, no_sink,
                [&](I4 i, float V) { return ROO2(i) * V - SCHMO2(i) + GROO2(i); });
}

void ROARCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROAR,
            View1<float> VEL1, View1<float> GRON2, View1<float> VOL, View1<float> SEC, float DT,
            View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    source_only_rows(NBOX, MXCONN, MXIV, ROAR, VEL1, GRON2, VOL, SEC, DT, CFGL, NSUB);
}

void ROARGCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROARG,
             View1<float> VEL1, View1<float> GROARG, View1<float> VOL, View1<float> SEC, float DT,
             View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    source_only_rows(NBOX, MXCONN, MXIV, ROARG, VEL1, GROARG, VOL, SEC, DT, CFGL, NSUB);
}

void ROKRCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROKR,
            View1<float> VEL1, View1<float> GROKR, View1<float> VOL, View1<float> SEC, float DT,
            View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    source_only_rows(NBOX, MXCONN, MXIV, ROKR, VEL1, GROKR, VOL, SEC, DT, CFGL, NSUB);
}

void ROXECF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> ROXE,
            View1<float> VEL1, View1<float> GROXE, View1<float> VOL, View1<float> SEC, float DT,
            View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    source_only_rows(NBOX, MXCONN, MXIV, ROXE, VEL1, GROXE, VOL, SEC, DT, CFGL, NSUB);
}

void RODUSTCF(I4 NBOX, I4 MAXCN, View2<I4> MXCONN, View2<I4> MXIV, I4 NCONN, View1<float> RODUST,
              View1<float> VEL1, View1<float> GAMDUSTSED, View1<float> GDUST, View1<float> VOL,
              View1<float> SEC, float DT, View2<float> CFGL, I4 &NSUB) {
    (void)MAXCN;
    (void)NCONN;
    // Settling removes GAMDUSTSED times the new density [kg/s].
    upwind_rows(
        NBOX, MXCONN, MXIV, VEL1, VOL, SEC, DT, CFGL, NSUB, [&](I4 i) { return GAMDUSTSED(i); },
        [&](I4 i, float V) { return RODUST(i) * V + GDUST(i); });
}

} // namespace koral
