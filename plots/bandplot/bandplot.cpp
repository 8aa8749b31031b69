#include "plots/bandplot/bandplot.hpp"

#include <cstddef>

#include "plots/common/scan_line.hpp"
#include "worldwin/worldwin.hpp"

namespace bandplot {

using namespace numeric::literals;

Real x, y;
Real fxy;
Real xmin, xmax, ymin, ymax;
Real band;
Real hx, hy;

namespace {

// f at (px, py) in either arithmetic.
struct Quartic {
  template <class Number>
  [[gnu::always_inline]] static Number Of(Number px, Number py) {
    return ((px * px) * px) * px + ((py * py) * py) * py - 50;
  }
};

}  // namespace

// A point is in the band when band > |fxy|, the test of SignOf's class 0 with the band for
// its tolerance: proven from an enclosure of fxy at nearly every point, from fxy itself at the
// rest. Every row steps through the same x, so they are stepped once; fxy ends each row as
// the plain loop leaves it, at the row's last point.
void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  band = 3;
  hx = 0.04_ext;
  hy = 0.04_ext;
  const plots::LinePositions xs = plots::LinePositions::Stepped(xmin, xmax, hx);
  const numeric::Extended halfWidth = band.ToExtended();
  y = ymin;
  while (ymax > y) {
    const plots::LineOf<Quartic> row{y, xs.Largest()};
    std::size_t next = 0;
    for (x = xs[next]; xmax > x; x = xs[++next]) {
      const std::int8_t proven = plots::ProvenClass(row, x, halfWidth);
      bool inBand = proven == 0;
      if (proven == plots::kUndecided) [[unlikely]] {
        fxy = row.At<Real>(x);
        inBand = band > numeric::Abs(fxy);
      }
      if (inBand) worldwin::WorldPutPixel(x, y, kBandColour);
    }
    if (next > 0) fxy = row.At<Real>(xs[next - 1]);
    y = y + hy;
  }
}

const plots::PlotProgram kProgram{
    "bandplot", "Plots the grid points where x^4 + y^4 lies within 3 of 50, in light blue", 8, Trace};

}  // namespace bandplot
