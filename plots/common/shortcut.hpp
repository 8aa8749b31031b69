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
// and it steps its samples by asking for the stored sum (xb = shortcut.Sum(xa, hx)).
// PlainLoop never answers and stores every sum: the loop is then the plain one.
// ProvenShortcut answers where an enclosure of f's Real (numeric/enclosure.hpp), computed in
// double, proves the answer the Reals would give, and gives a sum it has stored before from
// memory; a test runs every program with both and compares what they draw.

#include <memory>
#include <cstddef>
#include <cstdint>

#include "numeric/enclosure.hpp"
#include "plots/common/crossing.hpp"
#include "plots/common/frame.hpp"

namespace plots {

struct PlainLoop {
  template <class F>
  PlainLoop(F, const WindowBounds&) {}
  static Real Sum(Real a, Real b) { return a + b; }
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
// Enclosure. A coordinate is taken with the largest magnitude of the window's bounds for its
// own, so that the magnitudes, and with them the enclosure's bound, are the same at every
// sample of a run and are computed once; a coordinate beyond that magnitude gets no answer.
template <class F>
class ProvenShortcut {
 public:
  [[gnu::always_inline]] ProvenShortcut(F f, const WindowBounds& window)
      : f_(f),
        bound_(LargestMagnitude(window)),
        bounds_(f_(numeric::Enclosure::Within(bound_, bound_), numeric::Enclosure::Within(bound_, bound_))),
        memory_(std::make_unique<Real[]>(kCapacity)),
        sums_(memory_.get()) {}

  // Both samples of the pair proven in the same nonzero class, where PlotCrossing plots
  // nothing. Each sample's class is found once, as tb's, and kept for the next pair, whose ta
  // it is; a pair whose ta is not the sample kept (a line's first) gets no answer.
  [[gnu::always_inline]] bool SameNonzeroClass(Real ta, Real tb, Real fixed, Direction direction,
                                                const Extended& tolerance) {
    const bool alongX = direction == Direction::AlongX;
    const Real ax = alongX ? ta : fixed, ay = alongX ? fixed : ta;
    const Real bx = alongX ? tb : fixed, by = alongX ? fixed : tb;
    const bool aKept = ax == kept_.x && ay == kept_.y && &tolerance == kept_.tolerance;
    const ProvenClass a = kept_.proven;
    const ProvenClass b = ClassAt(bx, by, tolerance);
    kept_ = {bx, by, &tolerance, b};
    return aKept && a == b && (a == ProvenClass::Positive || a == ProvenClass::Negative);
  }

  // a + b as stored. Every line of a scan steps through the same positions from the same
  // start: a sum stored on an earlier line is read back, so that the loop does not wait for
  // each store in turn.
  [[gnu::always_inline]] Real Sum(Real a, Real b) {
    if (next_ < count_ && a == sums_[next_ - 1] && b == step_) [[likely]]
      return sums_[next_++];
    return StoreSum(a, b);
  }

  // |f(x, y)| proven at least `band`: the point lies outside the band.
  [[gnu::always_inline]] bool ProvenOutside(Real x, Real y, Real band) const {
    const ProvenClass c = ClassAt(x, y, band);
    return c == ProvenClass::Positive || c == ProvenClass::Negative;
  }

 private:
  template <class Tolerance>
  [[gnu::always_inline]] ProvenClass ClassAt(Real px, Real py, const Tolerance& tolerance) const {
    using numeric::Enclosure;
    if (!(Enclosure::Fits(px, bound_) && Enclosure::Fits(py, bound_))) [[unlikely]]
      return ProvenClass::Unknown;
    const Enclosure v = f_(Enclosure::Within(px, bound_), Enclosure::Within(py, bound_));
    return ClassOf(v.WithBoundsOf(bounds_), tolerance);
  }
  // sums_ holds a start and the sums from it with step_, each as stored. A sum from the start
  // begins the sequence again; one from its last sum extends it while there is room; any other
  // begins another.
  [[gnu::always_inline]] Real StoreSum(Real a, Real b) {
    const Real sum = a + b;
    if (count_ > 0 && a == sums_[0] && b == step_) {
      next_ = 2;
    } else if (count_ > 0 && next_ == count_ && a == sums_[count_ - 1] && b == step_) {
      if (count_ < kCapacity) {
        sums_[count_++] = sum;
        ++next_;
      }
    } else {
      sums_[0] = a;
      sums_[1] = sum;
      step_ = b;
      count_ = next_ = 2;
    }
    return sum;
  }

  static Real LargestMagnitude(const WindowBounds& window) {
    Real largest = 0;
    for (const Real bound : {window.xmin, window.xmax, window.ymin, window.ymax}) {
      if (numeric::Abs(bound) > largest) largest = numeric::Abs(bound);
    }
    return largest;
  }

  struct Kept {  // the last sample classed, at (x, y)
    Real x, y;
    const Extended* tolerance = nullptr;
    ProvenClass proven = ProvenClass::Unknown;
  };

  F f_;
  Real bound_;
  // f's enclosure at (bound_, bound_): its magnitude and coefficient are every sample's.
  numeric::Enclosure bounds_;
  Kept kept_;
  // On the heap, not in the shortcut: stores into an array member could, for all the compiler
  // sees, change the members beside it, and the enclosure's bounds, which depend on those
  // alone, would then be computed afresh at every sample instead of once.
  static constexpr std::size_t kCapacity = 1024;
  std::unique_ptr<Real[]> memory_;
  Real* sums_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // where the sum from sums_[next_ - 1] is, if it is there
  Real step_;
};

// How often a shortcut answered, for the benchmarks: Tallied<S> asks S and counts.
struct ShortcutTally {
  std::uint64_t pairs = 0;        // pairs of samples asked about
  std::uint64_t pairsSkipped = 0;  // of them, proven to plot nothing
  std::uint64_t points = 0;
  std::uint64_t pointsSkipped = 0;
};

template <class Shortcut>
struct Tallied {
  template <class F>
  Tallied(F f, const WindowBounds& window) : shortcut(f, window) {}

  inline static ShortcutTally tally;  // of every run since it was last cleared
  Shortcut shortcut;

  Real Sum(Real a, Real b) { return shortcut.Sum(a, b); }
  bool SameNonzeroClass(Real ta, Real tb, Real fixed, Direction direction, const Extended& tolerance) {
    const bool skipped = shortcut.SameNonzeroClass(ta, tb, fixed, direction, tolerance);
    ++tally.pairs;
    tally.pairsSkipped += skipped ? 1 : 0;
    return skipped;
  }
  bool ProvenOutside(Real x, Real y, Real band) {
    const bool skipped = shortcut.ProvenOutside(x, y, band);
    ++tally.points;
    tally.pointsSkipped += skipped ? 1 : 0;
    return skipped;
  }
};

}  // namespace plots
