#pragma once
// End-of-step update after an accepted step: step growth, the wall condensation sums,
// the recombiner sinks of the next step with their step limit, the combustion
// diagnostics, and the recombiner, noble-gas and dust accounts.
#include "core/state.h"

namespace koral {

// Closes an accepted step: grows DTNEW, clears QENVIR, computes the recombiner rates
// SCHREC from the end-of-step state, runs the combustion diagnostics, sets the sinks
// SCHMH2, SCHMO2 and the vapour source SCHMV of the next step, shortens DTNEW to the
// time in which a box's recombiners would use up its scarcer reactant, and keeps the
// recombiner, noble-gas and dust accounts.
void TFUNC1(State &s);

// Sets the condensation heat sums QENVIR of every wall side to 0.
void ZERO_QENVIR(State &s);

// Q(w, 1) = Q(w, 2) = 0 for w = 1..N, the table read with N as leading dimension.
void ZERO_QENVIR_CL(const I4 &N, View2<float> Q);

// Adds the step's argon, krypton and xenon sources [kg] to SSOURS_RIG.
void SOURSC(State &s);

// Adds the step's injected dust [kg] to SDUSTCOMPM and SDUSTM.
void MASSDUSTS(State &s);

// Books the dust that the transport of the accepted step deposited (DUSTSEDSTEP) into
// DUSTCOMPSEDM and sums it into DUSTSEDM; sets the airborne dust DUSTCOMPVM and DUSTVM.
void MASSDUSTBOX(State &s);

} // namespace koral
