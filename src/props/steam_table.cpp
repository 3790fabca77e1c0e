#include "props/steam_table.h"

namespace koral {

// Placeholders until the saturation table is built.
void PROPWS(const int &k, const int &w, const float &x, float &y) {
    (void)k;
    (void)w;
    (void)x;
    (void)y;
}

float DRODT(const float &t) {
    (void)t;
    return 0.0f;
}

float ROWATR(const float &tw, const float &p) {
    (void)tw;
    (void)p;
    return 0.0f;
}

} // namespace koral
