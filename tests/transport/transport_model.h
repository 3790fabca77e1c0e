#pragma once
// Small box networks for the transport tests, built directly in the state: boxes with
// gas, junctions and water connections with their tables, and the solver settings.
#include <cmath>
#include <memory>
#include <vector>

#include "core/state.h"
#include "model/connection_tables.h"
#include "model/small_model.h"

namespace koral::testing {

constexpr float SMALL = 10.0f * 0x1p-24f; // EPSMCH
constexpr float EPSDEG_VALUE = 0x1p-23f;

// nbox boxes of 1 m3 at 300 K holding 1 kg/m3 of nitrogen, each junction of 1 m2 and
// velocity 0, the water connections `water`, no sources; a step of 1 s ending at 1 s.
inline std::unique_ptr<State> transport_model(int nbox, const Pairs &junctions,
                                              const Pairs &water = {}) {
    auto s = small_model(nbox);
    store_pairs(s->IVCONN, s->NCONN, junctions);
    store_pairs(s->IVCONW, s->NCONW, water);
    A1<I4, MXBOX> IW;
    NCMCL(s->NCONN, nbox, view(s->IVCONN), s->MAXCN, view(IW));
    NCWMCL(s->NCONW, nbox, view(s->IVCONW), s->MAXCW, view(IW));
    const auto MXCONN = packed(s->MXCONN, nbox, 1, 0);
    MXCNCL(s->MAXCN, MXCONN, view(s->IVCONN), s->NCONN, nbox);
    MXIVCL(s->MAXCN, MXCONN, view(s->IVCONN), packed(s->MXIV, nbox, 1, 1), s->NCONN, nbox);
    MXCWCL(s->MAXCW, packed(s->MXCONW, nbox, 1, 0), view(s->IVCONW), s->NCONW, nbox);
    for (int j = 1; j <= s->NCONN; ++j)
        s->SEC(j) = 1.0f;

    s->RLXOMG = 1.0f;
    s->RLXEPS = 1.0e-6f;
    s->ITRMAX = 200;
    s->DTCUT = 0.5f;
    s->EPSMCH = SMALL;
    s->EPSDEG = EPSDEG_VALUE;
    s->DT = 1.0f;
    s->DTNEW = 1.0f;
    s->TIME = 1.0;
    for (int c = 1; c <= 4; ++c) {
        s->RDUST(c) = 1.0e-6f;
        s->RODST(c) = 3000.0f;
    }
    for (int i = 1; i <= nbox; ++i) {
        s->T0(i) = s->T1(i);
        s->ROGAS(i) = s->ROAR(i);
        s->AMJU(i) = 0.028f;
        s->P0(i) = static_cast<double>(s->ROGAS(i) / s->AMJU(i) * 8.314f * s->T1(i));
        s->P1(i) = s->P0(i);
        s->VISCG(i) = 1.8e-5f;
        s->FPOOL(i) = 1.0f;
        s->TWAT0(i) = 300.0f;
    }
    return s;
}

// Mass [kg] of one species over the boxes.
inline double mass(const State &s, const A1<float, 10> &density) {
    double m = 0.0;
    for (int i = 1; i <= s.NBOX; ++i)
        m += static_cast<double>(density(i)) * s.VOL(i);
    return m;
}

// Airborne mass [kg] of dust component c over the boxes.
inline double dust_mass(State &s, int c) {
    const auto RODUSTCOMP = packed(s.RODUSTCOMP, s.NBOX);
    double m = 0.0;
    for (int i = 1; i <= s.NBOX; ++i)
        m += static_cast<double>(RODUSTCOMP(i, c)) * s.VOL(i);
    return m;
}

} // namespace koral::testing
