#pragma once
// The two machine tolerances of the model, computed in single precision once before
// the model file is read.
namespace koral {

// Ten times the first power of two, reached by halving from 1, that no longer changes
// 1 when added to it: 10 * 2^-24. Used as EPSMCH, the smallest significant value and
// the guard of divisions.
void MCHEPS(float &eps);

// Twice 1 - b for the term b of 0.9, 0.99, 0.999, ... whose successor leaves 1 - b
// unchanged: 2^-23. Used as EPSDEG, the pool-water threshold and the tolerance of node
// positions against layer boundaries.
void DEGEPS(float &eps);

} // namespace koral
