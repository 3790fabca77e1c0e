#pragma once
// Combustion diagnostics: whether the gas of each box could burn or detonate.
#include "core/state.h"

namespace koral {

// Classifies every box by its hydrogen, oxygen and vapour mole fractions into a
// combustion mode and logs each change of the burning or detonation verdict, with the
// model time TIMEF, to "diagnos.out"; the burning messages, each followed by a record
// of the three fractions, also go to channel 1000. The first call of a run deletes
// "diagnos.out"; with IDIAGN <= 0 nothing else happens. Changes nothing in the model.
void DIAGN_FLAME(State &s);

} // namespace koral
