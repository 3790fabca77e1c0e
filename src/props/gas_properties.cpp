#include "props/gas_properties.h"

#include <cmath>

namespace koral {

namespace {

// Gas constant of the property calculation [J/(mol K)] and calories per joule.
constexpr float RGAS = 8.31443f;
constexpr float CAL = 4.1868f;

// A species counts as present above this mole amount [kmol/m3] (2^-63).
constexpr float FRACT_MIN = 0x1p-63f;

// Mole and mass fractions of the call, its temperature and its ideal-gas pressure
// [atm]. TWO is set when at least two species are present.
void TOFRAC(State &s, const std::int32_t &LUMPED, const float &T, const float &ROV,
            const float &ROO2, const float &ROH2, const float &ROAR, const float &ROARG,
            const float &ROKR, const float &ROXE, bool &TWO) {
    s.TPROP = T;
    s.FRACT(s.ISPV) = ROV / s.MMASS(s.ISPV);
    s.FRACT(s.ISPO2) = ROO2 / s.MMASS(s.ISPO2);
    s.FRACT(s.ISPH2) = ROH2 / s.MMASS(s.ISPH2);
    s.FRACT(s.ISPN2) = ROAR / s.MMASS(s.ISPN2);
    s.MFRACT(s.ISPV) = ROV;
    s.MFRACT(s.ISPO2) = ROO2;
    s.MFRACT(s.ISPH2) = ROH2;
    s.MFRACT(s.ISPN2) = ROAR;
    if (LUMPED == 1) {
        s.FRACT(s.ISPRG) = ROARG / s.MMAR + ROKR / s.MMKR + ROXE / s.MMXE;
        s.MFRACT(s.ISPRG) = ROARG + ROKR + ROXE;
    }

    float SX = 0.0f;
    float SM = 0.0f;
    int present = 0;
    for (int k = 1; k <= s.NSPEC; ++k) {
        SX = SX + s.FRACT(k);
        SM = SM + s.MFRACT(k);
        if (s.FRACT(k) > FRACT_MIN)
            ++present;
    }
    TWO = present >= 2;
    for (int k = 1; k <= s.NSPEC; ++k) {
        s.FRACT(k) = s.FRACT(k) / SX;
        s.MFRACT(k) = s.MFRACT(k) / SM;
    }
    s.PPROP = 1000.0f * SX * RGAS * s.TPROP / 101325.0f;
}

// Molar heat capacities at constant volume [cal/(mol K)], species specific heats
// [J/(kg K)] into MIXCPC(IOFF+k) and the mixture specific heat CGAS.
void CPMIX(State &s, const std::int32_t &IOFF, const std::int32_t &LUMPED, float &CGAS,
           View1<float> MIXCPC) {
    const int last = LUMPED == 1 ? 5 : 4;
    float sum = 0.0f;
    for (int k = 1; k <= last; ++k) {
        s.CV(k) = (s.CP(k) - RGAS) / CAL;
        const float ck = 1000.0f * s.CP(k) / s.MMASS(k);
        MIXCPC(IOFF + k) = ck;
        sum = sum + s.MFRACT(k) * ck;
    }
    CGAS = sum;
}

// Reduced collision integral for viscosity of species k at T [K]: the fit of
// Neufeld, Janzen and Aziz with Brokaw's correction for polar gases. For the lumped
// noble gas it first sets the well depth from the mean molar mass.
float VOMEGA(State &s, const float &T, const std::int32_t &k) {
    if (k == s.ISPRG) {
        const float ek = 3.918584f * s.MMASS(5) - 6.7844043f;
        s.EK(5) = ek > 18.5f ? ek : 18.5f;
    }
    const float TS = T / s.EK(k);
    return 1.16145f / std::pow(TS, 0.14874f) + 0.52487f / std::exp(0.77320f * TS) +
           2.16178f / std::exp(2.43787f * TS) + 0.2f * (s.DELTA(k) * s.DELTA(k)) / TS;
}

// Viscosity mixing factors sqrt(M_j / M_i) of the first N species.
void FIJMXV(State &s, const std::int32_t &N, Mat<float, 1, 5, 1, 5> &F) {
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= N; ++j) {
            if (i < j)
                F(i, j) = std::sqrt(s.MMASS(j) / s.MMASS(i));
            else if (i == j)
                F(i, j) = 1.0f;
            else
                F(i, j) = 1.0f / F(j, i);
        }
    }
}

// Species viscosities (Chapman-Enskog) into VISC [1e-6 Pa s] and the mixture
// viscosity VISCM [Pa s] by the mixing rule of Herning and Zipperer.
void ETAMIX(State &s, const std::int32_t &LUMPED, float &VISCM) {
    if (LUMPED == 1)
        s.SIGMA(5) = 0.02674125f * s.MMASS(5) + 2.7336733f;
    for (int k = 1; k <= s.NSPEC; ++k) {
        const float omega = VOMEGA(s, s.TPROP, k);
        s.VISC(k) = 26.69f * std::sqrt(s.TPROP * s.MMASS(k)) / (s.SIGMA(k) * s.SIGMA(k) * omega);
    }
    auto &FIJ = s.memo.FIJ;
    FIJMXV(s, s.NSPEC, FIJ);
    float mix = 0.0f; // micropoise
    for (int i = 1; i <= s.NSPEC; ++i) {
        float den = 0.0f;
        for (int j = 1; j <= s.NSPEC; ++j)
            den = den + s.FRACT(j) * FIJ(i, j);
        mix = mix + s.FRACT(i) * s.VISC(i) / den;
        s.VISC(i) = 0.1f * s.VISC(i);
    }
    VISCM = 1e-7f * mix;
}

