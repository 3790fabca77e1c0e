#include "util/tolerances.h"

namespace koral {

// Every intermediate goes through a volatile float so that each result is rounded to
// single precision, whatever the compiler keeps in wider registers.

void MCHEPS(float &eps) {
    volatile float e = 1.0f;
    volatile float sum = 0.0f;
    do {
        e = 0.5f * e;
        sum = 1.0f + e;
    } while (sum != 1.0f);
    e = 10.0f * e;
    eps = e;
}

void DEGEPS(float &eps) {
    volatile float a = 1.0f;
    volatile float b = 0.9f;
    volatile float c = 0.0f;
    volatile float e = 0.0f;
    volatile float c_next = 0.0f;
    do {
        c = 1.0f - b;
        e = c;
        a = 0.1f * a;
        volatile float step = a * 0.9f;
        b = b + step;
        c_next = 1.0f - b;
    } while (c != c_next);
    e = 2.0f * c;
    eps = e;
}

} // namespace koral
