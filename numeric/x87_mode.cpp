#include "numeric/x87_extended.hpp"

#if NUMERIC_HAVE_X87

namespace numeric::x87 {

std::uint16_t ControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

bool EnsureExactMode() {
  const std::uint16_t word = ControlWord();
  if ((word & kPrecisionAndRounding) == kExtendedNearest) return true;
  SetControlWord(static_cast<std::uint16_t>((word & ~kPrecisionAndRounding) | kExtendedNearest));
  return false;
}

}  // namespace numeric::x87

#endif
