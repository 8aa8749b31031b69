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

#include <cstddef>
#include <cstdint>

#include "numeric/enclosure.hpp"
#include "numeric/real_format.hpp"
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

// A Real's bits: two Reals with the same bits are the same Real, and comparing them is one
// integer compare, which several such compares share as one branch.
[[gnu::always_inline]] inline std::uint64_t Bits(Real r) { return numeric::BitCast<std::uint64_t>(r); }
inline constexpr std::uint64_t kNoRealBits = ~std::uint64_t{0};  // a NaN's

// The sums a shortcut has stored: a start, then each next from the one before with the same
// step, ended by an entry whose `from` no Real's bits match. An entry holds its operands'
// bits, so that finding it needs nothing but the entry itself.
struct SumMemory {
  struct Entry {
    std::uint64_t from;
    std::uint64_t step;
    Real sum;
  };
  struct Stored {
    Real sum;
    const Entry* next;
  };
  static constexpr std::size_t kCapacity = 1024;
  std::size_t count = 0;
  Entry entries[kCapacity + 1] = {{kNoRealBits, kNoRealBits, Real()}};

  // The sum a + b that the memory did not have at `next`. One from the start begins the
  // sequence again; one from its last sum extends it while there is room; any other begins
  // another. Out of the loop's line, and given the memory alone, so that what the loop keeps
  // in registers stays there.
  [[gnu::noinline]] static Stored Store(SumMemory& memory, const Entry* next, Real a, Real b) {
    const Real sum = a + b;
    Entry* entries = memory.entries;
    const bool sameStep = memory.count > 0 && Bits(b) == entries[0].step;
    if (sameStep && Bits(a) == entries[0].from) return {entries[0].sum, entries + 1};
    const std::size_t at = static_cast<std::size_t>(next - entries);
    if (sameStep && at == memory.count && a == entries[at - 1].sum) {
      if (at == kCapacity) return {sum, next};
      entries[at] = {Bits(a), Bits(b), sum};
      entries[at + 1].from = kNoRealBits;
      memory.count = at + 1;
      return {sum, entries + at + 1};
    }
    entries[0] = {Bits(a), Bits(b), sum};
    entries[1].from = kNoRealBits;
    memory.count = 1;
    return {sum, entries + 1};
  }
};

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
        sums_(new SumMemory()),
        next_(sums_->entries) {}
  // Inline, with the memory's address alone: a destructor called out of line would take the
  // shortcut's own address, and every call in the loop could then, for all the compiler sees,
  // change next_ and kept_, which would go through memory at every sample.
  [[gnu::always_inline]] ~ProvenShortcut() { delete sums_; }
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
    ProvenClass first = kept_.proven;
    if (!kept_.Holds(Bits(ax), Bits(ay), toleranceKey)) [[unlikely]]
      first = ClassAt(ax, ay, tolerance);
    const ProvenClass second = ClassAt(bx, by, tolerance);
    kept_ = {Bits(bx), Bits(by), toleranceKey, second};
    return first == second && (second == ProvenClass::Positive || second == ProvenClass::Negative);
  }

  // a + b as stored. Every line of a scan steps through the same positions from the same
  // start: a sum stored on an earlier line is read back, so that the loop does not wait for
  // each store in turn.
  [[gnu::always_inline]] Real Sum(Real a, Real b) {
    const SumMemory::Entry& entry = *next_;
    if (((Bits(a) ^ entry.from) | (Bits(b) ^ entry.step)) == 0) [[likely]] {
      ++next_;
      return entry.sum;
    }
    const SumMemory::Stored stored = SumMemory::Store(*sums_, next_, a, b);
    next_ = stored.next;
    return stored.sum;
  }

  // |f(x, y)| proven at least `band`: the point lies outside the band.
  // SignOf's class proven nonzero: |v| proven not below the band and, the sign proven wherever
  // |v| is proven above 0, that too.
  [[gnu::always_inline]] bool ProvenOutside(Real x, Real y, Real band) const {
    using numeric::Enclosure;
    if (!Enclosure::BothFit(x, y, bound_)) [[unlikely]]
      return false;
    const Enclosure magnitude = Abs(At(x, y));
    return ProvenSide(magnitude, band) > 0 && ProvenSide(magnitude, 0) > 0;
  }

 private:
  template <class Tolerance>
  [[gnu::always_inline]] ProvenClass ClassAt(Real px, Real py, const Tolerance& tolerance) const {
    using numeric::Enclosure;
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
  struct Kept {
    std::uint64_t x = kNoRealBits, y = kNoRealBits;
    std::uint64_t tolerance = kNoRealBits;
    ProvenClass proven = ProvenClass::Unknown;
    // Whether it is the sample at (px, py) against `t`: one branch for the three compares.
    [[gnu::always_inline]] bool Holds(std::uint64_t px, std::uint64_t py, std::uint64_t t) const {
      return ((x ^ px) | (y ^ py) | (tolerance ^ t)) == 0;
    }
  };

  F f_;
  Real bound_;
  // f's enclosure at (bound_, bound_): its magnitude and coefficient are every sample's.
  numeric::Enclosure bounds_;
  Kept kept_;
  // On the heap, not in the shortcut: stores into an array member could, for all the compiler
  // sees, change the members beside it, and the enclosure's bounds, which depend on those
  // alone, would then be computed afresh at every sample instead of once.
  SumMemory* const sums_;
  const SumMemory::Entry* next_;  // the entry of the next step's sum, if it is there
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
