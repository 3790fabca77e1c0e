#pragma once
#include <cstdint>

namespace koral {

// Step growth after an accepted step: the proposed step grows by DTINC when the
// largest sweep count of the step stayed below ITRINC and the step is below 10 s.
void TIMEST(float &DTNEW, const std::int32_t &ITRINC, const float &DTINC,
            const std::int32_t &ITRMXO);

} // namespace koral
