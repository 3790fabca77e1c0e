/*
 * Solves a tridiagonal system without pivoting: the forward sweep stores in W each row's
 * coefficients giving T(i) through T(i+1), then back substitution from row N2 fills T.
 */
#include "walls/tdma.h"

#include <string>

#include "core/fault.h"

namespace koral {

void TDMA(std::int32_t N1, std::int32_t N2, View1<double> CL, View1<double> CC, View1<double> CR,
          View1<double> F, View1<double> T, View1<double> W) {
    if (N2 <= N1)
        throw RunFault("tridiagonal solve of rows " + std::to_string(N1) + " to " +
                       std::to_string(N2) + ": it needs at least two equations");
    // T(i) = P(i) T(i+1) + Q(i) for i = N1..N2-1; P in column 1, Q in column 2.
    const View2<double> PQ{W.base, W.capacity, N2 - N1, N1, 1};
    PQ(N1, 1) = CR(N1) / CC(N1);
    PQ(N1, 2) = F(N1) / CC(N1);
    for (std::int32_t i = N1 + 1; i <= N2 - 1; ++i) {
        const double B = 1.0 / (CC(i) - PQ(i - 1, 1) * CL(i));
        PQ(i, 1) = CR(i) * B;
        PQ(i, 2) = (PQ(i - 1, 2) * CL(i) + F(i)) * B;
    }
    // Row N2 has no right neighbour, so substituting T(N2-1) = P T(N2) + Q from row N2-1 into it
    // gives T(N2) directly.
    T(N2) = (PQ(N2 - 1, 2) * CL(N2) + F(N2)) / (CC(N2) - PQ(N2 - 1, 1) * CL(N2));
    for (std::int32_t i = N2 - 1; i >= N1; --i)
        T(i) = PQ(i, 1) * T(i + 1) + PQ(i, 2);
}

} // namespace koral
