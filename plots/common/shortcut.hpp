#pragma once

// What a program's loop asks before it evaluates f's Reals, so that it can skip those whose
// outcome is already proven. The loop is written once, as it reads with nothing skipped:
//
//   if (!shortcut.SameNonzeroClass(xa, xb, y, Direction::AlongX, tolerance)) {
//     fa = f(xa, y);
//     fb = f(xb, y);
//     PlotCrossing(xa, fa, xb, fb, y, Direction::AlongX, tolerance);
//   }
//
// and it steps its samples by asking for the next position (xb = shortcut.Next(xa, hx), the
// stored xa + hx). PlainLoop never answers and stores every sum: the loop is then the plain
// one, which the tests run. ProvenShortcut, the programs' own, answers where f's double and
// the curve's static error bound prove the answer the Reals would give (static_bound.hpp),
// else where an enclosure of f's Real (numeric/enclosure.hpp), computed in double, proves
// it, and reads a position it has stored before back from memory (stored_steps.hpp); a test
// runs every program with both and compares what they draw.

#include <cstdint>
#include <limits>

#include "numeric/enclosure.hpp"
#include "plots/common/crossing.hpp"
#include "plots/common/frame.hpp"
#include "plots/common/static_bound.hpp"
#include "plots/common/stored_steps.hpp"

namespace plots {

struct PlainLoop {
  template <class F>
  PlainLoop(F, const WindowBounds&) {}
  static Real Next(Real a, Real b) { return a + b; }
  static constexpr bool SameNonzeroClass(Real, Real, Real, Direction, const Extended&) { return false; }
  static constexpr bool ProvenOutside(Real, Real, Real) { return false; }
};

// f's Real at (px, py), evaluated out of the loop's line. A program's loops take it where the
// shortcut gives no answer, rarely; inlined into them, it would leave the compiler too few
// registers to keep the enclosure's bounds outside the loop.
template <class F>
[[gnu::noinline]] Real OutOfLine(F f, Real px, Real py) {
  return f(px, py);
}

// SignOf's class of a value as far as an enclosure of it proves it.
enum class ProvenClass : std::int8_t { Negative = -1, Zero = 0, Positive = 1, Unknown = 2 };

// SignOf's tests in the same order: |v| proven below the tolerance, else proven not below it
// and then the sign proven.
template <class Tolerance>
[[gnu::always_inline]] inline ProvenClass ClassOf(const numeric::Enclosure& v, const Tolerance& tolerance) {
  const int againstBand = ProvenSide(Abs(v), tolerance);
  if (againstBand < 0) return ProvenClass::Zero;
  if (againstBand == 0) return ProvenClass::Unknown;
  const int sign = ProvenSide(v, 0);
  if (sign == 0) return ProvenClass::Unknown;
  return sign > 0 ? ProvenClass::Positive : ProvenClass::Negative;
}

// F is f over (px, py) in either arithmetic: f(Real, Real) -> Real, f(Enclosure, Enclosure) ->
// Enclosure, and f.InDouble(double, double) -> double with its static bound f.ErrorBound().
// Each sample is tried with that bound first. Then a coordinate is taken with the largest
// magnitude of the window's bounds for its own, so that the magnitudes, and with them the
// enclosure's bound, are the same at every sample of a run and are computed once; a
// coordinate beyond that magnitude gets no answer.
template <class F>
class ProvenShortcut {
 public:
  [[gnu::always_inline]] ProvenShortcut(F f, const WindowBounds& window) : ProvenShortcut(f, window, f.ErrorBound()) {}
  // With another static bound than f's own.
  [[gnu::always_inline]] ProvenShortcut(F f, const WindowBounds& window, const StaticBound& staticBound)
      : f_(f),
        staticBound_(staticBound),
        bound_(LargestMagnitude(window)),
        bounds_(f_(numeric::Enclosure::Within(bound_, bound_), numeric::Enclosure::Within(bound_, bound_))) {}
  ProvenShortcut(const ProvenShortcut&) = delete;
  ProvenShortcut& operator=(const ProvenShortcut&) = delete;

