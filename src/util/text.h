#pragma once
// Text helpers for file names and messages.
#include <cstdint>
#include <string>

namespace koral {

// Removes the blanks from the first l characters of STR in place, keeping the order,
// and sets l to the number of characters that remain (0 for a negative l). Characters
// after the new length keep what they held. l larger than STR is a fault.
void PCLLPS(std::string &STR, std::int32_t &l);

// Writes i as decimal digits (with a leading minus sign when negative), left-justified,
// into the first six characters of STR and sets l to their number. A value that does
// not fit six characters gives six asterisks (l = 6). Characters after the sixth are
// untouched; STR shorter than six characters is a fault.
void PCVTIS(std::int32_t i, std::string &STR, std::int32_t &l);

} // namespace koral
