#include "numeric/unstorable.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "numeric/conversions.hpp"

namespace numeric {

void ThrowUnstorable(Bits80 v) {
  const double approx = NearestDouble(v);
  if (std::isnan(approx)) throw std::domain_error("invalid floating-point operation: NaN cannot be stored as a Real");
  throw std::overflow_error("floating-point overflow: " + std::to_string(approx) + " is beyond the range of a Real");
}

}  // namespace numeric
