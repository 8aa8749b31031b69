#pragma once

// The 128-bit unsigned arithmetic the software engine needs, on a pair of 64-bit words:
// a 64 x 64 -> 128 product, a right shift with a sticky bit and a 128 / 64 division whose
// quotient fits 64 bits. The product uses the compiler's 128-bit integer where there is one;
// elsewhere (32-bit targets, MSVC), or with NUMERIC_PORTABLE_UINT128 defined, it is composed
// from 64-bit operations. The division is x86-64's instruction at run time, composed elsewhere
// and in constant evaluation. Both implementations stay visible for the tests.

#include <bit>
#include <cstdint>
#include <type_traits>

#if defined(__SIZEOF_INT128__)
#define NUMERIC_HAVE_INT128 1
#else
#define NUMERIC_HAVE_INT128 0
#endif

namespace numeric::wide {

struct UInt128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
};

// `value` shifted right by `count`, every bit shifted out kept as a set lowest bit.
constexpr UInt128 ShiftRightJam(UInt128 value, int count) {
  if (count <= 0) return value;
  if (count >= 128) return {0, (value.high | value.low) != 0 ? 1U : 0U};
  if (count >= 64) {
    const int inHigh = count - 64;
    const bool lost = value.low != 0 || (inHigh > 0 && (value.high << (64 - inHigh)) != 0);
    return {0, (value.high >> inHigh) | (lost ? 1U : 0U)};
  }
  const bool lost = (value.low << (64 - count)) != 0;
  return {value.high >> count, (value.low >> count) | (value.high << (64 - count)) | (lost ? 1U : 0U)};
}

namespace portable {

inline constexpr std::uint64_t kLow32 = 0xFFFF'FFFFU;

// Four 32 x 32 -> 64 partial products; the middle column cannot overflow (it is below 3 * 2^32).
constexpr UInt128 Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & kLow32;
  const std::uint64_t aHigh = a >> 32;
  const std::uint64_t bLow = b & kLow32;
  const std::uint64_t bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
  return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & kLow32)};
}

// (high * 2^64 + low) / divisor where high < divisor, so that the quotient fits 64 bits: long
// division in two 32-bit digits on a normalised divisor, each digit estimated from the top
// digits and corrected at most twice (Knuth's algorithm D). The partial remainders are
// computed modulo 2^64 on purpose: their true values are below the divisor.
constexpr std::uint64_t DivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                     std::uint64_t& remainder) {
  constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  const std::uint64_t d = divisor << shift;
  const std::uint64_t dHigh = d >> 32;
  const std::uint64_t dLow = d & kLow32;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t rest = low << shift;
  const std::uint64_t restHigh = rest >> 32;
  const std::uint64_t restLow = rest & kLow32;

  auto estimate = [&](std::uint64_t partial, std::uint64_t nextDigit) {
    std::uint64_t q = partial / dHigh;
    std::uint64_t r = partial - q * dHigh;
    while (q >= kDigit || q * dLow > r * kDigit + nextDigit) {
      --q;
      r += dHigh;
      if (r >= kDigit) break;
    }
    return q;
  };
  const std::uint64_t q1 = estimate(top, restHigh);
  const std::uint64_t partial = top * kDigit + restHigh - q1 * d;
  const std::uint64_t q0 = estimate(partial, restLow);
  remainder = (partial * kDigit + restLow - q0 * d) >> shift;
  return q1 * kDigit + q0;
}

}  // namespace portable

// The narrow division as the target does it at run time: x86-64 divides 128 by 64 bits in one
// instruction, which the compiler never emits for it (the quotient could overflow; here it
// cannot), where its 128-bit division calls the runtime library.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(NUMERIC_PORTABLE_UINT128)
inline std::uint64_t RunTimeDivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                         std::uint64_t& remainder) {
  std::uint64_t quotient = 0;
  __asm__("divq %[divisor]" : "=a"(quotient), "=d"(remainder) : [divisor] "rm"(divisor), "a"(low), "d"(high) : "cc");
  return quotient;
}
#else
inline std::uint64_t RunTimeDivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                         std::uint64_t& remainder) {
  return portable::DivideNarrow(high, low, divisor, remainder);
}
#endif

// (high * 2^64 + low) / divisor where high < divisor, so that the quotient fits 64 bits.
constexpr std::uint64_t DivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                     std::uint64_t& remainder) {
  if (std::is_constant_evaluated()) return portable::DivideNarrow(high, low, divisor, remainder);
  return RunTimeDivideNarrow(high, low, divisor, remainder);
}

#if NUMERIC_HAVE_INT128
namespace native {

__extension__ typedef unsigned __int128 Native;

constexpr UInt128 Split(Native value) { return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)}; }

constexpr UInt128 Multiply(std::uint64_t a, std::uint64_t b) { return Split(Native{a} * b); }

}  // namespace native
#endif

#if NUMERIC_HAVE_INT128 && !defined(NUMERIC_PORTABLE_UINT128)
using native::Multiply;
#else
using portable::Multiply;
#endif

}  // namespace numeric::wide
