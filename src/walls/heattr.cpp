#include "walls/heattr.h"

#include <cmath>
#include <string>

#include "core/fault.h"
#include "props/steam_table.h"
#include "util/relax.h"
#include "walls/conduction.h"
#include "walls/wall_restore.h"

namespace koral {

namespace {

// Heat capacity of liquid water at and below the triple point [J/(kg K)].
constexpr float CPW_TRIPLE = 4181.01f;
constexpr float T_TRIPLE = 273.16f;

// A source adds heat-capacity flow only while it enters the box; a sink leaves at the
// box temperature and adds nothing.
float entering(float heat_capacity_flow) {
    return heat_capacity_flow > 0.0f ? heat_capacity_flow : 0.0f;
}

// A box without any matter has no heat capacity: its energy row would be undefined and
// every repeated attempt would fail the same way.
void check_box_contents(State &s) {
    const auto dust = packed(s.RODUSTCOMP, s.NBOX);
    for (std::int32_t i = 1; i <= s.NBOX; ++i) {
        const float total = RTOT(view(s.ROGAS), view(s.RODROP), view(s.SPROD), dust, i);
        if (total <= 0.0f)
            throw RunFault("box " + std::to_string(i) +
                           " holds no matter: the total density of its gas, drops, spray water "
                           "and dust is " +
                           message_number(total) + " kg/m3 in the heat step to model time " +
                           message_number(s.TIMEF) + " s, so its temperature is undefined");
    }
}

// Puts back the start-of-attempt state of the boxes and junctions and halves the step.
std::int32_t reject_attempt(State &s) {
    for (std::int32_t i = 1; i <= s.NBOX; ++i) {
        s.T1(i) = s.T0(i);
        s.P1(i) = s.P0(i);
        s.PDL1(i) = s.PDL0(i);
    }
    for (std::int32_t j = 1; j <= s.NCONN; ++j)
        s.VEL1(j) = s.VEL0(j);
    s.DTNEW = s.DT * s.DTCUT;
    return 1;
}

} // namespace

float RTOT(View1<float> ROGAS, View1<float> RODROP, View1<float> SPROD, View2<float> RODUSTCOMP,
           std::int32_t b) {
    return ROGAS(b) + RODROP(b) + SPROD(b) + RODUSTCOMP(b, 1) + RODUSTCOMP(b, 2) +
           RODUSTCOMP(b, 3) + RODUSTCOMP(b, 4);
}

void TCF(const std::int32_t &NSPEC, const std::int32_t &NBOX, const std::int32_t &MAXCN,
         View2<std::int32_t> MXCONN, View2<std::int32_t> MXIV, const std::int32_t &NCONN,
         View1<float> VEL1, View1<float> T0, View1<float> TGROV, View1<float> TGROAR,
         View1<double> P0, View1<double> P1, View1<float> ROGAS, View1<float> RODROP,
         View1<float> ROV, View1<float> SPROD, View1<float> DRODDT, View1<float> CGAS,
         View2<float> CPCOEF, View1<float> RV, const float &HRH2, View1<float> DHEATW,
         View1<float> SHEATW, View1<float> DQSP, View1<float> SQSP, View1<float> DCONDV,
         View1<float> SCONDV, View1<float> SCHMH2, View1<float> GROV, View1<float> GROH2,
         View1<float> GRON2, View1<float> GROO2, View1<float> GROVAR, View1<float> GROARG,
         View1<float> GROKR, View1<float> GROXE, View1<float> QHEAT, View1<float> VOL,
         View1<float> SEC, const float &DT, View2<float> CFGL, const std::int32_t &NDUST,
         View2<float> RODUSTCOMP, View1<float> CDUST) {
    (void)NSPEC; // the species columns of CPCOEF: 1 H2, 2 O2, 3 vapour, 4 N2, 5 noble gas
    (void)MAXCN; // the row lengths come from MXCONN(i,0)
    (void)NCONN;
    (void)NDUST; // four dust components
    const float RDT = 1.0f / DT;
    for (std::int32_t i = 1; i <= NBOX; ++i) {
        const std::int32_t n = MXCONN(i, 0);
        float SUMIN = 0.0f;
        const float rtot = RTOT(ROGAS, RODROP, SPROD, RODUSTCOMP, i);
        // Heat capacity of the dust per volume [J/(m3 K)].
        const float D = RODUSTCOMP(i, 1) * CDUST(1) + RODUSTCOMP(i, 2) * CDUST(2) +
                        RODUSTCOMP(i, 3) * CDUST(3) + RODUSTCOMP(i, 4) * CDUST(4);
        // Liquid water heat capacity at the start temperature; the triple-point value
        // stands wherever the table gives none.
        float CPW = CPW_TRIPLE;
        if (!(T0(i) <= T_TRIPLE))
            PROPWS(1, 8, T0(i), CPW);
        const float CMIX = (ROGAS(i) * CGAS(i) + (RODROP(i) + SPROD(i)) * CPW + D) / rtot;

        // Inflows: the receiver's mixture heat capacity times the donor's mass flow.
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::int32_t m = MXCONN(i, k);
            const std::int32_t j = MXIV(i, k);
            if (static_cast<float>(m) * VEL1(j) > 0.0f) {
                const std::int32_t donor = m < 0 ? -m : m;
                const float c =
                    ((CMIX * RTOT(ROGAS, RODROP, SPROD, RODUSTCOMP, donor)) * std::fabs(VEL1(j))) *
                    SEC(j);
                CFGL(i, k) = c;
                SUMIN = SUMIN + c;
            } else {
                CFGL(i, k) = 0.0f;
            }
        }

        // Storage over the step; the spray water counts with its end-of-step density.
        const float HCAP =
            ((((ROGAS(i) * CGAS(i) + RODROP(i) * CPW) + (SPROD(i) + DRODDT(i) * DT) * CPW) + D) *
             VOL(i)) *
            RDT;
        // Sources entering at TGROV: steam, hydrogen, argon, krypton, xenon.
        const float GCPV = entering(CPCOEF(i, 3) * GROV(i)) + entering(CPCOEF(i, 1) * GROH2(i)) +
                           entering(CPCOEF(i, 5) * GROARG(i)) + entering(CPCOEF(i, 5) * GROKR(i)) +
                           entering(CPCOEF(i, 5) * GROXE(i));
        // The air group entering at TGROAR: oxygen, nitrogen and its steam.
        const float GCPAR = entering(CPCOEF(i, 2) * GROO2(i)) + entering(CPCOEF(i, 4) * GRON2(i)) +
                            entering(CPCOEF(i, 3) * GROVAR(i));

        CFGL(i, 0) = 0.0f - SUMIN - HCAP - GCPV - GCPAR - DHEATW(i) - DQSP(i);
        const float dP = static_cast<float>(P1(i) - P0(i));
        CFGL(i, n + 1) = HCAP * T0(i) + GCPV * TGROV(i) + GCPAR * TGROAR(i) + SHEATW(i) +
                         RV(i) * (DCONDV(i) * ROV(i) - SCONDV(i)) + HRH2 * SCHMH2(i) + SQSP(i) +
                         QHEAT(i) + VOL(i) * (dP * RDT);
    }
}

