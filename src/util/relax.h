#pragma once
// Point-relaxation (Gauss-Seidel with a relaxation factor) solver of the box-network
// systems: box pressures, box temperatures and species densities.
//
// Row format. A system of n rows (one per box) is held in two tables stored with n as
// leading dimension:
//  - neighbour table (n, 0:m), 32-bit integers: column 0 of row j holds the entry count
//    e(j) <= m, columns 1..e(j) the neighbouring boxes as signed box numbers (the sign
//    gives the junction direction; the solver uses the magnitude). The callers pass the
//    flow-connection table MXCONN, so two junctions between the same boxes give two
//    entries.
//  - coefficient table (n, 0:m+1), single precision: column 0 of row j holds the
//    diagonal a(j), columns 1..e(j) the neighbour coefficients b(j, k), column e(j) + 1
//    the constant term c(j).
// Row j states  a(j) x(j) + sum_k b(j, k) x(|neighbour(j, k)|) + c(j) = 0.
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Solves the system in place on X(1..n), starting from its values, with relaxation
// factor OMEGA, relative tolerance EPS and smallest significant value S. Returns 0 when
// it converged (SWEEPS = the sweep in which it did) and 1 when it failed: a diagonal
// not larger than S in magnitude (or not a number), a new value of magnitude 1/S or
// more, or no convergence after 10000 sweeps (SWEEPS = 10001). X holds the values
// reached also on failure. MX and CF are the storage of the two tables.
std::int32_t RELAX(std::int32_t n, std::int32_t m, View1<std::int32_t> MX, View1<float> CF,
                   View1<float> X, float OMEGA, float EPS, float S, std::int32_t &SWEEPS);

} // namespace koral
