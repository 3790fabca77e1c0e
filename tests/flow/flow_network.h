#pragma once
// Small junction networks built directly in the state, with the values the start of
// an attempt leaves for the flow solution: nitrogen in every box at its pressure, the
// connection tables, the donor values of the junctions from their velocities.
#include <memory>
#include <vector>

#include "core/state.h"
#include "flow/conrom.h"
#include "model/connection_tables.h"

namespace koral::testing {

constexpr float EPSMCH = 10.0f * 0x1p-24f; // the model's smallest significant value
constexpr double R_GAS = 8.314;            // [J/(mol K)]

struct BoxSpec {
    double p;           // pressure [Pa]
    float vol = 100.0f; // [m3]
    float t = 300.0f;   // [K]
    float hbox = 0.0f;  // reference elevation [m]
};

struct JunctionSpec {
    int from, to;
    float sec = 0.5f;   // flow area [m2]
    float rlxl = 2.0f;  // inertia length [m]
    float zita = 0.0f;  // loss coefficient
    float vel = 0.0f;   // velocity at the start of the attempt [m/s]
    int izita = 1;      // loss model
    float hconn = 0.0f; // elevation [m]
};

// The network with nitrogen (0.028 kg/mol) at the given pressures and temperatures,
// solver settings that accept easily, and a step of DT seconds.
inline std::unique_ptr<State> network(const std::vector<BoxSpec> &boxes,
                                      const std::vector<JunctionSpec> &junctions,
                                      float DT = 0.05f) {
    auto s = std::make_unique<State>();
    s->NBOX = static_cast<I4>(boxes.size());
    s->NCONN = static_cast<I4>(junctions.size());
    for (int i = 1; i <= s->NBOX; ++i) {
        const BoxSpec &b = boxes[i - 1];
        s->VOL(i) = b.vol;
        s->T0(i) = b.t;
        s->T1(i) = b.t;
        s->HBOX(i) = b.hbox;
        s->P0(i) = b.p;
        s->P1(i) = b.p;
        s->AMJU(i) = 0.028f;
        s->ROAR(i) = static_cast<float>(b.p * 0.028 / (R_GAS * b.t));
        s->ROGAS(i) = s->ROAR(i);
        s->ROMIX(i) = s->ROAR(i);
    }
    for (int k = 1; k <= s->NCONN; ++k) {
        const JunctionSpec &j = junctions[k - 1];
        s->IVCONN(k) = j.from;
        s->IVCONN(s->NCONN + k) = j.to;
        s->SEC0(k) = j.sec;
        s->SEC(k) = j.sec;
        s->IARMAT(k) = 1;
        s->IZITA(k) = j.izita;
        s->RLXL(k) = j.rlxl;
        s->ZITA(k) = j.zita;
        s->HCONN(k) = j.hconn;
        s->VEL0(k) = j.vel;
        s->VEL1(k) = j.vel;
    }
    A1<I4, 10> IW;
    NCMCL(s->NCONN, s->NBOX, view(s->IVCONN), s->MAXCN, view(IW));
    MXCNCL(s->MAXCN, packed(s->MXCONN, s->NBOX, 1, 0), view(s->IVCONN), s->NCONN, s->NBOX);
    MXIVCL(s->MAXCN, packed(s->MXCONN, s->NBOX, 1, 0), view(s->IVCONN),
           packed(s->MXIV, s->NBOX, 1, 1), s->NCONN, s->NBOX);
    CONROM(s->NCONN, s->NBOX, view(s->IVCONN), view(s->VEL1), view(s->ROCONG), view(s->ROCONM),
           view(s->ROGAS), view(s->ROMIX), view(s->AMJU), view(s->AMJUC));

    s->RLXOMG = 1.0f;
    s->RLXEPS = 1.0e-6f;
    s->ITRMAX = 10000;
    s->DTCUT = 0.5f;
    s->EPSVEL = 1.0f;
    s->BALMAX = 1.0f;
    s->AKAPPA = 1.33f;
    s->EPSMCH = EPSMCH;
    s->DT = DT;
    s->DTNEW = DT;
    return s;
}

// Amount of gas in the network [mol]: the sum of VOL P / (R T) over the boxes.
inline double moles(const State &s) {
    double n = 0.0;
    for (int i = 1; i <= s.NBOX; ++i)
        n += static_cast<double>(s.VOL(i)) * s.P1(i) / (R_GAS * static_cast<double>(s.T1(i)));
    return n;
}

} // namespace koral::testing
