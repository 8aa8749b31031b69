#pragma once

#include <cstdint>

namespace numeric {

// The 80-bit extended format as it lies in memory: a 64-bit significand with an explicit
// leading bit, then the sign in bit 15 and the biased exponent in bits 14..0.
struct Bits80 {
  std::uint64_t sig = 0;
  std::uint16_t signExp = 0;

  friend constexpr bool operator==(const Bits80&, const Bits80&) = default;
};

inline constexpr int kExtendedBias = 16383;
inline constexpr int kExtendedMaxExp = 0x7FFF;
inline constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

constexpr bool SignBit(Bits80 b) { return (b.signExp >> 15) != 0; }
constexpr int ExponentOf(Bits80 b) { return b.signExp & 0x7FFF; }
constexpr Bits80 MakeBits80(bool sign, int exp, std::uint64_t sig) {
  return {sig, static_cast<std::uint16_t>((sign ? 0x8000U : 0U) | (static_cast<unsigned>(exp) & 0x7FFFU))};
}

// The value as a double, rounded; for messages and approximate checks only.
double ApproximateDouble(Bits80 b);

}  // namespace numeric
