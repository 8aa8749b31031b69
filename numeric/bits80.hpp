#pragma once

#include <cstdint>

#include "numeric/formats.hpp"

namespace numeric {

// The 80-bit extended format as it lies in memory (see ExtendedFormat).
struct Bits80 {
  std::uint64_t sig = 0;
  std::uint16_t signExp = 0;

  friend constexpr bool operator==(const Bits80&, const Bits80&) = default;
};

inline constexpr int kExtendedBias = ExtendedFormat::kBias;
inline constexpr int kExtendedMaxExp = ExtendedFormat::kMaxExponent;
inline constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << (ExtendedFormat::kSignificandBits - 1);
inline constexpr unsigned kExtendedSignMask = 1U << ExtendedFormat::kSignBit;
inline constexpr unsigned kExtendedExponentMask = kExtendedSignMask - 1;

constexpr bool SignBit(Bits80 b) { return (b.signExp & kExtendedSignMask) != 0; }
constexpr int ExponentOf(Bits80 b) { return static_cast<int>(b.signExp & kExtendedExponentMask); }
constexpr Bits80 MakeBits80(bool sign, int exp, std::uint64_t sig) {
  return {sig, static_cast<std::uint16_t>((sign ? kExtendedSignMask : 0U) | (static_cast<unsigned>(exp) & kExtendedExponentMask))};
}

// The double nearest to the value (a tie to even, as an IEEE conversion rounds), subnormals
// included; an infinity or a NaN stays one.
double NearestDouble(Bits80 b);

}  // namespace numeric
