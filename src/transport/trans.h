#pragma once
#include <cstdint>

#include "core/state.h"

namespace koral {

// Water pools and species and dust transport; 0 accepts the attempt, 1 rejects it.
// Books the water that reached the pools in the attempt and runs the pool update when
// it is due, then transports every species (TRANSP). A rejected attempt leaves the
// pools as they were when it started.
std::int32_t TRANS(State &s);

// Carries vapour, the four dust components, hydrogen, oxygen, nitrogen, argon, krypton
// and xenon, in this order, between the boxes over the step DT, each in up to five
// equal sub-steps of an implicit upwind balance; dust settles meanwhile. Accepted (0):
// the gas density and the box pressures follow from the new densities. Rejected (1): a
// solve failed, took more than ITRMAX sweeps, or a balance needed more than five
// sub-steps; the densities, box temperatures, pressures, junction velocities and walls
// are put back to the start of the attempt and DTNEW = DT * DTCUT.
std::int32_t TRANSP(State &s);

} // namespace koral
