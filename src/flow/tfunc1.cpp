#include "flow/tfunc1.h"

#include "run/step_growth.h"

namespace koral {

// Until the end-of-step update is built, only the step growth runs.
void TFUNC1(State &s) {
    TIMEST(s.DTNEW, s.ITRINC, s.DTINC, s.ITRMXO);
}

} // namespace koral
