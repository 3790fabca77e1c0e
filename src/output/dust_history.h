#pragma once
// The 24 history files of the four dust components (caesium, strontium, iodine, nul):
// density, airborne mass, sedimentation rate, sedimented mass, source rate and
// injected mass of each box, the three mass families with the total over the boxes.
#include "core/state.h"
#include "output/history_file.h"

namespace koral {

// First output call: creates every dust file with its header, or deletes it when
// DSTPRT is below 1.
void create_dust_files(State &s, HistoryFile &unit, TitleTable &TITLE);

// One record to each of the 24 dust files. The (box, component) tables are laid out
// with NBOX as leading dimension; the double-precision inventories and their stored
// totals are written as single-precision values.
void OUTDUST(State &s, I4 NBOX, I4 NCOMP, float TIME, View2<float> RODUSTCOMP,
             View2<float> GDUSTCOMP, View2<float> GAMDUSTCOMPSED, View2<double> SDUSTCOMPM,
             View1<double> SDUSTM, View2<double> DUSTCOMPVM, View1<double> DUSTVM,
             View2<double> DUSTCOMPSEDM, View1<double> DUSTSEDM, I4 NSKIP);

} // namespace koral
