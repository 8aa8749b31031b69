// Loaded before a program (LD_PRELOAD), this leaves the floating-point unit as no program
// should find it: rounding upward, subnormals flushed to zero and read as zero, and the x87
// unit at double precision, before main runs.
#include <cfenv>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

[[gnu::constructor]] void SkewTheUnit() {
  std::fesetround(FE_UPWARD);
#if defined(__SSE__)
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  word = static_cast<std::uint16_t>((word & ~0x0F00) | 0x0A00);  // 53-bit precision, rounding up
  __asm__ volatile("fldcw %0" : : "m"(word));
#endif
}

}  // namespace
