#include "plots/scanplot/scanplot.hpp"

#include "plots/common/scan_line.hpp"

namespace scanplot {

using plots::Direction;
using namespace numeric::literals;

Real xmin, xmax, ymin, ymax;
Real hx, hy;
Real y, xa, xb;
Real x, ya, yb;
Real fa, fb;

namespace {

// The grid's step, a constant evaluated where it is declared (inside a template, clang 14 would
// leave the literal's evaluation to a call it never defines).
constexpr numeric::Extended kStep = 0.04_ext;

// f with the fourth power of `first` formed and added first: p + q on rows, q + p on columns.
struct Quartic {
  template <class Number>
  [[gnu::always_inline]] static Number Of(Number first, Number second) {
    return ((first * first) * first) * first + ((second * second) * second) * second - 50;
  }
};

// One coordinate stepped from its minimum while below its maximum.
struct SteppedRange {
  const Real& min;
  const Real& max;
  const Real& step;
};

// One pass: lines at `fixed` from across.min while below across.max, each cut into cells
// from `ta` to `tb` along the other axis while tb lies below along.max. Every line steps
// through the same positions, so they are stepped once for all of them. The first sample of
// a cell is the second of the one before (its ta is that tb, exactly), so it is carried over.
template <class Rule>
void ScanSteppedLines(Real& fixed, Real& ta, Real& tb, const SteppedRange& across, const SteppedRange& along,
                      Direction direction, const Rule& rule) {
  const plots::LinePositions positions = plots::LinePositions::Stepped(along.min, along.max, along.step);
  fixed = across.min;
  while (across.max > fixed) {
    const plots::LineOf<Quartic> line{fixed, positions.Largest()};
    ta = positions[0];
    tb = positions[1];
    plots::SamplePair pair(line, ta, kTolerance);
    for (std::size_t next = 2; along.max > tb; ++next) {
      pair.Advance(tb);
      pair.HandTo(rule, fa, fb, fixed, direction);
      ta = tb;
      tb = positions[next];
    }
    pair.End(fa, fb);
    fixed = fixed + across.step;
  }
}

// Both passes; the rule is a type so that the plotting one is inlined into the loops.
template <class Rule>
void ScanWith(const Rule& rule) {
  hx = kStep;
  hy = kStep;
  const SteppedRange xRange{xmin, xmax, hx};
  const SteppedRange yRange{ymin, ymax, hy};
  ScanSteppedLines(y, xa, xb, yRange, xRange, Direction::AlongX, rule);  // rows, from the bottom up, each from the left
  ScanSteppedLines(x, ya, yb, xRange, yRange, Direction::AlongY, rule);  // then columns, from the left, each from the bottom
}

}  // namespace

void Scan(plots::CrossingRule rule) { ScanWith(plots::EveryPair{rule}); }

void Trace(const plots::WindowBounds& window) {
  plots::KeepBounds(window, xmin, xmax, ymin, ymax);
  ScanWith(plots::PlotCrossingRule{});
}

const plots::PlotProgram kProgram{
    "scanplot", "Traces x^4 + y^4 = 50 by sign changes along rows and columns, in magenta", 1, Trace};

}  // namespace scanplot
