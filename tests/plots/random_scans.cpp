#include "tests/plots/random_scans.hpp"

#include "plots/common/crossing.hpp"
#include "plots/common/quartic.hpp"
#include "plots/common/shortcut.hpp"
#include "plots/fociplot/tracing.hpp"
#include "worldwin/worldwin.hpp"

namespace testing_support {

namespace {

using numeric::Real;
using plots::Direction;

constexpr std::uint16_t kBandColour = 9;

// The pairs along one line, from `start` by `step`, at `fixed` across it.
template <class Shortcut, class Curve>
void Line(Shortcut& shortcut, Curve curve, const Scan& scan, Real start, Real step, Real fixed, Direction direction) {
  const bool alongX = direction == Direction::AlongX;
  const auto at = [&](Real t) { return alongX ? curve(t, fixed) : curve(fixed, t); };
  Real ta = start;
  Real tb = shortcut.Next(ta, step);
  for (std::int16_t i = 0; i < scan.samples; ++i) {
    if (!shortcut.SameNonzeroClass(ta, tb, fixed, direction, scan.tolerance)) {
      plots::PlotCrossing(ta, at(ta), tb, at(tb), fixed, direction, scan.tolerance);
    }
    const Real px = alongX ? ta : fixed, py = alongX ? fixed : ta;
    if (!shortcut.ProvenOutside(px, py, scan.band)) {
      const Real v = curve(px, py);
      if (scan.band > numeric::Abs(v)) worldwin::WorldPutPixel(px, py, kBandColour);
    }
    ta = tb;
    tb = shortcut.Next(ta, step);
  }
}

template <class Shortcut, class Curve, class... Bound>
void Both(const Scan& scan, Curve curve, const Bound&... bound) {
  Shortcut shortcut(curve, scan.window, bound...);
  Real y = scan.window.ymin;
  for (std::int16_t r = 0; r < scan.lines; ++r) {
    Line(shortcut, curve, scan, scan.window.xmin, scan.hx, y, Direction::AlongX);
    y = y + scan.hy;
  }
  Real x = scan.window.xmin;
  for (std::int16_t r = 0; r < scan.lines; ++r) {
    Line(shortcut, curve, scan, scan.window.ymin, scan.hy, x, Direction::AlongY);
    x = x + scan.hx;
  }
}

template <template <class> class Shortcut, class... Change>
void Run(const Scan& scan, Change... change) {
  if (scan.focalProduct == 0) {
    const plots::QuarticCurve curve;
    Both<Shortcut<plots::QuarticCurve>>(scan, curve, change(curve.ErrorBound())...);
  } else {
    const fociplot::Curve curve{scan.focalProduct};
    Both<Shortcut<fociplot::Curve>>(scan, curve, change(curve.ErrorBound())...);
  }
}

template <class>
using Plain = plots::PlainLoop;

}  // namespace

void PlainScan(const Scan& scan) { Run<Plain>(scan); }
void ProvenScan(const Scan& scan) { Run<plots::ProvenShortcut>(scan); }
void ProvenScanWithStaticBound(const Scan& scan, plots::StaticBound (*change)(plots::StaticBound)) {
  Run<plots::ProvenShortcut>(scan, change);
}

}  // namespace testing_support
