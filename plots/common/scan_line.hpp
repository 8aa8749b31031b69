#pragma once

// A scan line's samples taken in pairs, each sample's class decided from an enclosure of f's
// Real where that proves it, the Reals evaluated only for the pairs a rule needs.
//
//   const plots::LinePositions along = plots::LinePositions::Counted(min, step, count);
//   plots::SamplePair pair(line, along[0], tolerance);   // line.At<Number>(t): f at t
//   for (i = 1; i <= count; ++i) {
//     pair.Advance(along[i]);                             // the interval from along[i - 1]
//     pair.HandTo(rule, fa, fb, fixed, direction);
//   }
//   pair.End(fa, fb);

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "numeric/enclosure.hpp"
#include "plots/common/crossing.hpp"

namespace plots {

// A narrow window on the classes the scans decide, for the tests. While `checking` is set,
// every sample's Real is evaluated as well: `decided` counts the samples whose class the
// enclosure proved, `differences` those whose Real is in another class, and `undecided` those
// left to the Real.
struct SampleClassCounters {
  std::uint64_t decided = 0;
  std::uint64_t differences = 0;
  std::uint64_t undecided = 0;
  bool checking = false;
};
extern SampleClassCounters sampleClasses;

// The positions along the lines of one pass, the same on every line: t0 = min, then each the
// one before plus the step (as Reals, exactly as a line's loop computes them), and the one of
// largest magnitude, which bounds them all.
class LinePositions {
 public:
  // t0 .. t(count + 1): count intervals, and the position the loop steps to after the last.
  static LinePositions Counted(Real min, Real step, std::int16_t count);
  // t0, and each next while the one before lies below max, up to the first that does not.
  static LinePositions Stepped(Real min, Real max, Real step);

  Real operator[](std::size_t i) const { return positions_[i]; }
  Real Largest() const { return largest_; }

 private:
  void Add(Real t);

  std::vector<Real> positions_;
  Real largest_;
};

// A position along a line as a leaf of f in either arithmetic: the Real itself, or its
// enclosure bounded by the line's largest position, which keeps the enclosure's magnitudes
// the same along the whole line.
template <class Number>
[[gnu::always_inline]] inline Number Position(Real t, Real largest) {
  if constexpr (std::is_same_v<Number, numeric::Enclosure>) {
    return numeric::Enclosure::Within(t, largest);
  } else {
    return t;
  }
}

// f along a line at `fixed` as f(t, fixed), in either arithmetic; `largest` bounds t. `Curve`
// is f: a type whose `Of<Number>(along, fixed)` evaluates it.
template <class Curve>
struct LineOf {
  Real fixed;
  Real largest;
  template <class Number>
  [[gnu::always_inline]] Number At(Real t) const {
    return Curve::template Of<Number>(Position<Number>(t, largest), fixed);
  }
};

// A sample's class as far as an enclosure of its Real proves it: SignOf's, or kUndecided. Its
// tests in the same order: |v| proven below the tolerance, else proven not below it and then
// the sign proven.
inline constexpr std::int8_t kUndecided = 2;
[[gnu::always_inline]] inline std::int8_t ClassOf(const numeric::Enclosure& v, const Extended& tolerance) {
  const int againstBand = ProvenSide(Abs(v), tolerance);
  if (againstBand < 0) return 0;
  if (againstBand == 0) return kUndecided;
  const int sign = ProvenSide(v, 0);
  return sign == 0 ? kUndecided : static_cast<std::int8_t>(sign);
}

// While the tests check, a proven class against the class of the Real itself: out of line,
// and given the line by value, so that the common path's constants stay out of the loop.
template <class Line>
[[gnu::noinline, gnu::cold]] void CheckClass(Line line, Real t, std::int8_t proven, const Extended& tolerance) {
  if (proven == kUndecided) {
    ++sampleClasses.undecided;
    return;
  }
  ++sampleClasses.decided;
  if (SignOf(line.template At<Real>(t), tolerance) != proven) ++sampleClasses.differences;
}

// The class of f's Real at t on a line, as far as its enclosure proves it. `Line` gives f at t
// in either arithmetic: line.template At<Real>(t), line.template At<numeric::Enclosure>(t).
template <class Line>
[[gnu::always_inline]] inline std::int8_t ProvenClass(const Line& line, Real t, const Extended& tolerance) {
  const std::int8_t proven = ClassOf(line.template At<numeric::Enclosure>(t), tolerance);
  if (sampleClasses.checking) [[unlikely]]
    CheckClass(line, t, proven, tolerance);
  return proven;
}

// The rules a scan hands its pairs of samples to. A rule's MayPlot says from the samples'
// classes (as far as they are proven) whether the pair can matter to it at all.

// PlotCrossing, which plots nothing for two samples in the same nonzero class: nearly every
// pair of a scan is such a pair, and is decided without the Reals.
struct PlotCrossingRule {
  [[gnu::always_inline]] static bool MayPlot(std::int8_t a, std::int8_t b) { return !(a == b && (a == 1 || a == -1)); }
  void operator()(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction,
                  const Extended& tolerance) const {
    PlotCrossing(ta, fa, tb, fb, fixed, direction, tolerance);
  }
};

// Every pair, to a CrossingRule.
struct EveryPair {
  CrossingRule rule;
  static bool MayPlot(std::int8_t, std::int8_t) { return true; }
  void operator()(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction,
                  const Extended& tolerance) const {
    rule(ta, fa, tb, fb, fixed, direction, tolerance);
  }
};

// The pair of neighbouring samples a scan line moves along, from its first sample on, classed
// by ProvenClass. The Reals are evaluated only for the pairs handed to the rule; the program's
// fa and fb hold them whenever anything can see them: when the pair goes to the rule, and when
// the line ends (the last pair, or fb alone if the line had no interval). A pair's first Real
// is the one before's second where that was evaluated (its ta is that tb, exactly).
template <class Line>
class SamplePair {
 public:
  [[gnu::always_inline]] SamplePair(const Line& line, Real t, const Extended& tolerance)
      : line_(line), tolerance_(tolerance), secondT_(t), secondClass_(Classify(t)) {}

