#pragma once

// The quartic x^4 + y^4 = 50 traced by sign changes of f along the rows and then the columns
// of a 0.04 grid.

#include "plots/common/crossing.hpp"
#include "plots/common/frame.hpp"

namespace scanplot {

using numeric::Real;

extern Real xmin, xmax, ymin, ymax;
extern Real hx, hy;
extern Real y, xa, xb;  // rows
extern Real x, ya, yb;  // columns
extern Real fa, fb;

using numeric::literals::operator""_ext;
inline constexpr numeric::Extended kTolerance = 0.01_ext;

// Both passes, every pair of samples handed to `rule`.
void Scan(plots::CrossingRule rule);
void Trace(const plots::WindowBounds& window);

extern const plots::PlotProgram kProgram;

}  // namespace scanplot
