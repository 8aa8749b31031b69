#pragma once

// The 6-byte real as a 48-bit word (its six bytes read little-endian): the exponent with bias
// 129 in bits 7..0 (0 meaning the value 0), 39 fraction bits below a hidden leading 1 in bits
// 46..8, the sign in bit 47. Conversions between that word and the wider formats.

#include <bit>
#include <cstdint>
#include <optional>

#include "numeric/bits80.hpp"

namespace numeric {

inline constexpr int kRealBias = 129;
inline constexpr int kRealFractionBits = 39;
inline constexpr std::uint64_t kRealFractionMask = (std::uint64_t{1} << kRealFractionBits) - 1;

constexpr std::uint64_t PackRealWord(bool sign, int biasedExp, std::uint64_t fraction) {
  return static_cast<std::uint64_t>(biasedExp) | ((fraction & kRealFractionMask) << 8) | (std::uint64_t{sign} << 47);
}

// Reading a Real is exact in either wider format.
constexpr Bits80 WordToBits80(std::uint64_t word) {
  const auto exp = static_cast<int>(word & 0xFF);
  if (exp == 0) return {};
  const std::uint64_t sig = kLeadingBit | (((word >> 8) & kRealFractionMask) << (63 - kRealFractionBits));
  return MakeBits80((word >> 47) != 0, exp - kRealBias + kExtendedBias, sig);
}

constexpr double WordToDouble(std::uint64_t word) {
  const std::uint64_t exp = word & 0xFF;
  const std::uint64_t fraction = ((word >> 8) & kRealFractionMask) << (52 - kRealFractionBits);
  const std::uint64_t bits = ((word >> 47) << 63) | ((exp + 1023 - kRealBias) << 52) | fraction;
  return std::bit_cast<double>(exp != 0 ? bits : 0);
}

// A Real's value held in a double (zero or normal, as every Real is), exactly.
constexpr Bits80 RealDoubleToBits80(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto exp = static_cast<int>((bits >> 52) & 0x7FF);
  if (exp == 0) return {};
  return MakeBits80((bits >> 63) != 0, exp - 1023 + kExtendedBias, kLeadingBit | (bits << 11));
}

// The word of a Real whose value a double holds exactly.
constexpr std::uint64_t RealDoubleToWord(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto exp = static_cast<int>((bits >> 52) & 0x7FF);
  if (exp == 0) return 0;
  return PackRealWord((bits >> 63) != 0, exp - 1023 + kRealBias, bits >> (52 - kRealFractionBits));
}

// Storing keeps the top 40 significand bits and rounds by the first dropped bit (to nearest,
// ties away from zero); a magnitude below the smallest Real becomes 0. There is no Real for
// an infinity, a NaN or a magnitude beyond the largest Real: those give nothing.
constexpr std::optional<std::uint64_t> RoundBits80ToWord(Bits80 v) {
  const int exp = ExponentOf(v);
  if (exp == 0) return 0;  // zero, or an extended subnormal: far below the smallest Real
  if (exp == kExtendedMaxExp || (v.sig & kLeadingBit) == 0) return std::nullopt;
  constexpr int kDropped = 63 - kRealFractionBits;
  std::uint64_t kept = (v.sig >> kDropped) + ((v.sig >> (kDropped - 1)) & 1U);
  int power = exp - kExtendedBias;
  if ((kept >> (kRealFractionBits + 1)) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++power;
  }
  const int biased = power + kRealBias;
  if (biased < 1) return 0;
  if (biased > 255) return std::nullopt;
  return PackRealWord(SignBit(v), biased, kept);
}

// The same from a double.
constexpr std::optional<std::uint64_t> RoundDoubleToWord(double d) {
  constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
  constexpr int kDropped = 52 - kRealFractionBits;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  // Adding half a unit of the 40th bit to the magnitude rounds ties away from zero; a carry
  // runs into the exponent field by itself.
  const std::uint64_t magnitude = (bits & ~kSignBit) + (std::uint64_t{1} << (kDropped - 1));
  const int biased = static_cast<int>(magnitude >> 52) - 1023 + kRealBias;
  if (static_cast<unsigned>(biased - 1) < 255U) [[likely]]
    return PackRealWord((bits & kSignBit) != 0, biased, magnitude >> kDropped);
  if ((bits & ~kSignBit) >= (std::uint64_t{0x7FF} << 52) || biased > 255) return std::nullopt;  // NaN, infinity, too large
  return 0;  // below the smallest Real, a double subnormal, or zero
}

}  // namespace numeric
