#pragma once
// Number fields of the history files: the exponential field Ew.d written as
// 0.dddd E+ee, and the reading of such a field back into a value.
#include <string>
#include <string_view>

namespace koral {

// The value in an exponential field w characters wide with d digits after the point:
// an optional minus sign, "0.", the d digits rounded to nearest (ties to even) from
// the exact binary value, then "E", the exponent sign and two digits, or, for an
// exponent of three digits, its sign and the three digits without the letter.
// Right-justified; zero is 0.0000E+00 (d = 4), a negative zero keeps its sign, not-a-number
// and the infinities are written as words; a field too narrow is filled with '*'.
// When only the leading zero does not fit (a negative value in a field with no room
// for the sign), the zero is left out.
std::string format_e(double value, int w, int d);

// Reads an exponential field with d digits after an implied point: blanks are
// ignored, a field of blanks is 0, a mantissa without a point has its last d digits
// after the point, the exponent may follow E, D or its sign alone; "NaN", "Inf" and
// "Infinity" are read with their sign. Returns false when the field is no number.
bool read_e(std::string_view field, int d, float &value);

} // namespace koral
