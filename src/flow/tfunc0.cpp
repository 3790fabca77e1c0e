#include "flow/tfunc0.h"

#include <string>

#include "core/fault.h"
#include "flow/breaks.h"
#include "flow/conrom.h"
#include "props/correlations.h"
#include "props/gas_properties.h"
#include "props/steam_table.h"
#include "transport/dust.h"
#include "util/extrema.h"

namespace koral {

namespace {

// Molar masses of the gases [kg/mol].
constexpr float MV = 0.018f;
constexpr float MN2 = 0.028f;
constexpr float MH2 = 0.002f;
constexpr float MO2 = 0.032f;
constexpr float MAR = 0.039948f;
constexpr float MKR = 0.083798f;
constexpr float MXE = 0.131293f;

// Species of the property calculation whose rows are kept per box.
constexpr I4 NSPECIES = 5;

// A box keeps its species rows only while the non-condensable gases make up at least
// this share of its gas density.
constexpr float NONCONDENSABLE_SHARE = 0.01f;

// Latent heat RV [J/kg] at the box pressure P1 [Pa]. Off the table's pressure column
// the lookup writes nothing and the box keeps the latent heat it has; a box that has
// none yet takes the value at the nearest end of the table, so that the break and
// condensation quotients by RV stay finite.
void latent_heat(const double &P1, float &RV) {
    const float p = static_cast<float>(P1);
    PROPWS(2, 5, p, RV);
    const bool in_table = p >= PROPMX(1, 2) && p <= PROPMX(60, 2);
    if (in_table || RV > 0.0f)
        return;
    RV = p < PROPMX(1, 2) ? PROPMX(1, 5) : PROPMX(60, 5);
}

// Gas density, molar mass and mixture density of box i, with its latent heat.
void first_box_pass(State &s, const I4 &i) {
    latent_heat(s.P1(i), s.RV(i));
    s.ROGAS(i) = s.ROV(i) + s.ROAR(i) + s.ROO2(i) + s.ROH2(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
    // Every later quotient by the gas density or molar mass of the box would be
    // meaningless: the model has no box without gas.
    if (!(s.ROGAS(i) > 0.0f))
        throw RunFault("box " + std::to_string(i) + ": gas density ROGAS is " +
                       message_number(s.ROGAS(i)) + " kg/m3 at model time " +
                       message_number(s.TIMEF) + " s; a box without gas has no molar mass");
    s.AMJU(i) = s.ROGAS(i) / (s.ROAR(i) / MN2 + s.ROV(i) / MV + s.ROH2(i) / MH2 + s.ROO2(i) / MO2 +
                              s.ROARG(i) / MAR + s.ROKR(i) / MKR + s.ROXE(i) / MXE);
    float dust = 0.0f;
    EXTRACT_DATA_DUST(s.NBOX, 4, i, packed(s.RODUSTCOMP, s.NBOX), dust);
    s.ROMIX(i) = s.ROGAS(i) + s.RODROP(i) + dust;
}

// Non-condensable density and molar mass, gas-mixture properties, species rows and
// Prandtl number of box i.
void second_box_pass(State &s, const I4 &i) {
    s.RON(i) = s.ROAR(i) + s.ROH2(i) + s.ROO2(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
    if (s.RON(i) > s.EPSMCH)
        s.AMJUN(i) = s.RON(i) / (s.ROAR(i) / MN2 + s.ROH2(i) / MH2 + s.ROO2(i) / MO2 +
                                 s.ROARG(i) / MAR + s.ROKR(i) / MKR + s.ROXE(i) / MXE);
    else
        s.AMJUN(i) = 0.0f;
    BXPROP(s, NSPECIES, s.T1(i), s.ROV(i), s.ROO2(i), s.ROH2(i), s.ROAR(i), s.ROARG(i), s.ROKR(i),
           s.ROXE(i), s.ALAMG(i), s.VISCG(i), s.CGAS(i), view(s.memo.DIFAUX));
    if (s.RON(i) / s.ROGAS(i) >= NONCONDENSABLE_SHARE)
        DCFILL(s.NBOX, i, NSPECIES, view(s.memo.DIFAUX), packed(s.DIFFCF, s.NBOX),
               packed(s.CPCOEF, s.NBOX));
    s.PRGAS(i) = s.VISCG(i) * s.CGAS(i) / s.ALAMG(i);
}

} // namespace

void TFUNC0(State &s) {
    TFLCL0(s.NWALL, s.NPMAX, packed(s.TWALL, s.NWALL, 1, 0), view(s.NWSTEP), s.NBOX, s.NFLMAX,
           packed(s.MXWALL, s.NWALL), packed(s.TW, s.NBOX));
    PCHCON(s.NCONN, packed(s.IVCONN, s.NCONN), s.NBOX, view(s.P1), view(s.PCON), view(s.SECCON),
           view(s.SEC));
    for (I4 i = 1; i <= s.NBOX; ++i)
        first_box_pass(s, i);
    BREAKS(s);
    for (I4 i = 1; i <= s.NBOX; ++i)
        second_box_pass(s, i);
    CONROM(s.NCONN, s.NBOX, view(s.IVCONN), view(s.VEL1), view(s.ROCONG), view(s.ROCONM),
           view(s.ROGAS), view(s.ROMIX), view(s.AMJU), view(s.AMJUC));
    EMPIRC(s);
}

void TFLCL0(const I4 &NWALL, const I4 &NPMAX, View2<double> TWALL, View1<I4> NWSTEP, const I4 &NBOX,
            const I4 &NFLMAX, View2<I4> MXWALL, View2<float> TW) {
    (void)NPMAX; // the views carry their extents
    (void)NFLMAX;
    for (I4 w = 1; w <= NWALL; ++w) {
        const I4 b1 = MXWALL(w, 1);
        if (b1 <= NBOX)
            TW(b1, MXWALL(w, 2)) = static_cast<float>(TWALL(w, 0));
        const I4 b2 = MXWALL(w, 3);
        if (b2 <= NBOX)
            TW(b2, MXWALL(w, 4)) = static_cast<float>(TWALL(w, NWSTEP(w)));
    }
}

void PCHCON(const I4 &NCONN, View2<I4> IVCONN, const I4 &NBOX, View1<double> P1, View1<float> PCON,
            View1<float> SECCON, View1<float> SEC) {
    (void)NBOX;
    for (I4 j = 1; j <= NCONN; ++j) {
        if (!(PCON(j) > 0.0f))
            continue;
        const float pa = static_cast<float>(P1(IVCONN(j, 1)));
        const float pb = static_cast<float>(P1(IVCONN(j, 2)));
        const float dp = pa - pb;
        const float adp = dp < 0.0f ? -dp : dp;
        if (adp > PCON(j))
            SEC(j) = SECCON(j);
    }
}

void DCFILL(const I4 &NBOX, const I4 &I, const I4 &N, View1<float> DIFAUX, View2<float> DIFFCF,
            View2<float> CPCOEF) {
    (void)NBOX;
    for (I4 k = 1; k <= N; ++k) {
        DIFFCF(I, k) = DIFAUX(k);
        CPCOEF(I, k) = DIFAUX(N + k);
    }
}

void MAXTAU(const I4 &ISW, const I4 &N, View1<float> X1, View1<float> X2, View1<float> X3,
            View1<float> X4, View1<float> X5, View1<float> X6, View1<float> X7, View1<float> X8,
            View1<float> X9, View1<float> X10, I4 &IRES1, I4 &IRES2) {
    float vmin = 0.0f;
    float vmax = 0.0f;
    IRES1 = -1;
    if (ISW == 0) {
        for (const View1<float> &x : {X1, X2, X3, X4}) {
            PMNMXF(x, N, vmin, vmax);
            if (vmax != vmin) {
                IRES1 = 0;
                break;
            }
        }
        if (IRES1 == 0) {
            for (const View1<float> &x : {X6, X7, X8, X9}) {
                PMNMXF(x, N, vmin, vmax);
                if (vmax > 0.0f) {
                    IRES1 = 1;
                    break;
                }
            }
        }
    }
    IRES2 = -1;
    PMNMXF(X5, N, vmin, vmax);
    if (vmax != vmin)
        IRES2 = 0;
    PMNMXF(X10, N, vmin, vmax);
    if (vmax > 0.0f)
        IRES2 = 1;
}

} // namespace koral
