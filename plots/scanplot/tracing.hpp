#pragma once

// scanplot's tracing: the quartic x^4 + y^4 = 50 traced by sign changes of f along the rows
// and then the columns of a 0.04 grid. Its variables and loops are the including file's own
// (internal linkage): the program's file runs them with the proven shortcut, the tests and the
// benchmark with others.

#include "plots/common/crossing.hpp"
#include "plots/common/frame.hpp"
#include "plots/common/quartic.hpp"
#include "plots/common/shortcut.hpp"

namespace scanplot {

// f, in either arithmetic.
using Curve = plots::QuarticCurve;

namespace {

using numeric::Real;
using plots::Direction;
using namespace numeric::literals;

// The program's variables.
Real xmin, xmax, ymin, ymax;
Real hx, hy;
Real y, xa, xb;  // rows
Real x, ya, yb;  // columns
Real fa, fb;

constexpr numeric::Extended kTolerance = 0.01_ext;
constexpr numeric::Extended kStep = 0.04_ext;

// f at (px, py), as the loops store it: p + q - 50, and the columns' q + p is the same sum.
inline Real f(Real px, Real py) { return plots::OutOfLine(Curve{}, px, py); }

// Both passes; each cell goes to PlotCrossing unless the shortcut proves that it plots nothing.
template <class Shortcut>
void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  hx = kStep;
  hy = kStep;
  Shortcut shortcut(Curve{}, window);

  // Pass 1, rows: from the bottom up, each from the left.
  y = ymin;
  while (ymax > y) {
    xa = xmin;
    xb = shortcut.Next(xa, hx);
    while (xmax > xb) {
      if (!shortcut.SameNonzeroClass(xa, xb, y, Direction::AlongX, kTolerance)) {
        fa = f(xa, y);
        fb = f(xb, y);
        plots::PlotCrossing(xa, fa, xb, fb, y, Direction::AlongX, kTolerance);
      }
      xa = xb;
      xb = shortcut.Next(xa, hx);
    }
    y = y + hy;
  }

  // Pass 2, columns: from the left, each from the bottom.
  x = xmin;
  while (xmax > x) {
    ya = ymin;
    yb = shortcut.Next(ya, hy);
    while (ymax > yb) {
      if (!shortcut.SameNonzeroClass(ya, yb, x, Direction::AlongY, kTolerance)) {
        fa = f(x, ya);
        fb = f(x, yb);
        plots::PlotCrossing(ya, fa, yb, fb, x, Direction::AlongY, kTolerance);
      }
      ya = yb;
      yb = shortcut.Next(ya, hy);
    }
    x = x + hx;
  }
}

}  // namespace
}  // namespace scanplot
