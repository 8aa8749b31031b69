#include "plots/fociplot/fociplot.hpp"

#include "plots/common/scan_line.hpp"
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

// f along one line, at t on a line at `fixed`, in either arithmetic; `largest` bounds t.
template <Direction direction>
struct Line {
  Real fixed;
  Real k;
  Real largest;
  template <class Number>
  [[gnu::always_inline]] Number At(Real t) const {
    const Number along = plots::Position<Number>(t, largest);
    return direction == Direction::AlongX ? FourFocus<Number>(along, fixed, k) : FourFocus<Number>(fixed, along, k);
  }
};

// One pass: `across.count` lines at `fixed`, each of `along.count` intervals from `ta` to `tb`,
// every line starting at the window's edge with the same first pair, so that the positions
// along a line are stepped once for all of them. The first sample of an interval is the
// second of the one before (its ta is that tb, exactly), so it is carried over.
template <Direction direction, class Rule>
void ScanCountedLines(Real& fixed, Real& ta, Real& tb, const Subdivision& across, const Subdivision& along,
                      const Rule& rule) {
  const plots::LinePositions positions = plots::LinePositions::Counted(along.min, along.step, along.count);
  // Read once: for all the compiler sees, the stores in the loop could change it.
  const std::int16_t intervals = along.count;
  fixed = across.min;
  for (r = 0; r < across.count; ++r) {
    const Line<direction> line{fixed, K, positions.Largest()};
    ta = positions[0];
    tb = positions[1];
    plots::SamplePair pair(line, ta, kTolerance);
    for (c = 0; c < intervals; ++c) {
      pair.Advance(tb);
      pair.HandTo(rule, fa, fb, line.fixed, direction);
      ta = tb;
      tb = positions[static_cast<std::size_t>(c) + 2];
    }
    pair.End(fa, fb);
    fixed = fixed + across.step;
  }
}

// Both passes; the rule is a type so that the plotting one is inlined into the loops.
template <class Rule>
void ScanWith(const Rule& rule) {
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

void Scan(plots::CrossingRule rule) { ScanWith(plots::EveryPair{rule}); }

void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  ScanWith(plots::PlotCrossingRule{});
}

const plots::PlotProgram kProgram{
    "fociplot", "Traces the four ovals whose distances to (+-2, +-2) multiply to 63.99, in magenta", 7, Trace};

}  // namespace fociplot
