#pragma once

// Tracing f(x, y) = 0 by sign changes between neighbouring samples on a scan line.

#include <cstdint>

#include "numeric/real.hpp"

namespace plots {

using numeric::Extended;
using numeric::Real;

enum class Direction : std::uint8_t { AlongX, AlongY };  // a row (y fixed) or a column (x fixed)

inline constexpr std::uint16_t kCrossingColour = 5;

// -1, 0 or +1: 0 when |v| lies strictly inside the dead band of half-width `tolerance`,
// compared in extended precision (exactly, as cheap as a double compare).
// v / |v| is 1 for a positive v and -1 for a negative one; for v = 0 (with a tolerance at or
// below 0) it is a NaN, which is not above 0 either: the class is the sign test alone.
[[gnu::always_inline]] inline std::int16_t SignOf(Real v, const Extended& tolerance) {
  if (tolerance > numeric::Abs(v)) return 0;
  return v > 0 ? 1 : -1;
}

// Plots at most one point for the neighbouring samples (ta, fa) and (tb, fb) of a scan line:
// the interpolated zero where the classes are +1 and -1, the midpoint where both are 0, the
// class-0 sample where only one is 0. The point keeps the line's fixed coordinate.
// gnu::leaf: it returns to its caller's file only by returning or throwing. What it reaches
// (worldwin, its record of calls, the device) takes no callback or address from a tracing's
// file, which holds the loops alone (plots/NAME/NAME.cpp, and the files of the tests and the
// benchmark that run them with other shortcuts); of what such a file defines it may run only
// the headers' inline functions, which hold none of the file's state. A scan's loop may then
// take its file's own variables as unchanged by the call, and keep what it makes of them (f's
// constant, the bounds of its enclosure) outside the loop: without it, scanplot's and
// fociplot's tracings ran 7% and 8.5% more instructions.
[[gnu::leaf]] void PlotCrossing(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction,
                                const Extended& tolerance);

}  // namespace plots
