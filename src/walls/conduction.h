#pragma once
#include <cstdint>

#include "core/arrays.h"
#include "core/state.h"

namespace koral {

// Wall conduction step over DT: boundary conditions from the adjacent boxes, per-step
// coefficients, the implicit solve of every wall, the surface temperatures TW and TWOUT
// and the condensation heat flux QENVIR.
void TWALCL(State &s);

// The four stages of the step, each over the walls 1..NWALL. Tables are passed with
// the current counts as leading dimensions: MXWALL (NWALL, 4), ALFA (NBOX + NENV,
// NFLMAX), BETA, ROVS and TW (NBOX, NFLMAX), the side tables (NWALL, 2), the node
// tables (NWALL, 0:NPMAX), NPLAY (NWALL, 0:NLMAX), CWORK (0:NPMAX, 5).

// Boundary data of both sides of every wall: the gas temperature TENVIR [K] and the
// heat-transfer coefficient ALFENV [W/(m2 K)] of the adjacent box or environment box,
// and, on a side facing a box, the heat flux of the vapour condensing on it added to
// QENVIR [W/m2]; a side facing an environment box gets QENVIR = 0.
void TWCOM1(std::int32_t NBOX, std::int32_t NENV, std::int32_t NWALL, std::int32_t NFLMAX,
            View2<std::int32_t> MXWALL, View2<float> ALFA, View2<float> BETA, View1<float> RV,
            View2<float> ROVS, View1<float> T1, View1<float> ROV, View2<float> ALFENV,
            View2<float> QENVIR, View2<float> TENVIR);

// The tridiagonal equations of the step for every node of every wall, from the
// constant coefficients, the step length DT [s], the node temperatures of the end of
// the previous step and the boundary data.
void TWCCL(std::int32_t NWALL, std::int32_t NLMAX, std::int32_t NPMAX, View1<std::int32_t> NWLAYR,
           View2<std::int32_t> NPLAY, float DT, View2<float> ALFENV, View2<float> QENVIR,
           View2<float> TENVIR, View2<double> TWALL, View2<double> WLCL0, View2<double> WLCC0,
           View2<double> WLCR0, View2<double> WLCF0, View2<double> WLCL, View2<double> WLCC,
           View2<double> WLCR, View2<double> WLCF);

// Solves the equations wall by wall and stores the new node temperatures in TWALL.
void TWCALC(std::int32_t NWALL, std::int32_t NPMAX, View1<std::int32_t> NWSTEP, View2<double> WLCL,
            View2<double> WLCC, View2<double> WLCR, View2<double> WLCF, View2<double> TWALL,
            View2<double> CWORK, View1<double> W);

// Hands the new surface temperatures to the box surfaces (TW) and to the environment
// boxes (TWOUT), in single precision.
void TWCOM2(std::int32_t NBOX, std::int32_t NENV, std::int32_t NWALL, std::int32_t NFLMAX,
            std::int32_t NPMAX, View1<std::int32_t> NWSTEP, View2<std::int32_t> MXWALL,
            View2<double> TWALL, View2<float> TW, View1<float> TWOUT);

} // namespace koral
