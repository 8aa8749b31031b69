#pragma once

// The four-focus curve: the product of the squared distances to (2, 2), (-2, -2), (2, -2)
// and (-2, 2), minus K*K. Each squared distance is stored before the product is formed, so
// with Real operands the value is rounded five times.
namespace fociplot {

template <class Number>
[[gnu::always_inline]] inline Number FourFocus(Number px, Number py, Number k) {
  const Number d1 = (px - 2) * (px - 2) + (py - 2) * (py - 2);
  const Number d2 = (px + 2) * (px + 2) + (py + 2) * (py + 2);
  const Number d3 = (px - 2) * (px - 2) + (py + 2) * (py + 2);
  const Number d4 = (px + 2) * (px + 2) + (py - 2) * (py - 2);
  return ((d1 * d2) * d3) * d4 - k * k;
}

}  // namespace fociplot
