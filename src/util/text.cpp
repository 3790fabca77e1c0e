/*
 * Squeezes blanks out of text and formats integers into a six-character field for building names
 * and messages. PCVTIS writes a padded field and relies on PCLLPS to drop the padding blanks.
 */
#include "util/text.h"

#include <cstdio>

#include "core/fault.h"

namespace koral {

void PCLLPS(std::string &STR, std::int32_t &l) {
    if (l == 0)
        return;
    if (l > static_cast<std::int64_t>(STR.size()))
        index_fault(l, 1, static_cast<long>(STR.size()));
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < l; ++k)
        if (STR[k] != ' ')
            STR[kept++] = STR[k];
    l = kept;
}

void PCVTIS(std::int32_t i, std::string &STR, std::int32_t &l) {
    if (STR.size() < 6)
        index_fault(6, 1, static_cast<long>(STR.size()));
    // A decimal field of width six, right-justified; asterisks when it does not fit.
    char field[16];
    // These bounds keep the %6d result within six characters, so the replace copies exactly the
    // sign and digits.
    if (i >= 1000000 || i <= -100000)
        std::snprintf(field, sizeof field, "******");
    else
        std::snprintf(field, sizeof field, "%6d", static_cast<int>(i));
    STR.replace(0, 6, field, 6);
    l = 6;
    PCLLPS(STR, l);
}

} // namespace koral
