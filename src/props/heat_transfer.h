#pragma once
// Convective heat-transfer coefficients ALFA [W/(m2 K)] of the box surfaces and the
// single surface of each environment box, chosen by each surface's option code
// through the model table MXVIEW: constant ALFCO1, constant ALFCO2, or natural
// convection of the box gas at the wall.
#include "core/state.h"

namespace koral {

// ALFA of surface groups 1..IVBXFL(i) of every box i and of group 1 of every
// environment box, from the option codes IALFA (NBOX + NENV rows).
void ALFACL(State &s, const I4 &NBOX, const I4 &NFLMAX, const I4 &NENV, View2<I4> IALFA,
            View1<I4> IVBXFL);

// ALFA(i, j) from the model terms of row k of MXVIEW, in order: a constant term
// replaces the value so far, a natural-convection term keeps the larger one.
void ALFAIK(State &s, const I4 &i, const I4 &j, const I4 &k);

// ALFA(i, j) = 0.
void ALF0(View2<float> ALFA, const I4 &i, const I4 &j);

// ALFA(i, j) = the first constant coefficient.
void ALF1(View2<float> ALFA, const float &ALFCO1, const I4 &i, const I4 &j);

// ALFA(i, j) = the second constant coefficient (the same operation as ALF1).
void ALF2(View2<float> ALFA, const float &ALFCO2, const I4 &i, const I4 &j);

// Natural convection at surface j of box i: raises ALFA(i, j) to the coefficient of
// the correlation when that is larger. Environment boxes (i > NBOX) are left alone.
void ALF3(State &s, View2<float> ALFA, const I4 &i, const I4 &j);

// Relative density difference that drives natural convection at a surface: the
// temperature difference over the gas temperature at a dry surface, the density
// difference between the bulk gas and the saturated wall layer at a condensing one,
// and 0 at a condensing surface at or below the triple point.
void DELRO(float &delta, const float &ROVS, const float &ROV, const float &ROGAS, const double &P1,
           const float &AMJUN, const float &rgas, const float &TW, const float &T1);

} // namespace koral
