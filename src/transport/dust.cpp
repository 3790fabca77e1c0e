#include "transport/dust.h"

namespace koral {

void EXTRACT_DATA_DUST(const std::int32_t &NBOX, const std::int32_t &NCOMP, const std::int32_t &I,
                       View2<float> RODUSTCOMP, float &RESULT) {
    (void)NBOX; // the view carries the leading dimension
    RESULT = 0.0f;
    for (std::int32_t k = 1; k <= NCOMP; ++k)
        RESULT = RESULT + RODUSTCOMP(I, k);
}

} // namespace koral
