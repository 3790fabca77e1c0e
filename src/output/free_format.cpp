/*
 * Builds free-format records by appending items to one string. free_real renders a float with nine
 * significant digits: fixed point when the decimal exponent lies in -1..8, and an E exponent
 * otherwise.
 */
#include "output/free_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace koral {

std::string free_real(float x) {
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x < 0 ? "-Infinity" : "Infinity";
    const std::string sign = std::signbit(x) ? "-" : "";
    // Zero keeps its sign, so -0.0 gives "-0.00000000".
    if (x == 0)
        return sign + "0.00000000";

    // Nine significant digits rounded from the exact value, and the decimal exponent
    // of the first of them.
    char buf[48];
    // %.8e gives nine digits and the exponent of the first one. For 0.001f it gives
    // "1.00000005e-03": the digits are "100000005" and e is -3, so the exponent form applies.
    std::snprintf(buf, sizeof buf, "%.8e", std::fabs(static_cast<double>(x)));
    std::string digits;
    const char *p = buf;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int e = std::atoi(p + 1);

    // Here e + 1 digits go before the point. For example, 123.0 gives "123.000000", and 0.25 (e =
    // -1) gives "0.250000000".
    if (e >= -1 && e <= 8) {
        if (e == -1)
            return sign + "0." + digits;
        return sign + digits.substr(0, static_cast<std::size_t>(e) + 1) + "." +
               digits.substr(static_cast<std::size_t>(e) + 1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return sign + digits.substr(0, 1) + "." + digits.substr(1) + exp;
}

FreeRecord &FreeRecord::text(std::string_view t) {
    line_ += t;
    return *this;
}

FreeRecord &FreeRecord::real(float x) {
    line_ += ' ';
    line_ += free_real(x);
    return *this;
}

FreeRecord &FreeRecord::integer(long long n) {
    line_ += ' ';
    line_ += std::to_string(n);
    return *this;
}

} // namespace koral
