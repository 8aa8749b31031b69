#include "plots/bandplot/bandplot.hpp"

#include "worldwin/worldwin.hpp"

namespace bandplot {

using namespace numeric::literals;

Real x, y;
Real fxy;
Real xmin, xmax, ymin, ymax;
Real band;
Real hx, hy;

void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  band = 3;
  hx = 0.04_ext;
  hy = 0.04_ext;
  y = ymin;
  while (ymax > y) {
    x = xmin;
    while (xmax > x) {
      fxy = ((x * x) * x) * x + ((y * y) * y) * y - 50;
      if (band > numeric::Abs(fxy)) worldwin::WorldPutPixel(x, y, kBandColour);
      x = x + hx;
    }
    y = y + hy;
  }
}

const plots::PlotProgram kProgram{
    "bandplot", "Plots the grid points where x^4 + y^4 lies within 3 of 50, in light blue", 8, Trace};

}  // namespace bandplot
