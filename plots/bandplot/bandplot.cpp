#include "plots/bandplot/bandplot.hpp"

#include <cstdint>


#include "worldwin/worldwin.hpp"

namespace bandplot {

using numeric::Real;
using namespace numeric::literals;

namespace {

// The program's variables, in the order it declares them.
Real x, y;
Real fxy;
Real xmin, xmax, ymin, ymax;
Real band;
Real hx, hy;

constexpr std::uint16_t kBandColour = 9;
constexpr numeric::Extended kStep = 0.04_ext;

// f at (px, py), as the loops store it.
Real f(Real px, Real py) { return plots::OutOfLine(Curve{}, px, py); }

}  // namespace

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
      x = shortcut.Sum(x, hx);
    }
    y = y + hy;
  }
}

template void Trace<plots::PlainLoop>(const plots::WindowBounds&);
template void Trace<plots::ProvenShortcut<Curve>>(const plots::WindowBounds&);
template void Trace<plots::Tallied<plots::ProvenShortcut<Curve>>>(const plots::WindowBounds&);

void Trace(const plots::WindowBounds& window) { Trace<plots::ProvenShortcut<Curve>>(window); }

const plots::PlotProgram kProgram{
    "bandplot", "Plots the grid points where x^4 + y^4 lies within 3 of 50, in light blue", 8, Trace};

}  // namespace bandplot
