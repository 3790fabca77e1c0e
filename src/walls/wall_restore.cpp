/*
 * Copies TWALL and QENVIR into the step memo and back; the saved flag lets each save be restored
 * only once.
 */
#include "walls/wall_restore.h"

namespace koral {

void save_walls(State &s) {
    auto &kept = s.memo.walls_before_step;
    kept.TWALL = s.TWALL;
    kept.QENVIR = s.QENVIR;
    kept.saved = true;
}

void restore_walls(State &s) {
    auto &kept = s.memo.walls_before_step;
    if (!kept.saved)
        return;
    s.TWALL = kept.TWALL;
    s.QENVIR = kept.QENVIR;
    kept.saved = false;
}

} // namespace koral
