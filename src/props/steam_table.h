#pragma once
#include "core/arrays.h"

namespace koral {

// The water/steam saturation table: 60 rows by temperature, columns temperature [K],
// saturation pressure [Pa], liquid and vapour enthalpy [J/kg], latent heat [J/kg],
// liquid and vapour density [kg/m3], liquid and vapour heat capacity [J/(kg K)].
extern const Mat<float, 1, 60, 1, 9> PROPMX;

// Lookup in the 60-row water/steam saturation table: the value of column w at the
// value x of key column k, interpolated linearly. y is written only when x lies in
// the key column (and for the above-table temperature cases); otherwise it keeps
// its value.
void PROPWS(const int &k, const int &w, const float &x, float &y);

// Slope of the saturated vapour density with temperature [kg/(m3 K)] at t [K].
float DRODT(const float &t);

// Liquid water density [kg/m3] at water temperature tw [K] and pressure p [Pa].
float ROWATR(const float &tw, const float &p);

} // namespace koral
