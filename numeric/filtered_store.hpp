#pragma once

// Storing an expression into a Real: the extended evaluation rounded to 40 bits, decided from
// the double evaluation and its error bound whenever that proves the answer, else by the
// exact evaluation with the engine.

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numeric/expression.hpp"
#include "numeric/real_type.hpp"

namespace numeric {

inline namespace NUMERIC_ARITHMETIC_NAMESPACE {
namespace expression {

// The Real the extended evaluation stores, when the approximation proves it. R, the 40-bit
// rounding of the double d, ties away from zero, is d's bits with half of the 13 dropped
// bits' weight added and those bits cleared (a carry runs into the exponent: the next power
// of two); it is the nearest 40-bit value unless d is a tie, which the test below refuses
// however R rounds it. Integer steps keep R's latency, which the next store waits for, short.
// Let p be the largest double below |R| and h half a unit of the 40-bit place in p's binade
// (2^-40 of that binade's power of two). R's rounding boundaries lie at least h from R:
// exactly h either side when |R| is no power of two, and for |R| a power of two, p lies in the
// binade below and the boundary below is h away, the one above 2h. So every boundary lies at
// least h - |d - R| from d (exact: both are multiples of d's last place, at most 2^12 of
// them). The extended value x lies within `margin` of d; if margin < h - |d - R|, x lies
// strictly between the boundaries and rounds to R. A tie leaves nothing (|d - R| >= h), so
// it never passes, and neither does a NaN.
//
// The ends of the Real range are left to the exact evaluation: p must lie in [2^-127, 2^125),
// so R in (2^-127, 2^125], away from zero and the smallest Reals and from the largest binade,
// whose rounding can overflow. h is read from a table by p's exponent field, 0 outside that
// range (no margin passes 0 - |d - R|). The field is taken from R's bits shifted up by one,
// less two: that drops the sign and wraps R = 0 to the top, beside the infinities and NaNs
// (which the rounding leaves NaNs, or turns into -0 where the carry reaches the sign).
inline constexpr int kLowestDecidedBinade = -127;
inline constexpr int kHighestDecidedBinade = 124;

inline constexpr auto kHalfUnitByExponentField = [] {
  constexpr int kFields = 1 << DoubleFormat::kExponentBits;
  std::array<double, kFields> table{};
  for (int binade = kLowestDecidedBinade; binade <= kHighestDecidedBinade; ++binade) {
    const int field = binade + DoubleFormat::kBias;
    table[static_cast<std::size_t>(field)] =
        BitCast<double>(static_cast<std::uint64_t>(field - (RealFormat::kFractionBits + 1)) << DoubleFormat::kFractionBits);
  }
  return table;
}();

using StoredBits = std::uint64_t;

// The bits of R, d's 40-bit rounding, ties away from zero (a zero keeps its sign).
[[gnu::always_inline]] inline StoredBits RoundedBits(double d) { return RoundDoubleBitsToReal(BitCast<StoredBits>(d)); }

// h for R, from its bits: 0 outside the decided range.
[[gnu::always_inline]] inline double HalfUnitBelow(StoredBits r) {
  constexpr int kFieldShift = DoubleFormat::kFractionBits + 1;
  return kHalfUnitByExponentField[static_cast<std::size_t>(((r << 1) - 2) >> kFieldShift)];
}

// Whether x, anywhere within `margin` of d, rounds to R (then `stored`).
[[gnu::always_inline]] inline bool Proven(double d, double margin, double& stored) {
  const StoredBits storedBits = RoundedBits(d);
  stored = BitCast<double>(storedBits);
  return margin < HalfUnitBelow(storedBits) - std::fabs(d - stored);
}

// An expression's leaves are exact or count as roundings (no leaf error): its margin is
// BoundFactor(n) M.
[[gnu::always_inline]] inline bool Proven(const BoundedDouble& a, double& stored) {
  if (a.roundings > kMaxRoundings) return false;  // an expression too long for the bound
  return Proven(a.value, BoundFactor(a.roundings) * a.magnitude, stored);
}

// A sum of two exactly known operands whose double sum is exact (its TwoSum error is 0) is
// also what the extended sum gives: the Real is then its 40-bit rounding, ties away from zero,
// decided exactly (the running sums x = x + hx land on ties now and then), in the same range.
template <class Op, class L, class R>
bool ExactSum(const Additive<Op, L, R>& node, double& stored) {
  const double a = node.left.Approximate().value;
  const double b = Op::Apply(0.0, node.right.Approximate().value);
  const double s = a + b;
  const double bPart = s - a;
  const double error = (a - (s - bPart)) + (b - bPart);
  if (error != 0) return false;
  if (s != 0 && HalfUnitBelow(RoundedBits(s)) == 0) return false;
  stored = WordToDouble(*RoundDoubleToWord(s));  // +0 for a zero sum, whatever the signs
  return true;
}

template <class Node>
inline constexpr bool kIsExactLeafSum = false;
template <class Op, class L, class R>
inline constexpr bool kIsExactLeafSum<Additive<Op, L, R>> = L::kExact && R::kExact;

// The rare paths take the exact value alone: the node's evaluation is inlined into them, so
// that the node never has to be built in memory on the common path. Not marked cold: for an
// expression the filter cannot decide (a quotient) it is the only path, and a cold call that
// every path reaches would have the compiler take its whole caller, loops and all, as rarely
// run and compile it for size.
[[gnu::noinline]] inline Real StoreExactly(EngineValue exact) { return Real(Extended::FromEngine(exact)); }

// The bound and the error-free sums take every double operation as rounded to a double. Where
// expressions carry more precision (32-bit x86, doubles in x87 registers), every store is exact.
inline constexpr bool kDoubleOperationsRound = FLT_EVAL_METHOD == 0;

// Declared with Real, whose expression constructor calls it.
template <class Node>
[[gnu::always_inline]] inline Real Store(Node node) {
  if constexpr (Node::kFilterable && kDoubleOperationsRound) {
    double decided = 0;
    bool proven = Proven(node.Approximate(), decided);
    if constexpr (kIsExactLeafSum<Node>) {
      if (!proven) proven = ExactSum(node, decided);
    }
    if (proven) [[likely]]
      return Real(decided);
  }
  return StoreExactly(node.Exact());
}

}  // namespace expression
}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
