#pragma once
// Loss coefficients of the flow junctions, evaluated once per attempt from the
// state at its start. The friction term of the junction momentum equation is
// ZITA * |v| * v. A pressure-opened flap also gets its flow area here.
#include "core/state.h"

namespace koral {

// Loss coefficient of every junction 1..NCONN from its model code IZITA and its
// two constants, CONSTZ read as a table of NCONN rows (C1, C2).
void ZITACL(State &s, const I4 &NCONN, View2<float> CONSTZ);

// Loss coefficient of junction j by its model code; any code other than 2 to 5
// acts as 1.
void ZITAJ(State &s, const I4 &j, const float &C1, const float &C2);

// Constant loss: ZITA = 0.5 * C1.
void ZITA1(View1<float> ZITA, const float &C1, const I4 &j);

// Direction-dependent loss: 0.5 * C1 for forward flow (velocity above 0),
// 0.5 * C2 for reverse flow and at rest.
void ZITA2(View1<float> ZITA, View1<float> VEL1, const float &C1, const float &C2, const I4 &j);

// Loss linear in the hydraulic diameter [m]: ZITA = C1 * DHYDR + C2.
void ZITA3(View1<float> DHYDR, const float &C1, const float &C2, const I4 &j, View1<float> ZITA);

// Pressure-opened flap: ZITA = 0.5 * C1, and the flow area opens with the excess of
// the from-box pressure over the to-box pressure beyond C2 [Pa], approaching the
// nominal area SEC0 from below. IVCONN is read as NCONN rows (from-box, to-box).
void ZITA4(View2<I4> IVCONN, View1<double> P1, View1<float> ZITA, View1<float> SEC0,
           View1<float> SEC, const float &C1, const float &C2, const I4 &j);

// Forced-outflow junction: ZITA = 0.5 * C1; its velocity is fixed elsewhere.
void ZITA5(View1<float> ZITA, const float &C1, const I4 &j);

} // namespace koral
