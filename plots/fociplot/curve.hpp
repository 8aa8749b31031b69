#pragma once

// The four-focus curve: the product of the squared distances to (2, 2), (-2, -2), (2, -2)
// and (-2, 2), minus K*K. Each squared distance is stored before the product is formed, so
// with Real operands the value is rounded five times.
namespace fociplot {

template <class Number>
Number FourFocus(Number x, Number y, Number K) {
  const Number d1 = (x - 2) * (x - 2) + (y - 2) * (y - 2);
  const Number d2 = (x + 2) * (x + 2) + (y + 2) * (y + 2);
  const Number d3 = (x - 2) * (x - 2) + (y + 2) * (y + 2);
  const Number d4 = (x + 2) * (x + 2) + (y - 2) * (y - 2);
  return ((d1 * d2) * d3) * d4 - K * K;
}

}  // namespace fociplot