void energy_rows(State &s) {
    const std::int32_t nspec = 5;
    const std::int32_t ndust = 4;
    TCF(nspec, s.NBOX, s.MAXCN, packed(s.MXCONN, s.NBOX, 1, 0), packed(s.MXIV, s.NBOX), s.NCONN,
        view(s.VEL1), view(s.T0), view(s.TGROV), view(s.TGROAR), view(s.P0), view(s.P1),
        view(s.ROGAS), view(s.RODROP), view(s.ROV), view(s.SPROD), view(s.DRODDT), view(s.CGAS),
        packed(s.CPCOEF, s.NBOX), view(s.RV), s.HRH2, view(s.DHEATW), view(s.SHEATW), view(s.DQSP),
        view(s.SQSP), view(s.DCONDV), view(s.SCONDV), view(s.SCHMH2), view(s.GROV), view(s.GROH2),
        view(s.GRON2), view(s.GROO2), view(s.GROVAR), view(s.GROARG), view(s.GROKR), view(s.GROXE),
        view(s.QHEAT), view(s.VOL), view(s.SEC), s.DT, packed(s.CFGL, s.NBOX, 1, 0), ndust,
        packed(s.RODUSTCOMP, s.NBOX), view(s.CDUST));
}

std::int32_t HEATTR(State &s) {
    for (std::int32_t i = 1; i <= s.NBOX; ++i)
        s.T0(i) = s.T1(i);
    check_box_contents(s);
    energy_rows(s);

    std::int32_t ITER = 0;
    const std::int32_t failed = RELAX(s.NBOX, s.MAXCN, view(s.MXCONN), view(s.CFGL), view(s.T1),
                                      s.RLXOMG, s.RLXEPS, s.EPSMCH, ITER);
    if (failed == 1) {
        s.memo.rejection = {
            .test = RejectionTest::solve_failed, .what = "temperature", .count = ITER};
        return reject_attempt(s);
    }
    if (ITER > s.ITRMXO)
        s.ITRMXO = ITER;
    if (ITER > s.ITRMAX) {
        s.memo.rejection = {.test = RejectionTest::sweeps, .what = "temperature", .count = ITER};
        return reject_attempt(s);
    }

    // Accepted: the walls follow the new gas temperatures. What they are now is kept, so
    // that a transport rejecting this attempt can start the repeated one from it.
    save_walls(s);
    TWALCL(s);
    return 0;
}

} // namespace koral