  // The next interval, ending at t.
  [[gnu::always_inline]] void Advance(Real t) {
    firstT_ = secondT_;
    firstClass_ = secondClass_;
    secondT_ = t;
    secondClass_ = Classify(t);
    ++intervals_;
  }

  template <class Rule>
  [[gnu::always_inline]] void HandTo(const Rule& rule, Real& fa, Real& fb, Real fixed, Direction direction) {
    if (!rule.MayPlot(firstClass_, secondClass_)) [[likely]]
      return;
    Evaluate(fa, fb);
    rule(firstT_, fa, secondT_, fb, fixed, direction, tolerance_);
  }

  void End(Real& fa, Real& fb) {
    if (intervals_ > 0) {
      Evaluate(fa, fb);
    } else {
      fb = line_.template At<Real>(secondT_);
    }
  }

 private:
  [[gnu::always_inline]] std::int8_t Classify(Real t) const { return ProvenClass(line_, t, tolerance_); }
  [[gnu::always_inline]] void Evaluate(Real& fa, Real& fb) {
    if (evaluated_ != intervals_) {
      EvaluatePair(line_, firstT_, secondT_, evaluated_ == intervals_ - 1, fa, fb);
      evaluated_ = intervals_;
    }
  }
  // Out of line, and given the line by value: nothing the common path reads has its address
  // taken, so the compiler keeps what a line does not change out of the loop.
  [[gnu::noinline]] static void EvaluatePair(Line line, Real firstT, Real secondT, bool firstKnown, Real& fa,
                                             Real& fb) {
    fa = firstKnown ? fb : line.template At<Real>(firstT);
    fb = line.template At<Real>(secondT);
  }

  const Line line_;
  const Extended& tolerance_;
  Real firstT_;
  Real secondT_;
  std::int8_t firstClass_ = kUndecided;
  std::int8_t secondClass_;
  std::int32_t intervals_ = 0;   // how many the line has had
  std::int32_t evaluated_ = -1;  // the last whose Reals fa and fb took, counted the same way
};

}  // namespace plots
