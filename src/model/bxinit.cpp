#include "model/bxinit.h"

#include <cmath>
#include <string>

#include "core/fault.h"

#include "model/connection_tables.h"
#include "walls/twinit.h"

namespace koral {

namespace {

template <typename T>
void fill_surface_table(I4 NBOX, I4 NENV, I4 NFLMAX, View2<T> table, View2<T> boxes,
                        View1<T> environment) {
    for (I4 i = 1; i <= NBOX + NENV; ++i) {
        if (i <= NBOX) {
            for (I4 j = 1; j <= NFLMAX; ++j)
                table(i, j) = boxes(i, j);
        } else {
            // An environment box has one surface, in column 1 of its row.
            table(i, 1) = environment(i - NBOX);
        }
    }
}

// Ideal-gas state of every box, the mean pressure and the deviations from it.
void ideal_gas_state(State &s) {
    float S = 0.0f;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.VHOLE(i) = 0.0f;
        s.GSPRAY(i) = 0.0f;
        s.TSPRAY(i) = 0.0f;
        s.ROGAS(i) =
            s.ROV(i) + s.ROAR(i) + s.ROO2(i) + s.ROH2(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
        const float M = s.ROAR(i) / 0.028f + s.ROV(i) / 0.018f + s.ROO2(i) / 0.032f +
                        s.ROH2(i) / 0.002f + s.ROARG(i) / 0.039948f + s.ROKR(i) / 0.083798f +
                        s.ROXE(i) / 0.131293f;
        if (M == 0.0f)
            throw InputError("box " + std::to_string(i) +
                             " holds no gas: all its gas densities are 0, so it has no molar "
                             "mass and no pressure");
        s.AMJU(i) = s.ROGAS(i) / M;
        const float quotient = s.ROGAS(i) / s.AMJU(i);
        const float product = quotient * 8.314f;
        s.P0(i) = static_cast<double>(product * s.T1(i));
        // Densities or a temperature near the largest single-precision value give a
        // pressure beyond it; every later step would be computed from it.
        if (!std::isfinite(s.P0(i)))
            throw InputError("box " + std::to_string(i) + ": the initial pressure " +
                             message_number(s.P0(i)) + " Pa from gas density " +
                             message_number(s.ROGAS(i)) + " kg/m3 and temperature " +
                             message_number(s.T1(i)) + " K is not a finite number");
        s.P1(i) = s.P0(i);
        S = static_cast<float>(static_cast<double>(S) + s.P0(i));
        s.T0(i) = s.T1(i);
        s.SPROD(i) = 0.0f;
        s.DRODDT(i) = 0.0f;
        s.DQSP(i) = 0.0f;
        s.SQSP(i) = 0.0f;
        s.SGPSP(i) = 0.0f;
    }
    s.PMEAN = S / static_cast<float>(s.NBOX);
    // Finite pressures whose sum overflows leave no mean to measure deviations from.
    if (!std::isfinite(s.PMEAN))
        throw InputError("the mean initial pressure of the boxes is " + message_number(s.PMEAN) +
                         ", not a finite number; the initial pressures are too large for the "
                         "model");
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.PDL0(i) = static_cast<float>(s.P0(i) - static_cast<double>(s.PMEAN));
        s.PDL1(i) = s.PDL0(i);
    }
}

// Connection tables of the flow junctions, spray junctions and water connections, the
// spray start times and the spray cascade. The model is checked against the storage of
// every table before the first table is written.
void connection_tables(State &s) {
    check_connection_ends(s);
    A1<I4, MXBOX> IW;
    NCMCL(s.NCONN, s.NBOX, view(s.IVCONN), s.MAXCN, view(IW));
    check_end_room("flow-junction", view(IW), s.NBOX, flow_end_limit(s.NBOX));
    NCJMCL(s.NJSPR, s.NBOX, view(s.JUNSPR), s.MAXSJ, view(IW));
    check_end_room("spray-junction", view(IW), s.NBOX, spray_end_limit(s.NBOX));
    NCWMCL(s.NCONW, s.NBOX, view(s.IVCONW), s.MAXCW, view(IW));
    check_end_room("water-connection", view(IW), s.NBOX, water_end_limit(s.NBOX));

    const auto MXCONN = packed(s.MXCONN, s.NBOX, 1, 0);
    const auto MXIV = packed(s.MXIV, s.NBOX, 1, 1);
    const auto MXCONW = packed(s.MXCONW, s.NBOX, 1, 0);
    const auto MXJUNC = packed(s.MXJUNC, s.NBOX, 1, 0);
    const auto MXSPR = packed(s.MXSPR, s.NBOX, 1, 0);
    MXCJCL(s.MAXSJ, MXJUNC, view(s.JUNSPR), s.NJSPR, s.NBOX);
    MXCWCL(s.MAXCW, MXCONW, view(s.IVCONW), s.NCONW, s.NBOX);
    MXCNCL(s.MAXCN, MXCONN, view(s.IVCONN), s.NCONN, s.NBOX);
    MXIVCL(s.MAXCN, MXCONN, view(s.IVCONN), MXIV, s.NCONN, s.NBOX);
    MXSPCL(s.MAXSJ, MXJUNC, view(s.JUNSPR), MXSPR, s.NJSPR, s.NBOX);

    A1<I4, 2 * MXSPRJ> IARRAY;
    A1<float, MXBOX> FARRAY;
    SPRTST(s.NBOX, s.NJSPR, view(s.PARTJN), view(s.JUNSPR), view(s.TIMESP), view(IARRAY),
           view(FARRAY));
    CIRCCL(s.NBOX, s.MAXSJ, view(s.NBXSPR), MXJUNC, s.NSPLEV, packed(s.MXSYSS, s.NBOX + 1, 0, 1));
}

// Every surface group of a box with an area exchanges heat with the gas and condenses
// vapour at the temperature of the wall side that faces it. A group with an area that
// no wall side faces would have no surface temperature (0 K) for the whole run.
void check_surfaces_faced_by_walls(State &s) {
    const auto FLAT = packed(s.FLAT, s.NBOX + s.NENV);
    const auto MXWALL = packed(s.MXWALL, s.NWALL);
    for (I4 i = 1; i <= s.NBOX; ++i)
        for (I4 j = 1; j <= s.IVBXFL(i); ++j) {
            if (FLAT(i, j) == 0.0f)
                continue;
            bool faced = false;
            for (I4 w = 1; w <= s.NWALL && !faced; ++w)
                faced = (MXWALL(w, 1) == i && MXWALL(w, 2) == j) ||
                        (MXWALL(w, 3) == i && MXWALL(w, 4) == j);
            if (!faced)
                throw InputError("box " + std::to_string(i) + ", surface group " +
                                 std::to_string(j) + ": it has an area of " +
                                 real_text(FLAT(i, j)) +
                                 " m2 but no wall side faces it (item 52 gives the box and "
                                 "surface group of each wall side)");
        }
}

template <typename A> void clear_all(A &a) {
    for (int k = 1; k <= A::capacity; ++k)
        a.place(k) = 0;
}

} // namespace

