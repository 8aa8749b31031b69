#include "numeric/bits80.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "numeric/real.hpp"

namespace numeric {

double ApproximateDouble(Bits80 b) {
  const int exp = ExponentOf(b);
  double magnitude = 0.0;
  if (exp == kExtendedMaxExp) {
    magnitude = (b.sig << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else {
    magnitude = std::ldexp(static_cast<double>(b.sig), (exp == 0 ? 1 : exp) - kExtendedBias - 63);
  }
  return SignBit(b) ? -magnitude : magnitude;
}

void ThrowUnstorable(Bits80 v) {
  const double approx = ApproximateDouble(v);
  if (std::isnan(approx)) throw std::domain_error("invalid floating-point operation: NaN cannot be stored as a Real");
  throw std::overflow_error("floating-point overflow: " + std::to_string(approx) + " is beyond the range of a Real");
}

}  // namespace numeric
