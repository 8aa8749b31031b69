#pragma once

// Enclosure: where the Real that the exact arithmetic stores lies, found in double alone.
//
//   template <class Number> Number F(Number x) { const Number s = (x - 2) * (x - 2); return s * s - 1; }
//
//   const numeric::Enclosure e = F<numeric::Enclosure>(x);  // x a Real; about the cost of F<double>
//   const int side = ProvenSide(e, t);   // +1: F<Real>(x) > t, -1: F<Real>(x) < t, proven
//   if (side == 0) { ... F<Real>(x) > t ... }               // undecided: ask the exact arithmetic
//
// The statements written for Real run in double: an expression over Enclosures, Reals and
// integers is a BoundedDouble, its double value with what bounds its error (where the Real
// version evaluates in extended), and storing one in an Enclosure stands for the store into a
// Real. An Enclosure holds a double d,
// a magnitude M and a coefficient e such that, R being the Real the same statements store,
//     |d - R| <= e M,   |d| <= M,   |R| <= M.
// A comparison is decided when e M leaves no doubt; otherwise it is left to the caller, which
// evaluates with Reals. No Real is produced here: the decisions are all an Enclosure gives.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <type_traits>

#include "numeric/bounded_double.hpp"
#include "numeric/filtered_store.hpp"
#include "numeric/real_type.hpp"

namespace numeric {
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

class Enclosure {
 public:
  // A Real is its own enclosure, exactly.
  [[gnu::always_inline]] constexpr Enclosure(const Real& r)  // implicit: a leaf, like the Real itself
      : value_(r.ExactDouble()), magnitude_(__builtin_fabs(value_)), error_(0) {}
  // The store: R = x rounded to 40 bits, |R - x| <= 2^-40 |x| + 2^-128 (below the smallest
  // Real, 2^-128, it becomes 0), and |x| <= (1 + gamma_n(v)) M <= (1 + 2^-43) M for n <= 2^20.
  // M itself is at most (1 + 2^-31) times its double evaluation, which rounds at most 2n + 2
  // times (BoundFactor in bounded_double.hpp). So the new magnitude M' = magnitude kBoundSlack,
  // rounded, bounds |R| and |value|, and
  //   |value - R| <= (BoundFactor(n) + E + 2^-40 + 2^-83) M + 2^-128.
  // M' is raised to at least kMagnitudeFloor, so that 2^-128 <= 2^-48 M', which kStoreError
  // takes in with the 2^-83. From 2^kUndecidedPower on, or past kMaxRoundings roundings, it
  // becomes infinite and nothing is decided from it again: below, no store overflows (|x| <
  // 2^121, the largest Real lies near 2^127). The coefficient's own double sums round down by
  // at most 2^-52 each; kBoundSlack covers them.
  [[gnu::always_inline]] Enclosure(const BoundedDouble& v)  // implicit: an assignment, like Real's
      : value_(v.value), magnitude_(InfiniteIfHuge(Floored(v.magnitude * kBoundSlack))) {
    if (v.roundings > kMaxRoundings) magnitude_ = std::numeric_limits<double>::infinity();
    error_ = (BoundFactor(v.roundings) + v.leafError + kStoreError) * kBoundSlack;
  }

  // Whether |r| <= |bound|, so that Within(r, bound) may be formed.
  [[gnu::always_inline]] static constexpr bool Fits(const Real& r, const Real& bound) {
    return __builtin_fabs(r.ExactDouble()) <= __builtin_fabs(bound.ExactDouble());
  }
  // Whether both fit: one compare of the larger magnitude (a Real is never a NaN).
  [[gnu::always_inline]] static constexpr bool BothFit(const Real& r, const Real& s, const Real& bound) {
    return std::max(__builtin_fabs(r.ExactDouble()), __builtin_fabs(s.ExactDouble())) <=
           __builtin_fabs(bound.ExactDouble());
  }
  // A Real no larger in magnitude than `bound`, which is taken as its magnitude: where many
  // enclosures share such a bound, the magnitudes computed from it are the same for all of them.
  [[gnu::always_inline]] static constexpr Enclosure Within(const Real& r, const Real& bound) {
    assert(Fits(r, bound));
    return Enclosure(r.ExactDouble(), __builtin_fabs(bound.ExactDouble()), 0);
  }
  // This value with the magnitude and coefficient of `like`. Those follow from the leaves'
  // magnitudes and coefficients alone, never from their values: for statements evaluated
  // once more from leaves of the same magnitudes, they are the same, and a loop that asks for
  // them from an enclosure computed once before it computes only the values.
  [[gnu::always_inline]] constexpr Enclosure WithBoundsOf(const Enclosure& like) const {
    assert(magnitude_ == like.magnitude_ && error_ == like.error_);
    return Enclosure(value_, like.magnitude_, like.error_);
  }
  // As the leaf of an expression.
  constexpr BoundedDouble Leaf() const { return {value_, magnitude_, error_, 0}; }

  // |R| enclosed: ||d| - |R|| <= |d - R|.
  friend constexpr Enclosure Abs(const Enclosure& v) {
    return Enclosure(__builtin_fabs(v.value_), v.magnitude_, v.error_);
  }
  // What a comparison with t reads of it: the double beside it, and nothing else, so that a
  // decision against t is the same for every Extended with this double.
  [[gnu::always_inline]] static constexpr double ComparedDouble(const Extended& t) { return t.ComparisonDouble().value; }
  // Where R lies against t as far as the enclosure proves it: +1 above, -1 below, 0 undecided.
  [[gnu::always_inline]] friend int ProvenSide(const Enclosure& v, const Extended& t) { return v.Side(t); }
  [[gnu::always_inline]] friend int ProvenSide(const Enclosure& v, const Real& t) {
    return v.Side(t.ExactDouble(), 0);
  }
  template <ExactInteger I>
    requires(std::numeric_limits<I>::digits <= 53)
  [[gnu::always_inline]] friend int ProvenSide(const Enclosure& v, I t) {
    return v.Side(static_cast<double>(t), 0);
  }

