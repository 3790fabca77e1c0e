#pragma once
#include <cstdint>

#include "core/arrays.h"

namespace koral {

// Solves the tridiagonal system CC(i) T(i) - CL(i) T(i-1) - CR(i) T(i+1) = F(i),
// i = N1..N2, by forward elimination and back substitution without pivoting. CL, CC,
// CR, F and T are indexed N1..N2; CL(N1) and CR(N2) are never read, and the values T
// holds on entry play no part. W is the caller's scratch: N2 - N1 rows and 2 columns
// of forward-sweep coefficients. Fewer than two equations (N2 <= N1) is a fault.
void TDMA(std::int32_t N1, std::int32_t N2, View1<double> CL, View1<double> CC, View1<double> CR,
          View1<double> F, View1<double> T, View1<double> W);

} // namespace koral
