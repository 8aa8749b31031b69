#pragma once

// The quartic x^4 + y^4 - 50 that bandplot and scanplot trace, in any arithmetic: each fourth
// power formed left to right, the x term first.

#include "numeric/formats.hpp"
#include "plots/common/static_bound.hpp"

namespace plots {

template <class Number>
[[gnu::always_inline]] inline Number Quartic(const Number& px, const Number& py) {
  return ((px * px) * px) * px + ((py * py) * py) * py - 50;
}

// The quartic's static error bound (derived in docs/arithmetic.md). With Q = x^4 + y^4 and
// u, v, w the unit roundoffs of double, extended and Real: Q's double and extended values err
// by gamma_4(u) Q and gamma_4(v) Q, and then
//   |R - d| <= kOfSum Q + kOfConstant 50 + 2^-128,   Q <= (|d| / (1 - u) + 50) / (1 - gamma_4(u)).
// Up to 2^30 no fourth power nor the Real exceeds 2^121.
namespace quartic_bound {
inline constexpr double u = numeric::DoubleFormat::kUnitRoundoff;
inline constexpr double v = numeric::ExtendedFormat::kUnitRoundoff;
inline constexpr double w = numeric::RealFormat::kUnitRoundoff;
inline constexpr double kDoubleSum = StaticBound::Gamma(4, u);
inline constexpr double kExtendedSum = StaticBound::Gamma(4, v);
inline constexpr double kOfSum = w * (1 + v) * (1 + kExtendedSum) + kDoubleSum + kExtendedSum + v * (1 + kExtendedSum) +
                                 u * (1 + kDoubleSum);
inline constexpr double kOfConstant = w * (1 + v) + v + u;
inline constexpr double kRelative = kOfSum / ((1 - u) * (1 - kDoubleSum)) * StaticBound::kDerivationSlack;
inline constexpr double kAbsolute =
    ((kOfSum / (1 - kDoubleSum) + kOfConstant) * 50 + numeric::RealFormat::kLeast) * StaticBound::kDerivationSlack;
inline constexpr double kLargestCoordinate = numeric::PowerOfTwo(30);
}  // namespace quartic_bound

// The same as a curve a shortcut evaluates.
struct QuarticCurve {
  template <class Number>
  [[gnu::always_inline]] Number operator()(Number px, Number py) const {
    return Quartic(px, py);
  }
  [[gnu::always_inline]] double InDouble(double px, double py) const { return Quartic(px, py); }
  static constexpr StaticBound ErrorBound() {
    return {quartic_bound::kRelative, quartic_bound::kAbsolute, quartic_bound::kLargestCoordinate};
  }
};

}  // namespace plots