// Species conductivities (modified Eucken) into LAMBDA [W/(m K)] and the mixture
// conductivity ALAM as the mean of the mole-weighted arithmetic and harmonic means.
void LAMMIX(State &s, float &ALAM) {
    const float factor = CAL * 0.01f; // from cal, cm and the viscosity unit to W/(m K)
    float S1 = 0.0f;
    float S2 = 0.0f;
    for (int k = 1; k <= s.NSPEC; ++k) {
        const float f = 1.32f * s.CV(k) + 3.54f - 0.886f * s.CROT(k) / s.ZROT(k) + s.LAMEMP(k);
        s.LAMBDA(k) = factor * f * (0.1f * s.VISC(k)) / s.MMASS(k);
        S1 = S1 + s.FRACT(k) * s.LAMBDA(k);
        S2 = S2 + s.FRACT(k) / s.LAMBDA(k);
    }
    ALAM = 0.5f * (S1 + 1.0f / S2);
}

// Reduced collision integral for diffusion of the pair (i, j) at T [K]: the fit of
// Neufeld, Janzen and Aziz with Brokaw's correction for polar gases.
float DOMEGA(State &s, const float &T, const std::int32_t &i, const std::int32_t &j) {
    const float TS = T / std::sqrt(s.EK(i) * s.EK(j));
    return 1.06036f / std::pow(TS, 0.15610f) + 0.19300f / std::exp(0.47635f * TS) +
           1.03587f / std::exp(1.52996f * TS) + 1.76474f / std::exp(3.89411f * TS) +
           0.19f * s.DELTA(i) * s.DELTA(j) / TS;
}

// Binary diffusion coefficient of the pair (i, j) [m2/s] (Chapman-Enskog).
float BINDC(State &s, const std::int32_t &i, const std::int32_t &j) {
    const float a = 1.858e-7f * s.TPROP * std::sqrt(s.TPROP) / s.PPROP;
    const float r = std::sqrt(s.MMASS(i) * s.MMASS(j) / (s.MMASS(i) + s.MMASS(j)));
    float sigma2;
    if (s.DELTA(i) > 0.05f || s.DELTA(j) > 0.05f) {
        sigma2 = s.SIGMA(i) * s.SIGMA(j);
    } else {
        const float sm = 0.5f * (s.SIGMA(i) + s.SIGMA(j));
        sigma2 = sm * sm;
    }
    return a / (r * sigma2 * DOMEGA(s, s.TPROP, i, j));
}

// Diffusion coefficient of each species in the rest of the mixture [m2/s] into
// MXDIFC(1..NSPEC). A species with no partner present ends the work: it and every
// later species keep the caller's values.
void DIFMIX(State &s, View1<float> MXDIFC) {
    for (int i = 1; i <= s.NSPEC; ++i) {
        float S = 0.0f;
        for (int j = 1; j <= s.NSPEC; ++j) {
            if (j != i && !(s.FRACT(j) == 0.0f))
                S = S + s.FRACT(j) / BINDC(s, i, j);
        }
        if (S == 0.0f)
            return;
        MXDIFC(i) = (1.0f - s.MFRACT(i)) / S;
    }
}

} // namespace

void BXPROP(State &s, const std::int32_t &IOFF, const float &T, const float &ROV, const float &ROO2,
            const float &ROH2, const float &ROAR, const float &ROARG, const float &ROKR,
            const float &ROXE, float &ALAM, float &VISC, float &CGAS, View1<float> WORK) {
    // Argon, krypton and xenon take part as one noble gas with mass-weighted mean
    // heat capacity and molar mass, whenever any of them is there.
    const float S = ROARG + ROKR + ROXE;
    std::int32_t LUMPED = 0;
    s.NSPEC = 4;
    if (!(S == 0.0f)) {
        s.CP(5) = (ROARG * s.CPAR + ROKR * s.CPKR + ROXE * s.CPXE) / S;
        s.MMASS(5) = (ROARG * s.MMAR + ROKR * s.MMKR + ROXE * s.MMXE) / S;
        LUMPED = 1;
        s.NSPEC = 5;
    }
    bool TWO = false;
    TOFRAC(s, LUMPED, T, ROV, ROO2, ROH2, ROAR, ROARG, ROKR, ROXE, TWO);
    CPMIX(s, IOFF, LUMPED, CGAS, WORK);
    ETAMIX(s, LUMPED, VISC);
    LAMMIX(s, ALAM);
    if (TWO)
        DIFMIX(s, WORK);
}

} // namespace koral
