#include "flow/critical_flow.h"

#include <cmath>

namespace koral {

namespace {

// Nozzle constants of the gas, in single precision.
struct Nozzle {
    float rc;    // critical pressure ratio (2 / (K + 1))^(K / (K - 1))
    float c;     // 2 K / (K - 1)
    float e_w;   // (K - 1) / K, exponent of the throat velocity
    float e_2;   // 2 / K
    float e_kp1; // (K + 1) / K
};

Nozzle nozzle(float K) {
    const float k_km1 = K / (K - 1.0f);
    return {std::pow(2.0f / (K + 1.0f), k_km1), k_km1 + k_km1, (K - 1.0f) / K, 2.0f / K,
            (K + 1.0f) / K};
}

// Throat velocity w [m/s] and limiting mass flux G [kg/(m2 s)] for a flow from pressure
// pu [Pa] with density rho [kg/m3] to pressure pd; false when the ratio is so close to 1
// that the junction is not limited.
bool nozzle_flow(const Nozzle &z, float pu, float pd, float rho, float &w, float &G) {
    float r = pd / pu;
    if (r < z.rc)
        r = z.rc; // choked below the critical ratio
    if (r > 0.9999f)
        return false;
    w = std::sqrt(z.c * pu / rho * (1.0f - std::pow(r, z.e_w)));
    G = std::sqrt(z.c * pu * rho * (std::pow(r, z.e_2) - std::pow(r, z.e_kp1)));
    return true;
}

} // namespace

void VELMAX(const I4 &NCONN, View2<I4> IVCONN, const I4 &NBOX, View1<float> ROGAS,
            const float &AKAPPA, const float &EPSMCH, View1<double> P0, View1<double> P1,
            View1<float> VEL0, View1<float> VEL1, View1<float> VELGAS, View1<float> VELF, I4 &NVLIM,
            View1<I4> IVMAX) {
    const Nozzle z = nozzle(AKAPPA);
    for (I4 k = 1; k <= NCONN; ++k) {
        VELGAS(k) = VEL1(k);
        if (IVMAX(k) != 0)
            continue;
        const I4 f = IVCONN(k, 1);
        const I4 t = IVCONN(k, 2);
        const float pf = static_cast<float>(P1(f));
        const float pt = static_cast<float>(P1(t));
        const float v = VEL1(k);
        float rho = 0.0f, w = 0.0f, G = 0.0f;
        if (pf > pt + EPSMCH) {
            rho = ROGAS(f);
            if (!nozzle_flow(z, pf, pt, rho, w, G))
                continue;
        } else if (pt > pf + EPSMCH) {
            rho = ROGAS(t);
            if (!nozzle_flow(z, pt, pf, rho, w, G))
                continue;
            w = -w;
            G = -G;
        } else {
            continue; // no pressure drop: no nozzle, no limit
        }
        if (rho * std::fabs(v) > std::fabs(G)) {
            VELGAS(k) = w;
            const float u = G / rho;
            VEL0(k) = u;
            VEL1(k) = u;
            VELF(k) = u;
            IVMAX(k) = 1;
            NVLIM = NVLIM + 1;
        }
    }
    if (NVLIM != 0) {
        for (I4 k = 1; k <= NCONN; ++k)
            VEL1(k) = VEL0(k);
        for (I4 i = 1; i <= NBOX; ++i)
            P1(i) = P0(i);
    }
}

} // namespace koral