void FLINIT(I4 NBOX, I4 NENV, I4 NFLMAX, View2<float> FLAT, View2<float> FL1, View1<float> FL2) {
    fill_surface_table(NBOX, NENV, NFLMAX, FLAT, FL1, FL2);
}

void ALINIT(I4 NBOX, I4 NENV, I4 NFLMAX, View2<I4> IALFA, View2<I4> IALF1, View1<I4> IALF2) {
    fill_surface_table(NBOX, NENV, NFLMAX, IALFA, IALF1, IALF2);
}

void ALVIEW(State &s) {
    for (I4 c = 0; c <= MXCODE; ++c)
        s.MXVIEW(c, -1) = c;
    s.MXVIEW(0, 0) = 0;
    for (I4 c = 1; c <= 3; ++c) {
        s.MXVIEW(c, 0) = 1;
        s.MXVIEW(c, 1) = c;
    }
}

void BXINIT(State &s) {
    s.TIME = 0.0;
    clear_all(s.SPG);
    clear_all(s.SPT);
    for (I4 k = 1; k <= s.NCONN; ++k) {
        s.VEL0(k) = 0.0f;
        s.VEL1(k) = 0.0f;
        s.SEC0(k) = s.SEC(k); // the nominal flow area is the area read
    }

    const I4 rows = s.NBOX + s.NENV;
    FLINIT(s.NBOX, s.NENV, s.NFLMAX, packed(s.FLAT, rows), packed(s.FL1, MXBOX), view(s.FL2));
    ALINIT(s.NBOX, s.NENV, s.NFLMAX, packed(s.IALFA, rows), packed(s.IALF1, MXBOX), view(s.IALF2));
    TWINIT(s);
    check_surfaces_faced_by_walls(s);
    ALVIEW(s);

    // The first pool update falls due after one pool interval (at once when it is 0).
    s.TWATNX = s.DTWAT;
    ideal_gas_state(s);
    for (I4 i = 1; i <= s.NBOX; ++i)
        s.NPRNFL(i) = 1;
    // Pools start empty, at the gas temperature of their box.
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.VWAT0(i) = 0.0f;
        s.VWAT1(i) = 0.0f;
        s.TWAT1(i) = 0.0f;
        s.TWAT0(i) = s.T0(i);
    }

    connection_tables(s);

    // Noble-gas account: the initial masses of argon, krypton and xenon [kg].
    float argon = 0.0f, krypton = 0.0f, xenon = 0.0f;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        argon = argon + s.ROARG(i) * s.VOL(i);
        krypton = krypton + s.ROKR(i) * s.VOL(i);
        xenon = xenon + s.ROXE(i) * s.VOL(i);
    }
    s.SSOURS_RIG(1) = argon;
    s.SSOURS_RIG(2) = krypton;
    s.SSOURS_RIG(3) = xenon;

    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.SCHMH2(i) = 0.0f;
        s.SCHMO2(i) = 0.0f;
        s.H2REC(i) = 0.0f;
        s.O2REC(i) = 0.0f;
        s.VREC(i) = 0.0f;
        s.AN_RECH2(i) = 0.0f;
        s.AN_RECO2(i) = 0.0f;
        s.AN_RECV(i) = 0.0f;
    }
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.GROH2(i) = 0.0f;
        s.GROARG(i) = 0.0f;
        s.GROKR(i) = 0.0f;
        s.GROXE(i) = 0.0f;
        s.ROARG(i) = 0.0f;
        s.ROKR(i) = 0.0f;
        s.ROXE(i) = 0.0f;
    }

    // Dust: the initial densities read from the model file are the start state; the
    // accounts of injected, settled and airborne dust start at zero.
    for (int k = 1; k <= decltype(s.RODUSTCOMP)::capacity; ++k)
        s.RODUSTCOMP.place(k) = s.RODUSTCOMP0.place(k);
    clear_all(s.SDUSTM);
    clear_all(s.DUSTVM);
    clear_all(s.DUSTSEDM);
    clear_all(s.GAMDUSTCOMPSED);
    clear_all(s.GDUSTCOMP);
    clear_all(s.DUSTCOMPVM);
    clear_all(s.DUSTCOMPSEDM);
    clear_all(s.SDUSTCOMPM);
    clear_all(s.GCS);
    clear_all(s.GSR);
    clear_all(s.GI);

    // External sources; the built-in scenario sets its own before every attempt.
    clear_all(s.GROW0);
    clear_all(s.EGROW0);
    clear_all(s.GROV0);
    clear_all(s.EGROV0);
    clear_all(s.GROH2);
    clear_all(s.GRON2);
    clear_all(s.GROO2);
    clear_all(s.GROVAR);
    clear_all(s.TGROAR);
    clear_all(s.GROOUT);
    clear_all(s.GWOUT);
    clear_all(s.GSPR0);
    clear_all(s.ESPR0);

    s.LDUMP = false;
    s.RESTRT = false;
}

} // namespace koral