  // Both samples of the pair proven in the same nonzero class, where PlotCrossing plots
  // nothing. Each sample's class is found once, as tb's, and kept for the next pair, whose ta
  // it is; a ta not kept (a line's first) is classed afresh.
  [[gnu::always_inline]] bool SameNonzeroClass(Real ta, Real tb, Real fixed, Direction direction,
                                                const Extended& tolerance) {
    const bool alongX = direction == Direction::AlongX;
    const Real ax = alongX ? ta : fixed, ay = alongX ? fixed : ta;
    const Real bx = alongX ? tb : fixed, by = alongX ? fixed : tb;
    const std::uint64_t toleranceKey = numeric::BitCast<std::uint64_t>(numeric::Enclosure::ComparedDouble(tolerance));
    ProvenClass first = classed_.proven;
    if (toleranceKey != threshold_.key) [[unlikely]]
      threshold_ = {toleranceKey, staticBound_.Threshold(StaticBound::AtMost(numeric::BitCast<double>(toleranceKey)))};
    if (!classed_.IsAt(RealBits(ax), RealBits(ay), toleranceKey)) [[unlikely]]
      first = ClassAt(ax, ay, tolerance, threshold_.least);
    const ProvenClass second = ClassAt(bx, by, tolerance, threshold_.least);
    classed_ = {RealBits(bx), RealBits(by), toleranceKey, second};
    return first == second && (second == ProvenClass::Positive || second == ProvenClass::Negative);
  }

  // The next position, a + b as stored.
  [[gnu::always_inline]] Real Next(Real a, Real b) { return steps_.Next(a, b); }

  // |f(x, y)| proven above `band` and above 0: the point lies outside the band, where the
  // plain loop plots nothing.
  [[gnu::always_inline]] bool ProvenOutside(Real x, Real y, Real band) {
    using numeric::Enclosure;
    if (RealBits(band) != bandThreshold_.key) [[unlikely]]
      bandThreshold_ = {RealBits(band), staticBound_.Threshold(StaticBound::AtMost(band))};
    if (StaticallyProvenSign(f_, staticBound_, x, y, bandThreshold_.least) != 0) [[likely]]
      return true;
    if (!Enclosure::BothFit(x, y, bound_)) [[unlikely]]
      return false;
    const Enclosure magnitude = Abs(At(x, y));
    return ProvenSide(magnitude, band) > 0 && ProvenSide(magnitude, 0) > 0;
  }

 private:
  template <class Tolerance>
  [[gnu::always_inline]] ProvenClass ClassAt(Real px, Real py, const Tolerance& tolerance, double threshold) const {
    using numeric::Enclosure;
    const int sign = StaticallyProvenSign(f_, staticBound_, px, py, threshold);
    if (sign != 0) [[likely]]
      return sign > 0 ? ProvenClass::Positive : ProvenClass::Negative;
    if (!Enclosure::BothFit(px, py, bound_)) [[unlikely]]
      return ProvenClass::Unknown;
    return ClassOf(At(px, py), tolerance);
  }
  // f's enclosure at a sample that fits within the bound.
  [[gnu::always_inline]] numeric::Enclosure At(Real px, Real py) const {
    using numeric::Enclosure;
    return f_(Enclosure::Within(px, bound_), Enclosure::Within(py, bound_)).WithBoundsOf(bounds_);
  }

  static Real LargestMagnitude(const WindowBounds& window) {
    Real largest = 0;
    for (const Real bound : {window.xmin, window.xmax, window.ymin, window.ymax}) {
      if (numeric::Abs(bound) > largest) largest = numeric::Abs(bound);
    }
    return largest;
  }

  // The last sample classed, at (x, y) by their bits, against a tolerance by the bits of all
  // that its class reads of it (Enclosure::ComparedDouble): any tolerance of that value gets
  // the same class.
  struct ClassedSample {
    std::uint64_t x = kNoRealBits, y = kNoRealBits;
    std::uint64_t tolerance = kNoRealBits;
    ProvenClass proven = ProvenClass::Unknown;
    // Whether it is the sample at (px, py) against `t`: one branch for the three compares.
    [[gnu::always_inline]] bool IsAt(std::uint64_t px, std::uint64_t py, std::uint64_t t) const {
      return ((x ^ px) | (y ^ py) | (tolerance ^ t)) == 0;
    }
  };

  // The static bound's threshold for the tolerance whose compared double has these bits, or
  // for the band with these bits.
  struct Threshold {
    std::uint64_t key = kNoRealBits;
    double least = std::numeric_limits<double>::infinity();  // decides nothing, whatever matches
  };

  F f_;
  StaticBound staticBound_;
  Threshold threshold_;
  Threshold bandThreshold_;
  Real bound_;
  // f's enclosure at (bound_, bound_): its magnitude and coefficient are every sample's.
  numeric::Enclosure bounds_;
  ClassedSample classed_;
  StoredSteps steps_;
};

}  // namespace plots
