#pragma once
// The node temperature files of the walls, "T_wall_<n>.out": one column per node
// from side 1 (node 0) to side 2.
#include <string>

#include "core/state.h"
#include "output/history_file.h"

namespace koral {

// "T_wall_", the wall number without blanks or leading zeros, ".out".
std::string wall_file_name(I4 wall);

// First output call: creates the file of every wall 1..NWALL with its header (one
// title per node), or deletes it when the wall's TWPRT is not positive.
void create_wall_files(State &s, HistoryFile &unit, TitleTable &TITLE);

// One record of the node temperatures TWALL(i, 0..NWSTEP(i)) to the file of each
// selected wall, in degrees Celsius (formed in double precision) unless TKELV is not
// 0. TWALL is laid out with NWALL as leading dimension and nodes 0..NPMAX.
void OUTTW(State &s, I4 NWALL, I4 NPMAX, View1<I4> NWSTEP, View2<double> TWALL, View1<I4> TWPRT,
           I4 TKELV, float TIME, I4 NSKIP);

} // namespace koral
