#pragma once

// The four-focus curve, product of the distances to (+-2, +-2) equal to 63.99, traced by sign
// changes along 700 rows and then 700 columns of 700 intervals each.

#include <cstdint>

#include "plots/common/crossing.hpp"
#include "plots/common/frame.hpp"

namespace fociplot {

using numeric::Real;

extern Real xmin, xmax, ymin, ymax;
extern std::int16_t NX, NY;
extern Real hx, hy;
extern Real K;
extern Real y, xa, xb;  // rows
extern Real x, ya, yb;  // columns
extern Real fa, fb;
extern std::int16_t r, c;

using numeric::literals::operator""_ext;
inline constexpr numeric::Extended kTolerance = 1e-6_ext;

Real f(Real x, Real y);
// Both passes, every pair of samples handed to `rule`.
void Scan(plots::CrossingRule rule);
void Trace(const plots::WindowBounds& window);

extern const plots::PlotProgram kProgram;

}  // namespace fociplot
