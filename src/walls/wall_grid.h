#pragma once
// The wall grid set-up called by TWINIT (declared in walls/twinit.h): node counts per
// layer, node coordinates, starting temperatures and the layer end nodes.
#include <cstdint>

#include "core/arrays.h"
#include "core/state.h"

namespace koral {

// Step counts and node coordinates of every wall, and NPMAX.
void FORSTP(State &s);

// Steps per layer LAYSTP (NWALL, NLMAX) and per wall NWSTEP. A wall with given node
// coordinates (XWLNOD(w, 1) != 0, capacity layout with leading dimension MXWAL and
// nodes 0..MXNODE) counts the nodes up to each layer end, matched within EPSDEG; a wall
// with given layer counts adds them up; any other wall shares its total (given, or at
// most MXNODE) among its layers by their end coordinate over conductivity, each layer at
// least 3 steps, the total capped through STCOEF. A grid that cannot be formed is an
// input error naming the wall.
void OPTNST(std::int32_t MXWAL, std::int32_t MXNODE, View2<double> XWLNOD, std::int32_t NWALL,
            std::int32_t NLMAX, View1<std::int32_t> NWLAYR, View2<float> WLAMB, View2<float> DELWAL,
            View1<float> STCOEF, View1<std::int32_t> NWSTEP, View2<std::int32_t> LAYSTP,
            View1<float> FWORK, View1<std::int32_t> IWORK, float EPSDEG);

// Node coordinates XWLNOD (NWALL, 0:NPMAX) [m] of every wall without given ones: uniform
// steps per layer when STEPM is 1, otherwise steps growing by STEPM up to the middle
// node and shrinking after it; the last node of each layer exactly at its end DELWAL.
// A spacing that is not finite and positive is an input error naming the wall.
void OPTSTP(std::int32_t NWALL, std::int32_t NLMAX, std::int32_t NPMAX, View1<std::int32_t> NWLAYR,
            View1<std::int32_t> NWSTEP, View2<std::int32_t> LAYSTP, View1<float> STEPM,
            View2<float> DELWAL, View2<double> XWLNOD);

// Starting node temperatures: every node of a wall whose node 0 is still 0 gets
// TWAL0 of the wall [K].
void TW0DET(std::int32_t NWALL, std::int32_t NPMAX, View1<std::int32_t> NWSTEP, View1<float> TWAL0,
            View2<double> TWALL);

// Last node of each layer: NPLAY(w, 0) = 0, NPLAY(w, j) = NPLAY(w, j-1) + LAYSTP(w, j).
void NPOINT(std::int32_t NWALL, std::int32_t NLMAX, View1<std::int32_t> NWLAYR,
            View2<std::int32_t> LAYSTP, View2<std::int32_t> NPLAY);

} // namespace koral
