#include "plots/scanplot/scanplot.hpp"

#include "plots/common/crossing.hpp"

namespace scanplot {

using numeric::Real;
using plots::Direction;
using namespace numeric::literals;

namespace {

// The program's variables.
Real xmin, xmax, ymin, ymax;
Real hx, hy;
Real y, xa, xb;  // rows
Real x, ya, yb;  // columns
Real fa, fb;

constexpr numeric::Extended kTolerance = 0.01_ext;
constexpr numeric::Extended kStep = 0.04_ext;

// f at (px, py), as the loops store it: p + q - 50, and the columns' q + p is the same sum.
Real f(Real px, Real py) { return plots::OutOfLine(Curve{}, px, py); }

}  // namespace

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
    xb = shortcut.Sum(xa, hx);
    while (xmax > xb) {
      if (!shortcut.SameNonzeroClass(xa, xb, y, Direction::AlongX, kTolerance)) {
        fa = f(xa, y);
        fb = f(xb, y);
        plots::PlotCrossing(xa, fa, xb, fb, y, Direction::AlongX, kTolerance);
      }
      xa = xb;
      xb = shortcut.Sum(xa, hx);
    }
    y = y + hy;
  }

  // Pass 2, columns: from the left, each from the bottom.
  x = xmin;
  while (xmax > x) {
    ya = ymin;
    yb = shortcut.Sum(ya, hy);
    while (ymax > yb) {
      if (!shortcut.SameNonzeroClass(ya, yb, x, Direction::AlongY, kTolerance)) {
        fa = f(x, ya);
        fb = f(x, yb);
        plots::PlotCrossing(ya, fa, yb, fb, x, Direction::AlongY, kTolerance);
      }
      ya = yb;
      yb = shortcut.Sum(ya, hy);
    }
    x = x + hx;
  }
}

template void Trace<plots::PlainLoop>(const plots::WindowBounds&);
template void Trace<plots::ProvenShortcut<Curve>>(const plots::WindowBounds&);
template void Trace<plots::Tallied<plots::ProvenShortcut<Curve>>>(const plots::WindowBounds&);

void Trace(const plots::WindowBounds& window) { Trace<plots::ProvenShortcut<Curve>>(window); }

const plots::PlotProgram kProgram{
    "scanplot", "Traces x^4 + y^4 = 50 by sign changes along rows and columns, in magenta", 1, Trace};

}  // namespace scanplot
