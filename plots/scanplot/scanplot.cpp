#include "plots/scanplot/scanplot.hpp"

namespace scanplot {

using numeric::Extended;
using plots::Direction;
using namespace numeric::literals;

Real xmin, xmax, ymin, ymax;
Real hx, hy;
Real y, xa, xb;
Real x, ya, yb;
Real fa, fb;

namespace {

// f with the fourth power of `first` formed and added first: p + q on rows, q + p on columns.
Real Quartic(Real first, Real second) { return ((first * first) * first) * first + ((second * second) * second) * second - 50; }

}  // namespace

void Scan(plots::CrossingRule rule) {
  hx = 0.04_ext;
  hy = 0.04_ext;

  y = ymin;
  while (ymax > y) {
    xa = xmin;
    xb = xa + hx;
    while (xmax > xb) {
      fa = Quartic(xa, y);
      fb = Quartic(xb, y);
      rule(xa, fa, xb, fb, y, Direction::AlongX, kTolerance);
      xa = xb;
      xb = xa + hx;
    }
    y = y + hy;
  }

  x = xmin;
  while (xmax > x) {
    ya = ymin;
    yb = ya + hy;
    while (ymax > yb) {
      fa = Quartic(ya, x);
      fb = Quartic(yb, x);
      rule(ya, fa, yb, fb, x, Direction::AlongY, kTolerance);
      ya = yb;
      yb = ya + hy;
    }
    x = x + hx;
  }
}

void Trace() { Scan(plots::PlotCrossing); }

const plots::PlotProgram kProgram{
    "scanplot", "Traces x^4 + y^4 = 50 by sign changes along rows and columns, in magenta", 1,
    {xmin, xmax, ymin, ymax}, Trace};

}  // namespace scanplot
