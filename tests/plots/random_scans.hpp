#pragma once

// A scan of any window, step and tolerance, in the shape of the programs' loops, with each of
// the shortcuts: every pair of samples along rows and then columns goes to PlotCrossing and
// every sample to the band's test unless the shortcut proves that it draws nothing. Compiled
// in a file of its own (random_scans.cpp), which holds the loops alone, as a program's does.

#include <cstdint>

#include "plots/common/frame.hpp"
#include "plots/common/static_bound.hpp"

namespace testing_support {

struct Scan {
  plots::WindowBounds window;  // the shortcut's bound comes from it; rows start at xmin, columns at ymin
  numeric::Real focalProduct;  // the four-focus curve's K, or 0: the quartic
  numeric::Real hx, hy;
  std::int16_t samples, lines;
  numeric::Extended tolerance;
  numeric::Real band;
};

void PlainScan(const Scan& scan);
void ProvenScan(const Scan& scan);
// With the curve's static bound changed (a deliberately wrong one, to show that it is caught).
void ProvenScanWithStaticBound(const Scan& scan, plots::StaticBound (*change)(plots::StaticBound));

}  // namespace testing_support
