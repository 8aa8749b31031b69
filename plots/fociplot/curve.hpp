#pragma once

// The four-focus curve: the product of the squared distances to (2, 2), (-2, -2), (2, -2)
// and (-2, 2), minus K*K. Each squared distance is stored before the product is formed, so
// with Real operands the value is rounded five times.

#include "numeric/formats.hpp"
#include "plots/common/static_bound.hpp"

namespace fociplot {

template <class Number>
[[gnu::always_inline]] inline Number FourFocus(Number px, Number py, Number k) {
  const Number d1 = (px - 2) * (px - 2) + (py - 2) * (py - 2);
  const Number d2 = (px + 2) * (px + 2) + (py + 2) * (py + 2);
  const Number d3 = (px - 2) * (px - 2) + (py + 2) * (py + 2);
  const Number d4 = (px + 2) * (px + 2) + (py - 2) * (py - 2);
  return ((d1 * d2) * d3) * d4 - k * k;
}


// The four-focus curve's static error bound (derived in docs/arithmetic.md). With P the
// product of the exact squared distances and u, v, w the unit roundoffs of double, extended
// and Real: each distance's double errs by gamma_4(u), its stored Real by kStoredDistance, the
// double product by kDoubleProduct = gamma_19(u) and the extended one by kExtendedProduct, and
//   |R - d| <= kOfProduct P + kOfSquare K^2 + 2^-128,   P <= (|d| / (1 - u) + K^2) / (1 - kDoubleProduct).
// Up to 2^12 every distance stays below 2^26 and P below 2^101.
namespace four_focus_bound {
using plots::StaticBound;
inline constexpr double u = numeric::DoubleFormat::kUnitRoundoff;
inline constexpr double v = numeric::ExtendedFormat::kUnitRoundoff;
inline constexpr double w = numeric::RealFormat::kUnitRoundoff;
inline constexpr double kDoubleProduct = StaticBound::Gamma(19, u);
inline constexpr double kStoredDistance = StaticBound::Compose(StaticBound::Gamma(4, v), w);
inline constexpr double kExtendedProduct = StaticBound::Compose(
    StaticBound::Compose(StaticBound::Compose(kStoredDistance, kStoredDistance), StaticBound::Compose(kStoredDistance, kStoredDistance)),
    StaticBound::Gamma(3, v));
inline constexpr double kStoreAndSubtract = w * (1 + v) + v;
inline constexpr double kOfProduct =
    kStoreAndSubtract * (1 + kExtendedProduct) + kExtendedProduct + kDoubleProduct + u * (1 + kDoubleProduct);
inline constexpr double kOfSquare = kStoreAndSubtract * (1 + v) + 2 * u + v + u * u;
inline constexpr double kRelative = kOfProduct / ((1 - u) * (1 - kDoubleProduct)) * StaticBound::kDerivationSlack;
inline constexpr double kOfSquareInAll = (kOfProduct / (1 - kDoubleProduct) + kOfSquare) / (1 - u) * StaticBound::kDerivationSlack;
inline constexpr double kLargestCoordinate = numeric::PowerOfTwo(12);
// K^2 up to 2^120 keeps the Real of f below 2^121.
inline constexpr double kLargestSquare = numeric::PowerOfTwo(120);

// The bound for the constant k (its double): none for a k too large.
constexpr StaticBound For(double k) {
  const double square = k * k;
  if (!(square <= kLargestSquare)) return {};
  return {kRelative, (kOfSquareInAll * square + numeric::RealFormat::kLeast) * StaticBound::kDerivationSlack,
          kLargestCoordinate};
}
}  // namespace four_focus_bound

}  // namespace fociplot
