#include "run/scenario.h"

namespace koral {

void INPUT(State &s, float &time) {
    s.GRON2(1) = 45.0f;
    s.GROO2(1) = 12.0f;
    s.GROVAR(1) = 0.0f;
    s.TGROAR(1) = 299.15f;
    s.GROOUT(1) = 57.0f;
    // Dust sources [kg/s] of caesium, strontium, iodine and the fourth component; the
    // loop passes the end time of an attempt, which is positive, so they stay 0 in a run.
    if (time <= 0.0f) {
        s.GCS(2) = 0.0008274937f;
        s.GSR(3) = 3.82632e-4f;
        s.GI(4) = 4.214632e-5f;
        s.GNULL(5) = 1.91316e-4f;
    } else {
        s.GCS(2) = 0.0f;
        s.GSR(3) = 0.0f;
        s.GI(4) = 0.0f;
        s.GNULL(5) = 0.0f;
    }
}

} // namespace koral
