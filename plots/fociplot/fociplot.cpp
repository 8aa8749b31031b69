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

namespace {

// The product of the four distances, a constant evaluated where it is declared (inside a
// template, clang 14 would leave the literal's evaluation to a call it never defines).
constexpr numeric::Extended kFocalProduct = 63.99_ext;

// One coordinate cut into a counted number of equal steps.
struct Subdivision {
  const Real& min;
  const Real& step;
  const std::int16_t& count;
};

// f at t on a line at `fixed`.
template <Direction direction>
[[gnu::always_inline]] inline Real Sample(Real t, Real fixed, Real k) {
  return direction == Direction::AlongX ? FourFocus(t, fixed, k) : FourFocus(fixed, t, k);
}

// One pass: `across.count` lines at `fixed`, each of `along.count` intervals from `ta` to `tb`,
// every line starting at the window's edge with the same first pair. The first sample of an
// interval is the second of the one before (its ta is that tb, exactly), so it is carried
// over instead of computed again. What a line does not change (its fixed coordinate, the
// step, K) is read into locals once: the compiler cannot see that the stores to the scan's
// variables leave them alone, and would read them again for every sample.
template <Direction direction, class Rule>
void ScanCountedLines(Real& fixed, Real& ta, Real& tb, const Subdivision& across, const Subdivision& along,
                      Rule rule) {
  fixed = across.min;
  for (r = 0; r < across.count; ++r) {
    const Real line = fixed;
    const Real step = along.step;
    const Real k = K;
    ta = along.min;
    tb = along.min + step;
    fb = Sample<direction>(ta, line, k);
    for (c = 0; c < along.count; ++c) {
      fa = fb;
      fb = Sample<direction>(tb, line, k);
      rule(ta, fa, tb, fb, line, direction, kTolerance);
      ta = tb;
      tb = ta + step;
    }
    fixed = fixed + across.step;
  }
}

// Both passes; the rule is a type so that the plotting one is inlined into the loops.
template <class Rule>
void ScanWith(Rule rule) {
  NX = 700;
  NY = 700;
  hx = (xmax - xmin) / NX;
  hy = (ymax - ymin) / NY;
  K = kFocalProduct;
  const Subdivision xSteps{xmin, hx, NX};
  const Subdivision ySteps{ymin, hy, NY};
  ScanCountedLines<Direction::AlongX>(y, xa, xb, ySteps, xSteps, rule);  // rows, from the bottom up
  ScanCountedLines<Direction::AlongY>(x, ya, yb, xSteps, ySteps, rule);  // then columns, from the left
}

}  // namespace

void Scan(plots::CrossingRule rule) { ScanWith(rule); }

void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  ScanWith(plots::PlotCrossingInline{});
}

const plots::PlotProgram kProgram{
    "fociplot", "Traces the four ovals whose distances to (+-2, +-2) multiply to 63.99, in magenta", 7, Trace};

}  // namespace fociplot
