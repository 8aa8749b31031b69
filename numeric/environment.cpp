#include <cfenv>
#include <cfloat>
#include <cmath>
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

namespace {

// A value the compiler cannot see, so that nothing below is folded at compile time.
template <class T>
T Opaque(T v) {
  volatile T held = v;
  return held;
}

// The error terms of a sum and of a product, each rounded to 1 - 2^-41 or 1 with 2^-80 lost:
// operations that round once each as written recover -2^-80; reassociation folds a TwoSum's
// term and Dekker's split to nothing, a fused multiply-add changes the product's term. The
// operands give the same terms at 53 and at 64 bits, `splitter` cutting T's significand in
// halves, so that the check holds for doubles evaluated in double or in the x87's registers
// and for long double.
template <class T>
bool ErrorTermsRecovered(T splitter) {
  const T a = Opaque<T>(1);
  const T b = Opaque<T>(-(0x1p-41 + 0x1p-80));
  const T sum = a + b;
  const T bPart = sum - a;
  const T sumError = (a - (sum - bPart)) + (b - bPart);

  const T x = Opaque<T>(1 + 0x1p-40);
  const T y = Opaque<T>(1 - 0x1p-40);
  const T product = x * y;
  const auto split = [splitter](T v, T& high, T& low) {
    const T scaled = splitter * v;
    high = scaled - (scaled - v);
    low = v - high;
  };
  T xHigh, xLow, yHigh, yLow;
  split(x, xHigh, xLow);
  split(y, yHigh, yLow);
  const T productError = (((xHigh * yHigh - product) + xHigh * yLow) + xLow * yHigh) + xLow * yLow;
  return sum == 1 - 0x1p-41 && sumError == -0x1p-80 && product == 1 && productError == -0x1p-80;
}

}  // namespace

bool DoublesRoundAsWritten() {
  // -0 + 0 is +0; without signed zeros, v + 0 folds to v.
  const bool signedZeros = !std::signbit(Opaque(-0.0) + 0.0);
#if LDBL_MANT_DIG == 64
  const bool extended = ErrorTermsRecovered<long double>(0x1p32L + 1);
#else
  const bool extended = true;
#endif
  return signedZeros && extended && ErrorTermsRecovered<double>(0x1p27 + 1);
}

}  // namespace numeric
