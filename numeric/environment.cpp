#include <cfenv>
#include <cfloat>
#include <cstdint>

#include "numeric/extended.hpp"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace numeric {

bool EnsureIeeeDoubles() {
  std::fesetround(FE_TONEAREST);
#if defined(__SSE__)
  // Flush-to-zero (bit 15) and denormals-are-zero (bit 6) of the SSE control register.
  constexpr unsigned kFlushToZero = 0x8000;
  constexpr unsigned kDenormalsAreZero = 0x0040;
  _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero));
#elif defined(__aarch64__)
  // Flush-to-zero: bit 24 of the floating-point control register.
  std::uint64_t control = 0;
  __asm__ volatile("mrs %0, fpcr" : "=r"(control));
  control &= ~(std::uint64_t{1} << 24);
  __asm__ volatile("msr fpcr, %0" : : "r"(control));
#endif
  // Then check, each result stored as a double: half the smallest normal is a subnormal and
  // reads back as itself; 1 + 3/4 of a unit of 1's last place rounds up, 1 - 3/4 of a unit of
  // the last place below 1 rounds down (rounding up, down or toward zero fails one of them).
  volatile double smallest = DBL_MIN;
  volatile double half = smallest / 2;
  volatile double twice = half * 2;
  volatile double one = 1;
  volatile double above = one + 0x1.8p-53;
  volatile double below = one - 0x1.8p-54;
  const bool subnormals = half != 0 && twice == smallest;
  const bool nearest = above == 1 + 0x1p-52 && below == 1 - 0x1p-53;
  return std::fegetround() == FE_TONEAREST && subnormals && nearest;
}

}  // namespace numeric
