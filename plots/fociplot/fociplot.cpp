#include "plots/fociplot/fociplot.hpp"

#include "plots/fociplot/curve.hpp"

namespace fociplot {

using plots::Direction;
using namespace numeric::literals;

Real xmin, xmax, ymin, ymax;
std::int16_t NX, NY;
Real hx, hy;
Real K;
Real y, xa, xb;
Real x, ya, yb;
Real fa, fb;
std::int16_t r, c;

Real f(Real px, Real py) { return FourFocus(px, py, K); }

void Scan(plots::CrossingRule rule) {
  NX = 700;
  NY = 700;
  hx = (xmax - xmin) / NX;
  hy = (ymax - ymin) / NY;
  K = 63.99_ext;

  y = ymin;
  for (r = 0; r < NY; ++r) {
    xa = xmin;
    xb = xmin + hx;
    for (c = 0; c < NX; ++c) {
      fa = f(xa, y);
      fb = f(xb, y);
      rule(xa, fa, xb, fb, y, Direction::AlongX, kTolerance);
      xa = xb;
      xb = xa + hx;
    }
    y = y + hy;
  }

  x = xmin;
  for (r = 0; r < NX; ++r) {
    ya = ymin;
    yb = ymin + hy;
    for (c = 0; c < NY; ++c) {
      fa = f(x, ya);
      fb = f(x, yb);
      rule(ya, fa, yb, fb, x, Direction::AlongY, kTolerance);
      ya = yb;
      yb = ya + hy;
    }
    x = x + hx;
  }
}

void Trace() { Scan(plots::PlotCrossing); }

const plots::PlotProgram kProgram{
    "fociplot", "Traces the four ovals whose distances to (+-2, +-2) multiply to 63.99, in magenta", 7,
    {xmin, xmax, ymin, ymax}, Trace};

}  // namespace fociplot
