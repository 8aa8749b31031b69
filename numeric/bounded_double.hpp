#pragma once

// The one error-bounded double arithmetic: an expression over Reals, integers and Extendeds
// evaluated in double, with what bounds its distance from the extended evaluation. The store
// (filtered_store.hpp) decides a Real's rounding from it, the Enclosure (enclosure.hpp) a
// comparison.

#include <algorithm>

#include "numeric/formats.hpp"

namespace numeric {

// `value` an expression evaluated in double, with T the exact value over the leaves' Reals R_i
// (or integers, Extendeds), T_d the exact value over their doubles d_i, x the extended
// evaluation (what a Real stores) and M the exact magnitude over the leaves' M_i (a sum's is
// Ma + Mb, a product's Ma Mb; `magnitude` is its evaluation in double). With n = `roundings`,
// gamma_n(w) = n w / (1 - n w), u = 2^-53 and v = 2^-64:
//   |value - T_d| <= gamma_n(u) M  and  |x - T| <= gamma_n(v) M,  |T| <= M and |T_d| <= M;
//   |T_d - T| <= E M, E = `leafError` (0 where every leaf's double is its value).
// By induction, each rounding being (1 + d) with |d| <= u (or v), every |d_i| and |R_i| <= M_i:
//   a +- b:  M = Ma + Mb, n = max(na, nb) + 1, since gamma_n + u (1 + gamma_n) <= gamma_n+1;
//            E = max(Ea, Eb): the leaves err by Ea Ma + Eb Mb <= max(Ea, Eb)(Ma + Mb);
//   a * b:   M = Ma Mb + 2^-1021, n = na + nb + 1, since |a'b' - ab| <= (gamma_na + gamma_nb +
//            gamma_na gamma_nb) Ma Mb <= gamma_(na+nb) Ma Mb; below the normal range a double
//            product loses up to 2^-1074 = u 2^-1021 more (extended: 2^-16446, less still);
//            E = Ea + Eb: |a_d - a||b_d| + |a||b_d - b| <= (Ea + Eb) Ma Mb;
//   -a, |a|: all carried over (||a'| - |a|| <= |a' - a|).
// So |value - x| <= (gamma_n(u) + gamma_n(v) + E) M. The magnitude keeps what cancellation
// takes from the value, so the bound stays absolute where it must. The fields other than
// `value` and `magnitude` follow from the expression's shape and its leaves' coefficients:
// wherever those are known, as in a program's own function, the compiler folds them, and at
// run time only the value and the magnitude are computed.
struct BoundedDouble {
  double value;
  double magnitude;
  double leafError;
  int roundings;
};

// What a product may lose below double's normal range, as a magnitude that u times it covers:
// half the least subnormal rounds away at most, the least subnormal here, 2^-1074 = u 2^-1021.
inline constexpr double kUnderflowMagnitude = DoubleFormat::kLeastSubnormal / DoubleFormat::kUnitRoundoff;
// A rounded leaf's magnitude from its double d: |X| <= |d| (1 + 2u) in the normal range.
inline constexpr double kRoundedLeafGrowth = 1 + 2 * DoubleFormat::kUnitRoundoff;

// A leaf whose double is its value.
constexpr BoundedDouble BoundedLeaf(double d) { return {d, __builtin_fabs(d), 0, 0}; }

// A leaf that double may have to round (an integer beyond 53 bits, an Extended) counts as one
// rounding: d is the nearest double (either engine's NearestDouble rounds correctly), so
// |d - X| <= u |X| in the normal range, <= 2^-1075 below it; |X| <= |d| (1 + 2u) covers both.
// The extended evaluation uses X itself.
constexpr BoundedDouble BoundedRoundedLeaf(double d) {
  return {d, __builtin_fabs(d) * kRoundedLeafGrowth + kUnderflowMagnitude, 0, 1};
}

template <class Op>
[[gnu::always_inline]] constexpr BoundedDouble BoundedAdditive(const BoundedDouble& a, const BoundedDouble& b, Op op) {
  return {op(a.value, b.value), a.magnitude + b.magnitude, std::max(a.leafError, b.leafError),
          std::max(a.roundings, b.roundings) + 1};
}
[[gnu::always_inline]] constexpr BoundedDouble BoundedProduct(const BoundedDouble& a, const BoundedDouble& b) {
  return {a.value * b.value, a.magnitude * b.magnitude + kUnderflowMagnitude, a.leafError + b.leafError,
          a.roundings + b.roundings + 1};
}
// -a and |a|: op is exact.
template <class Op>
[[gnu::always_inline]] constexpr BoundedDouble BoundedExact(const BoundedDouble& a, Op op) {
  return {op(a.value), a.magnitude, a.leafError, a.roundings};
}

// |x - value| <= BoundFactor(n) M + E M with M the magnitude computed exactly. The computed
// magnitude rounds down at most 2n + 2 times by a factor 1 - u (all its terms are nonnegative:
// a product and its underflow term, a rounded leaf), and the bound's own product once more;
// with gamma_n(w) <= n w (1 + 2 n w), for n <= kMaxRoundings n (u + v) kBoundSlack covers it
// all: the slack must exceed 2 n (u + v) and (2n + 3) u together.
inline constexpr int kMaxRoundings = 1 << 20;
inline constexpr double kBoundSlack = 1 + 0x1p-30;
static_assert(2.0 * kMaxRoundings * (DoubleFormat::kUnitRoundoff + ExtendedFormat::kUnitRoundoff) +
                  (2.0 * kMaxRoundings + 3) * DoubleFormat::kUnitRoundoff <
              kBoundSlack - 1);
constexpr double BoundFactor(int roundings) {
  return roundings * (DoubleFormat::kUnitRoundoff + ExtendedFormat::kUnitRoundoff) * kBoundSlack;
}

}  // namespace numeric
