#pragma once

// bandplot's tracing: the quartic x^4 + y^4 = 50 as a band, every point of a 0.04 grid where
// |f| < 3. Its variables and loops are the including file's own (internal linkage): the
// program's file runs them with the proven shortcut, the tests and the benchmark with others.

#include <cstdint>

#include "plots/common/frame.hpp"
#include "plots/common/quartic.hpp"
#include "plots/common/shortcut.hpp"
#include "worldwin/worldwin.hpp"

namespace bandplot {

// f, in either arithmetic.
using Curve = plots::QuarticCurve;

namespace {

using numeric::Real;
using namespace numeric::literals;

// The program's variables, in the order it declares them.
Real x, y;
Real fxy;
Real xmin, xmax, ymin, ymax;
Real band;
Real hx, hy;

constexpr std::uint16_t kBandColour = 9;
constexpr numeric::Extended kStep = 0.04_ext;

// f at (px, py), as the loops store it.
inline Real f(Real px, Real py) { return plots::OutOfLine(Curve{}, px, py); }

// Every grid point, row by row from the bottom, each row from the left; f is evaluated at
// each point unless the shortcut proves it outside the band.
template <class Shortcut>
void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  band = 3;
  hx = kStep;
  hy = kStep;
  Shortcut shortcut(Curve{}, window);
  y = ymin;
  while (ymax > y) {
    x = xmin;
    while (xmax > x) {
      if (!shortcut.ProvenOutside(x, y, band)) {
        fxy = f(x, y);
        if (band > numeric::Abs(fxy)) worldwin::WorldPutPixel(x, y, kBandColour);
      }
      x = shortcut.Next(x, hx);
    }
    y = y + hy;
  }
}

}  // namespace
}  // namespace bandplot
