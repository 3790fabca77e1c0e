#include "walls/spray.h"

#include <cmath>

#include "props/gas_properties.h"
#include "props/steam_table.h"
#include "util/extrema.h"

namespace koral {

namespace {

// Heat capacity of liquid water at and below the triple point [J/(kg K)].
constexpr float CPW_TRIPLE = 4181.01f;
constexpr float T_TRIPLE = 273.16f;
// The drop temperature has converged when an iterate moves by no more than this [K].
constexpr float T_TOLERANCE = 0.001f;
// Spray end time while some box has spray input [s]: the pools receive spray water.
constexpr float SPRAY_ON_END = 1.0e9f;

// Spray members of a box without spray input.
void clear_spray(State &s, std::int32_t i) {
    s.GSPRAY(i) = 0.0f;
    s.TSPRAY(i) = 0.0f;
    s.DQSP(i) = 0.0f;
    s.SQSP(i) = 0.0f;
    s.SGPSP(i) = 0.0f;
    s.SPROD(i) = 0.0f;
    s.DRODDT(i) = 0.0f;
}

// Per-nozzle spray flow and temperature of a box with spray input, and the gas
// properties of the box that the cascade reads.
void set_spray_input(State &s, std::int32_t i) {
    s.GSPRAY(i) = s.GSPR0(i);
    // A spray given by its enthalpy gets the temperature of saturated liquid of that
    // enthalpy; otherwise the spray temperature stands as given.
    if (s.ESPR0(i) > 100.0f)
        PROPWS(3, 1, s.ESPR0(i), s.TSPR0(i));
    s.TSPRAY(i) = s.TSPR0(i);
    s.ROGAS(i) = s.ROV(i) + s.ROAR(i) + s.ROO2(i) + s.ROH2(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
    A1<float, 10> work;
    BXPROP(s, 5, s.T1(i), s.ROV(i), s.ROO2(i), s.ROH2(i), s.ROAR(i), s.ROARG(i), s.ROKR(i),
           s.ROXE(i), s.ALAMG(i), s.VISCG(i), s.CGAS(i), view(work));
}

} // namespace

void SPRAY(State &s) {
    const float time = static_cast<float>(s.TIME);
    float gmin = 0.0f, gmax = 0.0f;
    std::int32_t imin = 0, imax = 0;
    FVMNMX(1, s.NBOX, view(s.GSPR0), gmin, imin, gmax, imax);
    s.TSPEND = gmax > 0.0f ? SPRAY_ON_END : 0.0f;

    // Every box's spray input first, then one evaluation of the cascade. The held-up water
    // of a box with spray input advances once per step. A box without spray input of its
    // own has its spray terms, held-up water and rate cleared before the evaluation, so as a
    // receiving box it is evaluated without held-up water; it keeps the terms of that
    // evaluation, whatever its number, until the next call clears them.
    for (std::int32_t i = 1; i <= s.NBOX; ++i) {
        if (s.GSPR0(i) > 0.0f)
            set_spray_input(s, i);
        else
            clear_spray(s, i);
    }
    if (s.TSPEND > 0.0f)
        WSPRAY(s.NBOX, s.NJSPR, s.MAXSJ, 5, s.NSPLEV, view(s.NBXSPR), view(s.PARTJN),
               view(s.TIMESP), packed(s.JUNSPR, s.NJSPR), packed(s.MXSPR, s.NBOX, 1, 0),
               packed(s.MXSYSS, s.NBOX + 1, 0, 1), time, s.DT, view(s.T1), view(s.ROGAS),
               view(s.CGAS), view(s.ROV), view(s.RV), view(s.VOL), view(s.GSPRAY), view(s.TSPRAY),
               packed(s.SPG, s.NBOX), packed(s.SPT, s.NBOX), view(s.SPROD), view(s.DRODDT),
               view(s.DQSP), view(s.SQSP), view(s.SGPSP));
}

void WSPRAY(const std::int32_t &NBOX, const std::int32_t &NJSPR, const std::int32_t &MAXSJ,
            const std::int32_t &NLEV, const std::int32_t &NSPLEV, View1<std::int32_t> NBXSPR,
            View1<float> PARTJN, View1<float> TIMESP, View2<std::int32_t> JUNSPR,
            View2<std::int32_t> MXSPR, View2<std::int32_t> MXSYSS, const float &time,
            const float &DT, View1<float> T1, View1<float> ROGAS, View1<float> CGAS,
            View1<float> ROV, View1<float> RV, View1<float> VOL, View1<float> GSPRAY,
            View1<float> TSPRAY, View2<float> SPG, View2<float> SPT, View1<float> SPROD,
            View1<float> DRODDT, View1<float> DQSP, View1<float> SQSP, View1<float> SGPSP) {
    (void)NBOX; // the tables are viewed with their leading dimensions
    (void)NJSPR;
    (void)MAXSJ;
    (void)NLEV;
    for (std::int32_t level = 1; level <= NSPLEV; ++level) {
        for (std::int32_t k = 1; k <= MXSYSS(0, level); ++k) {
            const std::int32_t b = MXSYSS(k, level);
            if (level == 1) {
                SPG(b, 1) = static_cast<float>(NBXSPR(b)) * GSPRAY(b);
                SPT(b, 1) = TSPRAY(b);
            }
            if (SPG(b, 1) > 0.0f) {
                SPROD(b) = SPROD(b) + DRODDT(b) * DT;
                if (!(SPROD(b) > 0.0f))
                    SPROD(b) = 0.0f;
                // Heat capacity of the entering water.
                float cw = CPW_TRIPLE;
                if (SPT(b, 1) > T_TRIPLE)
                    PROPWS(1, 8, SPT(b, 1), cw);
                // Sensible heat per kelvin of the gas with its held-up drops and of the
                // spray entering over the step, as vapour density [kg/(m3 K)].
                const float Cb = (ROGAS(b) * CGAS(b) + SPROD(b) * cw) / RV(b);
                const float Cs = ((SPG(b, 1) * cw) * DT) / (VOL(b) * RV(b));

                // Equilibrium temperature: Cb (T - T1) + Cs (T - SPT) = ROV - rho_s(T), by
                // Newton's method with DRODT as the slope of the saturated vapour density.
                // Near the triple point the density has a kink and the iterates may cycle;
                // the last one then stands.
                float T = T1(b);
                float Tn = T;
                float rhos = 0.0f;
                for (std::int32_t pass = 1;; ++pass) {
                    float slope = 0.0f;
                    rhos = 0.0f;
                    if (T > T_TRIPLE) {
                        PROPWS(1, 7, T, rhos);
                        slope = DRODT(T);
                    }
                    Tn = (Cb * T1(b) + ROV(b) + Cs * SPT(b, 1) - rhos + slope * T) /
                         (Cb + Cs + slope);
                    if (!(std::fabs(Tn - T) > T_TOLERANCE) || pass >= SPRAY_MAX_PASSES)
                        break;
                    T = Tn;
                }

                // Vapour above saturation condenses on the drops; drops never evaporate.
                SGPSP(b) = rhos < ROV(b) ? VOL(b) * (ROV(b) - rhos) / DT : 0.0f;
                DRODDT(b) = ((SPG(b, 1) - SPG(b, 2)) + SGPSP(b)) / VOL(b);
                DQSP(b) = SPG(b, 1) * cw;
                SQSP(b) = DQSP(b) * SPT(b, 1) + SGPSP(b) * RV(b);
                // From its start time on the box passes its spray, with the condensate, on.
                if (time >= TIMESP(b)) {
                    const float out = SPG(b, 1) + SGPSP(b);
                    SPG(b, 2) = out > 0.0f ? out : 0.0f;
                    SPT(b, 2) = Tn;
                }
            }
            // Spray handed on to this box through its receiving spray junctions; it takes
            // effect at the next evaluation.
            if (level >= 2) {
                for (std::int32_t j = 1; j <= MXSPR(b, 0); ++j) {
                    const std::int32_t jn = MXSPR(b, j);
                    if (jn <= 0)
                        continue;
                    const std::int32_t a = JUNSPR(jn, 1);
                    if (SPG(a, 2) > 0.0f) {
                        SPG(b, 1) = SPG(a, 2) * PARTJN(jn);
                        SPT(b, 1) = SPT(a, 2);
                    }
                }
            }
        }
    }
}

} // namespace koral