 private:
  constexpr Enclosure(double value, double magnitude, double error)
      : value_(value), magnitude_(magnitude), error_(error) {}

  // The least magnitude an enclosure holds, the largest it decides with, and the store's
  // relative error beyond the roundings counted (see the constructor).
  static constexpr double kMagnitudeFloor = PowerOfTwo(-80);
  static constexpr int kUndecidedPower = 120;
  static constexpr double kStoreError = RealFormat::kUnitRoundoff + PowerOfTwo(-47);
  static_assert(0x1p-83 + RealFormat::kLeast / kMagnitudeFloor <= PowerOfTwo(-47));
  static_assert(kUndecidedPower + 1 < RealFormat::kMaxPower, "no store overflows below it");
  // What scales 2^kUndecidedPower to double's overflow.
  static constexpr double kToOverflow = PowerOfTwo(DoubleFormat::kMaxPower + 1 - kUndecidedPower);

  // m, or an infinity from 2^kUndecidedPower on, without a branch, so that a magnitude the loop
  // does not change stays outside it: m kToOverflow is exact below it and overflows from there on.
  [[gnu::always_inline]] static double InfiniteIfHuge(double m) { return m * kToOverflow / kToOverflow; }
  // m raised to kMagnitudeFloor; a NaN stays a NaN.
  [[gnu::always_inline]] static double Floored(double m) { return m < kMagnitudeFloor ? kMagnitudeFloor : m; }

  // R > t proven (+1), R < t proven (-1), or neither (0), for t within `slack` of the double b.
  // Nothing is proven where doubles carry excess precision: the bounds count double roundings.
  // Let s = e M + slack; kSpreadSlack covers the three roundings of computing s (it is then at
  // least (1 + u) s). If fl(d - b) > s then d - b > s (fl(d - b) <= 0 when d <= b), so
  // R - t = (d - b) - (d - R) + (b - t) > 0; the same for b - d.
  static constexpr double kSpreadSlack = 1 + PowerOfTwo(-49);
  static_assert((1 - 3 * DoubleFormat::kUnitRoundoff) * kSpreadSlack >= 1 + DoubleFormat::kUnitRoundoff);
  [[gnu::always_inline]] int Side(double b, double slack) const {
    if constexpr (!expression::kDoubleOperationsRound) return 0;
    const double spread = (error_ * magnitude_ + slack) * kSpreadSlack;
    if (value_ - b > spread) return 1;
    if (b - value_ > spread) return -1;
    return 0;
  }
  // An Extended lies within a unit of the last place of the double b beside it, 2u |b| in the
  // normal range and the least normal below it, or beyond double's range, where b is the
  // largest double: beyond every magnitude a decision is made with.
  [[gnu::always_inline]] int Side(const Extended& t) const {
    const double b = ComparedDouble(t);
    return Side(b, std::fabs(b) * (2 * DoubleFormat::kUnitRoundoff) + DoubleFormat::kLeastNormal);
  }

  double value_;
  double magnitude_;
  double error_;
};

namespace enclosure {

template <class T>
concept Stored = std::same_as<std::remove_cvref_t<T>, Enclosure>;
template <class T>
concept Pending = std::same_as<std::remove_cvref_t<T>, BoundedDouble>;
template <class T>
concept ExactLeaf = std::same_as<std::remove_cvref_t<T>, Real> ||
                    (ExactInteger<std::remove_cvref_t<T>> && std::numeric_limits<std::remove_cvref_t<T>>::digits <= 53);
template <class T>
concept Operand = Stored<T> || Pending<T> || ExactLeaf<T>;
// At least one side must be enclosed: Reals and integers alone keep the exact arithmetic.
template <class A, class B>
concept OperandPair = Operand<A> && Operand<B> && (Stored<A> || Pending<A> || Stored<B> || Pending<B>);

constexpr BoundedDouble ToBounded(const Enclosure& e) { return e.Leaf(); }
constexpr BoundedDouble ToBounded(const BoundedDouble& e) { return e; }
constexpr BoundedDouble ToBounded(const Real& r) { return BoundedLeaf(r.ExactDouble()); }
template <ExactInteger I>
constexpr BoundedDouble ToBounded(I i) {
  return BoundedLeaf(static_cast<double>(i));
}

}  // namespace enclosure

template <class A, class B>
  requires enclosure::OperandPair<A, B>
[[gnu::always_inline]] inline BoundedDouble operator+(const A& a, const B& b) {
  return BoundedAdditive(enclosure::ToBounded(a), enclosure::ToBounded(b), std::plus<>{});
}
template <class A, class B>
  requires enclosure::OperandPair<A, B>
[[gnu::always_inline]] inline BoundedDouble operator-(const A& a, const B& b) {
  return BoundedAdditive(enclosure::ToBounded(a), enclosure::ToBounded(b), std::minus<>{});
}
template <class A, class B>
  requires enclosure::OperandPair<A, B>
[[gnu::always_inline]] inline BoundedDouble operator*(const A& a, const B& b) {
  return BoundedProduct(enclosure::ToBounded(a), enclosure::ToBounded(b));
}
template <class A>
  requires enclosure::Stored<A> || enclosure::Pending<A>
[[gnu::always_inline]] inline BoundedDouble operator-(const A& a) {
  return BoundedExact(enclosure::ToBounded(a), std::negate<>{});
}

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
