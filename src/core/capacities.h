#pragma once
// Storage capacities of the shared state.
namespace koral {

constexpr int MXBOX = 10;    // boxes
constexpr int MXENV = 10;    // environment boxes
constexpr int MXBXEN = 20;   // boxes plus environment boxes
constexpr int MXJUN = 40;    // junction slots (two halves of 20 junctions)
constexpr int MXCN20 = 20;   // flow junctions and water connections
constexpr int MXWAL = 50;    // walls in storage
constexpr int MXLAY = 2;     // layers per wall
constexpr int MXNOD = 10;    // last node of a wall (nodes 0..10)
constexpr int MXFL = 10;     // surface groups per box
constexpr int MXDUST = 4;    // dust components
constexpr int MXSPEC = 5;    // species of the property calculation
constexpr int MXPROP = 60;   // rows of the water/steam table
constexpr int MXTAB = 60;    // packed connection tables MXCONN, MXCONW, MXJUNC, MXSPR, MXSYSS
constexpr int MXIVT = 50;    // packed junction-number table MXIV
constexpr int MXCOEF = 70;   // coefficient rows CFGL, CFP
constexpr int MXSPRJ = 40;   // spray junctions
constexpr int MXLEV = 5;     // spray cascade levels
constexpr int MXCODE = 20;   // heat-transfer option codes 0..20
constexpr int MXTERM = 5;    // model terms per option code
constexpr int DUMPREC = 512; // bytes of the dump carried by one record

} // namespace koral
