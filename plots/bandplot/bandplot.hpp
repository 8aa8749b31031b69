#pragma once

// The quartic x^4 + y^4 = 50 as a band: every point of a 0.04 grid where |f| < 3.

#include "plots/common/frame.hpp"

namespace bandplot {

using numeric::Real;

// The program's variables, in the order it declares them.
extern Real x, y;
extern Real fxy;
extern Real xmin, xmax, ymin, ymax;
extern Real band;
extern Real hx, hy;

inline constexpr std::uint16_t kBandColour = 9;

void Trace(const plots::WindowBounds& window);

extern const plots::PlotProgram kProgram;

}  // namespace bandplot
