#pragma once

// A curve's static error bound, derived once from the formats: where both coordinates lie
// within `largestCoordinate`, the curve's statements evaluated in double give a d that lies
// within relative |d| + absolute of the Real the same statements store. A sample's class then
// follows from one compare of |d| with a threshold that holds for the whole run; where it
// does not, the shortcut asks the enclosure, and then the Reals (shortcut.hpp). Each curve
// derives its own bound beside its statements; docs/arithmetic.md gives the derivations.

#include <algorithm>
#include <cmath>

#include "numeric/formats.hpp"
#include "numeric/real.hpp"

namespace plots {

struct StaticBound {
  double relative = 0;
  double absolute = 0;
  double largestCoordinate = -1;  // below every magnitude: nothing is decided

  // gamma_n(w) = n w / (1 - n w): what n roundings of relative error w make of a value
  // (|prod (1 + d_i) - 1| <= gamma_n for |d_i| <= w).
  static constexpr double Gamma(int n, double w) { return n * w / (1 - n * w); }
  // (1 + a)(1 + b) - 1, computed without the cancellation of forming 1 + a.
  static constexpr double Compose(double a, double b) { return a + b + a * b; }
  // A derivation's coefficients are computed in double at compile time, a few dozen roundings
  // of 2^-53 each: this covers them.
  static constexpr double kDerivationSlack = 1 + numeric::PowerOfTwo(-45);

  // The least |d| that proves |R| > t and R of d's sign, for every t up to `above`:
  // |d| > (absolute + above) / (1 - relative) gives |R| >= |d| - relative |d| - absolute > above.
  // The factor covers the four roundings of computing it.
  double Threshold(double above) const {
    return (absolute + above) / (1 - relative) * (1 + numeric::PowerOfTwo(-48));
  }

  // What a Real band is at most: itself, or 0 for a band at or below 0.
  static double AtMost(const numeric::Real& band) { return std::max(band.ExactDouble(), 0.0); }
  // What an Extended tolerance is at most, from the double `compared` beside it
  // (numeric::Enclosure::ComparedDouble): it lies within 2u |compared| + the least normal
  // double of it; the factor and the sum's rounding take at most 3u |compared| from it.
  static double AtMost(double compared) {
    return std::fabs(compared) * (1 + numeric::PowerOfTwo(-49)) + 2 * numeric::DoubleFormat::kLeastNormal;
  }
};

// The class of f's Real at a sample where the bound proves it nonzero and beyond a threshold:
// +1 or -1, else 0 (for a sample beyond the coordinates it holds for, a threshold that is not
// met, or doubles that carry more precision than the bound counts).
template <class F>
[[gnu::always_inline]] inline int StaticallyProvenSign(const F& f, const StaticBound& bound, const numeric::Real& px,
                                                     const numeric::Real& py, double threshold) {
  if constexpr (!numeric::expression::kDoubleOperationsRound) {
    return 0;
  }
  const double x = px.ExactDouble();
  const double y = py.ExactDouble();
  if (!(std::max(std::fabs(x), std::fabs(y)) <= bound.largestCoordinate)) [[unlikely]]
    return 0;
  const double d = f.InDouble(x, y);
  if (!(std::fabs(d) > threshold)) return 0;
  return d > 0 ? 1 : -1;
}

}  // namespace plots
