#pragma once
// Per-box connection tables of the flow junctions, water connections and spray
// junctions, and the spray cascade levels. Each connection list holds its from-boxes
// first and its to-boxes after them: connection k of N runs from box LIST(k) to box
// LIST(N + k) (so JUNSPR is handed over as its flat storage, packed with NJSPR rows).
// The tables are views packed with the box count NBOX as leading dimension
// (MXSYSS: NBOX + 1 rows from row 0).
#include <cstdint>

#include "core/state.h"

namespace koral {

// Largest number of connection ends at one box (a connection with both ends at one
// box counts twice there). IW receives the count of every box.
void NCMCL(I4 NCONN, I4 NBOX, View1<I4> IVCONN, I4 &MAXCN, View1<I4> IW);
void NCWMCL(I4 NCONW, I4 NBOX, View1<I4> IVCONW, I4 &MAXCW, View1<I4> IW);
// As NCMCL over the spray junctions; a list whose first source box is 0 is empty and
// leaves MAXSJ as it is.
void NCJMCL(I4 NJSPR, I4 NBOX, View1<I4> JUNSPR, I4 &MAXSJ, View1<I4> IW);

// Signed-neighbour table (NBOX, 0:MAXC): column 0 the number of ends at the box, then
// in junction order -(to-box) where the box is the from-box and +(from-box) where it
// is the to-box (the from-end first for a junction whose two ends are the same box).
void MXCNCL(I4 MAXCN, View2<I4> MXCONN, View1<I4> IVCONN, I4 NCONN, I4 NBOX);
void MXCWCL(I4 MAXCW, View2<I4> MXCONW, View1<I4> IVCONW, I4 NCONW, I4 NBOX);
void MXCJCL(I4 MAXSJ, View2<I4> MXJUNC, View1<I4> JUNSPR, I4 NJSPR, I4 NBOX);

// MXIV (NBOX, 1:MAXCN): the flow junction behind each entry of MXCONN.
void MXIVCL(I4 MAXCN, View2<I4> MXCONN, View1<I4> IVCONN, View2<I4> MXIV, I4 NCONN, I4 NBOX);
// MXSPR (NBOX, 0:MAXSJ): the count of MXJUNC and, for each of its entries, -k where the
// box is the source of spray junction k and +k where it receives through it.
void MXSPCL(I4 MAXSJ, View2<I4> MXJUNC, View1<I4> JUNSPR, View2<I4> MXSPR, I4 NJSPR, I4 NBOX);

// Hands the spray start times, given in the order of the boxes that take part in the
// spray network, to those boxes (in increasing box number); all other boxes get 0.
// IARRAY (2 NJSPR places) and FARRAY (NBOX places) are scratch. PARTJN is not used.
void SPRTST(I4 NBOX, I4 NJSPR, View1<float> PARTJN, View1<I4> JUNSPR, View1<float> TIMESP,
            View1<I4> IARRAY, View1<float> FARRAY);

// Spray cascade: level 1 the boxes with nozzles, level L + 1 the boxes that receive
// spray from a box of level L, at most 5 levels. MXSYSS (0:NBOX, 1:5) holds in row 0
// of column L the number of boxes of level L and below it those boxes; NSPLEV is the
// last non-empty level.
void CIRCCL(I4 NBOX, I4 MAXSJ, View1<I4> NBXSPR, View2<I4> MXJUNC, I4 &NSPLEV, View2<I4> MXSYSS);

// Checks of a model against the fixed storage of the tables, made before any table is
// written. They throw InputError.
//
// Every end of every connection must be a box of the model (1..NBOX); an empty spray
// list must name no box at all.
void check_connection_ends(const State &s);
// The most ends that one box may have so that the tables of a model of NBOX boxes fit
// their storage: flow junctions (MXCONN, MXIV and the coefficient rows), water
// connections and spray junctions.
I4 flow_end_limit(I4 NBOX);
I4 water_end_limit(I4 NBOX);
I4 spray_end_limit(I4 NBOX);
// Refuses a model in which some box has more ends (IW, as the counting routines leave
// it) than `limit`, naming the box with the most ends.
void check_end_room(const char *what, View1<I4> IW, I4 NBOX, I4 limit);

} // namespace koral
