#pragma once

// fociplot's tracing: the four-focus curve, product of the distances to (+-2, +-2) equal to
// 63.99, traced by sign changes along 700 rows and then 700 columns of 700 intervals each.
// Its variables and loops are the including file's own (internal linkage): the program's file
// runs them with the proven shortcut, the tests and the benchmark with others.

#include <cstdint>

#include "plots/common/crossing.hpp"
#include "plots/common/frame.hpp"
#include "plots/common/shortcut.hpp"
#include "plots/fociplot/curve.hpp"

namespace fociplot {

// f with its constant K, in either arithmetic.
struct Curve {
  numeric::Real k;
  template <class Number>
  [[gnu::always_inline]] Number operator()(Number px, Number py) const {
    return FourFocus<Number>(px, py, k);
  }
  [[gnu::always_inline]] double InDouble(double px, double py) const { return FourFocus(px, py, k.ExactDouble()); }
  plots::StaticBound ErrorBound() const { return four_focus_bound::For(k.ExactDouble()); }
};

namespace {

using numeric::Real;
using plots::Direction;
using namespace numeric::literals;

// The program's variables.
Real xmin, xmax, ymin, ymax;
std::int16_t NX, NY;
Real hx, hy;
Real K;
Real y, xa, xb;  // rows
Real x, ya, yb;  // columns
Real fa, fb;
std::int16_t r, c;

constexpr numeric::Extended kTolerance = 1e-6_ext;
constexpr numeric::Extended kFocalProduct = 63.99_ext;

// f at (px, py), as the loops store it.
inline Real f(Real px, Real py) { return plots::OutOfLine(Curve{K}, px, py); }

// Both passes; each pair of samples goes to PlotCrossing unless the shortcut proves that it
// plots nothing.
template <class Shortcut>
void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  NX = 700;
  NY = 700;
  hx = (xmax - xmin) / NX;
  hy = (ymax - ymin) / NY;
  K = kFocalProduct;
  Shortcut shortcut(Curve{K}, window);

  // Pass 1, rows: from the bottom up, each from the left edge.
  y = ymin;
  r = 0;
  while (r < NY) {
    xa = xmin;
    xb = shortcut.Next(xmin, hx);
    c = 0;
    while (c < NX) {
      if (!shortcut.SameNonzeroClass(xa, xb, y, Direction::AlongX, kTolerance)) {
        fa = f(xa, y);
        fb = f(xb, y);
        plots::PlotCrossing(xa, fa, xb, fb, y, Direction::AlongX, kTolerance);
      }
      xa = xb;
      xb = shortcut.Next(xa, hx);
      c = c + 1;
    }
    y = y + hy;
    r = r + 1;
  }

  // Pass 2, columns: from the left, each from the bottom edge.
  x = xmin;
  r = 0;
  while (r < NX) {
    ya = ymin;
    yb = shortcut.Next(ymin, hy);
    c = 0;
    while (c < NY) {
      if (!shortcut.SameNonzeroClass(ya, yb, x, Direction::AlongY, kTolerance)) {
        fa = f(x, ya);
        fb = f(x, yb);
        plots::PlotCrossing(ya, fa, yb, fb, x, Direction::AlongY, kTolerance);
      }
      ya = yb;
      yb = shortcut.Next(ya, hy);
      c = c + 1;
    }
    x = x + hx;
    r = r + 1;
  }
}

}  // namespace
}  // namespace fociplot
