#include "flow/tfunc1.h"

#include "flow/combustion.h"
#include "props/recombiners.h"
#include "run/step_growth.h"

namespace koral {

namespace {

// Molar masses of hydrogen, oxygen and vapour [kg/mol].
constexpr float AM_H2 = 0.002f;
constexpr float AM_O2 = 0.032f;
constexpr float AM_V = 0.018f;

// Recombiner rates of the end-of-step state: all 0, and filled by RECRVK only when
// some box holds hydrogen above 10 EPSMCH [kg/m3].
void recombiner_rates(State &s) {
    float largest = 0.0f;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.SCHREC(i) = 0.0f;
        if (s.ROH2(i) > largest)
            largest = s.ROH2(i);
    }
    if (largest > 10.0f * s.EPSMCH)
        RECRVK(s);
}

// Lowers DTNEW to a recombiner step limit [s]. A limit that is not positive, or not a
// number, sets no limit: the step must stay positive.
void limit_step(float &DTNEW, float limit) {
    if (limit > 0.0f && limit < DTNEW)
        DTNEW = limit;
}

// Time [s] in which the recombiners of box i would use up its scarcer reactant: all
// its oxygen when oxygen is scarcer, otherwise its hydrogen down to a mole fraction of
// 1.0e-5. A sink not above EPSMCH sets no limit.
void recombiner_step_limit(State &s, I4 i) {
    const float nO2 = s.ROO2(i) / AM_O2;
    const float nH2 = s.ROH2(i) / AM_H2;
    if (0.5f * nH2 > nO2) {
        if (s.SCHMO2(i) > s.EPSMCH)
            limit_step(s.DTNEW, s.ROO2(i) / s.SCHMO2(i) * s.VOL(i));
    } else if (s.SCHMH2(i) > s.EPSMCH) {
        limit_step(s.DTNEW, s.VOL(i) / s.SCHMH2(i) *
                                (s.ROH2(i) - 1.0e-5f * s.ROGAS(i) * AM_H2 / s.AMJU(i)) /
                                (1.0e-5f + 1.0f));
    }
}

// Moves one quantum q from a running account to its account of whole quanta when the
// running account exceeds it.
void move_quantum(float &running, float &quanta, float q) {
    if (running > q) {
        running = running - q;
        quanta = quanta + q;
    }
}

// Recombiner sinks of hydrogen and oxygen and source of vapour for the next step
// (half a mole of oxygen and one mole of vapour per mole of hydrogen), the step limit,
// and the accounts of the step just completed.
void recombiner_terms(State &s) {
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const float r = s.SCHREC(i);
        s.SCHMH2(i) = r;
        s.SCHMO2(i) = r * 0.5f * AM_O2 / AM_H2;
        recombiner_step_limit(s, i);
        s.SCHMV(i) = s.SCHMH2(i) * AM_V / AM_H2;

        s.H2REC(i) += r * s.DT;
        s.O2REC(i) += s.SCHMO2(i) * s.DT;
        s.VREC(i) += s.SCHMV(i) * s.DT;

        // Whole kilograms while the recombiners run; small leftovers drain in quanta of
        // 100 EPSMCH. A rate that is not a number counts as running.
        const float q = !(s.SCHREC(i) <= 10.0f * s.EPSMCH) ? 1.0f : 100.0f * s.EPSMCH;
        move_quantum(s.H2REC(i), s.AN_RECH2(i), q);
        move_quantum(s.O2REC(i), s.AN_RECO2(i), q);
        move_quantum(s.VREC(i), s.AN_RECV(i), q);
    }
}

} // namespace

void TFUNC1(State &s) {
    TIMEST(s.DTNEW, s.ITRINC, s.DTINC, s.ITRMXO);
    ZERO_QENVIR(s);
    recombiner_rates(s);
    DIAGN_FLAME(s);
    recombiner_terms(s);
    SOURSC(s);
    MASSDUSTS(s);
    MASSDUSTBOX(s);
}

void ZERO_QENVIR(State &s) {
    ZERO_QENVIR_CL(s.NWALL, packed(s.QENVIR, s.NWALL));
}

void ZERO_QENVIR_CL(const I4 &N, View2<float> Q) {
    for (I4 w = 1; w <= N; ++w) {
        Q(w, 1) = 0.0f;
        Q(w, 2) = 0.0f;
    }
}

void SOURSC(State &s) {
    A1<float, 10> *const sources[3] = {&s.GROARG, &s.GROKR, &s.GROXE};
    for (I4 k = 1; k <= 3; ++k) {
        float sum = 0.0f;
        for (I4 i = 1; i <= s.NBOX; ++i)
            sum = sum + (*sources[k - 1])(i)*s.DT;
        s.SSOURS_RIG(k) = s.SSOURS_RIG(k) + sum;
    }
}

void MASSDUSTS(State &s) {
    auto GDUSTCOMP = packed(s.GDUSTCOMP, s.NBOX);
    auto SDUSTCOMPM = packed(s.SDUSTCOMPM, s.NBOX);
    for (I4 c = 1; c <= 4; ++c) {
        double sum = 0.0;
        for (I4 i = 1; i <= s.NBOX; ++i) {
            const double m = static_cast<double>(GDUSTCOMP(i, c) * s.DT);
            SDUSTCOMPM(i, c) += m;
            sum += m;
        }
        s.SDUSTM(c) += sum;
    }
}

void MASSDUSTBOX(State &s) {
    auto DUSTCOMPSEDM = packed(s.DUSTCOMPSEDM, s.NBOX);
    auto DUSTCOMPVM = packed(s.DUSTCOMPVM, s.NBOX);
    auto RODUSTCOMP = packed(s.RODUSTCOMP, s.NBOX);
    for (I4 c = 1; c <= 4; ++c) {
        // Deposited: the mass the settling of the accepted transport removed, so that
        // airborne plus deposited dust keeps what was there and what was injected.
        double deposited = 0.0;
        for (I4 i = 1; i <= s.NBOX; ++i) {
            DUSTCOMPSEDM(i, c) += s.memo.DUSTSEDSTEP(i, c);
            deposited += DUSTCOMPSEDM(i, c);
        }
        s.DUSTSEDM(c) = deposited;

        double airborne = 0.0;
        for (I4 i = 1; i <= s.NBOX; ++i) {
            DUSTCOMPVM(i, c) = static_cast<double>(RODUSTCOMP(i, c) * s.VOL(i));
            airborne += DUSTCOMPVM(i, c);
        }
        s.DUSTVM(c) = airborne;
    }
}

} // namespace koral
