#pragma once

// Conversions between the 6-byte real's 48-bit word and the wider formats (see formats.hpp).

#include <cstdint>
#include <optional>

#include "numeric/bit_cast.hpp"
#include "numeric/bits80.hpp"
#include "numeric/formats.hpp"

namespace numeric {

// The exponent field of a double's bits.
constexpr int DoubleExponentField(std::uint64_t bits) {
  return static_cast<int>((bits >> DoubleFormat::kFractionBits) & DoubleFormat::kExponentMask);
}

constexpr std::uint64_t PackRealWord(bool sign, int biasedExp, std::uint64_t fraction) {
  return static_cast<std::uint64_t>(biasedExp) | ((fraction & RealFormat::kFractionMask) << RealFormat::kFractionShift) |
         (std::uint64_t{sign} << RealFormat::kSignBit);
}
constexpr int RealExponentField(std::uint64_t word) { return static_cast<int>(word & RealFormat::kExponentMask); }
constexpr std::uint64_t RealFractionField(std::uint64_t word) {
  return (word >> RealFormat::kFractionShift) & RealFormat::kFractionMask;
}
constexpr bool RealSign(std::uint64_t word) { return ((word >> RealFormat::kSignBit) & 1U) != 0; }

// Reading a Real is exact in either wider format.
constexpr Bits80 WordToBits80(std::uint64_t word) {
  const int exp = RealExponentField(word);
  if (exp == 0) return {};
  const std::uint64_t sig = ExtendedFormat::kLeadingBit | (RealFractionField(word) << (ExtendedFormat::kSignificandBits - 1 - RealFormat::kFractionBits));
  return MakeBits80(RealSign(word), exp - RealFormat::kBias + ExtendedFormat::kBias, sig);
}

constexpr double WordToDouble(std::uint64_t word) {
  const int exp = RealExponentField(word);
  if (exp == 0) return 0;
  const std::uint64_t biased = static_cast<std::uint64_t>(exp + DoubleFormat::kBias - RealFormat::kBias);
  const std::uint64_t bits = (RealSign(word) ? DoubleFormat::kSignMask : 0) | (biased << DoubleFormat::kFractionBits) |
                             (RealFractionField(word) << kDoubleBitsBeyondReal);
  return BitCast<double>(bits);
}

// A Real's value held in a double (zero or normal, as every Real is), exactly.
constexpr Bits80 RealDoubleToBits80(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  const int exp = DoubleExponentField(bits);
  if (exp == 0) return {};
  return MakeBits80((bits & DoubleFormat::kSignMask) != 0, exp - DoubleFormat::kBias + ExtendedFormat::kBias,
                    ExtendedFormat::kLeadingBit | (bits << DoubleFormat::kExponentBits));
}

// A double next to an extended value, with no double that a Real or a 32-bit integer takes
// strictly between them, and the side the value lies on (-1 below, 0 on it, +1 above): enough
// to compare the value with any such double in double arithmetic.
struct DoubleAndSide {
  double value;
  int side;
};

// For the 80-bit form: its significand cut to 53 bits; beyond the range of double, the largest
// double or zero (Reals and 32-bit integers never lie beyond them or among the subnormals).
constexpr DoubleAndSide BitsBeside(Bits80 b) {
  const int exp = ExponentOf(b);
  const int sign = SignBit(b) ? -1 : 1;
  const std::uint64_t signBit = SignBit(b) ? DoubleFormat::kSignMask : 0;
  if (exp == ExtendedFormat::kMaxExponent || (exp != 0 && (b.sig & ExtendedFormat::kLeadingBit) == 0)) {
    const bool infinite = exp == ExtendedFormat::kMaxExponent && (b.sig << 1) == 0;
    return {BitCast<double>(signBit | DoubleFormat::kInfinityBits | (infinite ? 0 : std::uint64_t{1} << 51)), 0};
  }
  if (b.sig == 0) return {0.0, 0};
  const int biased = exp - ExtendedFormat::kBias + DoubleFormat::kBias;
  if (exp == 0 || biased < 1) return {BitCast<double>(signBit), sign};
  if (biased >= DoubleFormat::kMaxExponent) {
    return {BitCast<double>(signBit | (DoubleFormat::kInfinityBits - 1)), sign};
  }
  constexpr int kCut = ExtendedFormat::kSignificandBits - 1 - DoubleFormat::kFractionBits;
  const std::uint64_t fraction = (b.sig & ~ExtendedFormat::kLeadingBit) >> kCut;
  const double value = BitCast<double>(signBit | (static_cast<std::uint64_t>(biased) << DoubleFormat::kFractionBits) | fraction);
  return {value, (b.sig & ((std::uint64_t{1} << kCut) - 1)) != 0 ? sign : 0};
}

// The word of a Real whose value a double holds exactly.
constexpr std::uint64_t RealDoubleToWord(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  const int exp = DoubleExponentField(bits);
  if (exp == 0) return 0;
  return PackRealWord((bits & DoubleFormat::kSignMask) != 0, exp - DoubleFormat::kBias + RealFormat::kBias, bits >> kDoubleBitsBeyondReal);
}

// Storing keeps the top 40 significand bits and rounds by the first dropped bit (to nearest,
// ties away from zero); a magnitude below the smallest Real becomes 0. There is no Real for
// an infinity, a NaN or a magnitude beyond the largest Real: those give nothing.
constexpr std::optional<std::uint64_t> RoundBits80ToWord(Bits80 v) {
  const int exp = ExponentOf(v);
  if (exp == 0) return 0;  // zero, or an extended subnormal: far below the smallest Real
  if (exp == ExtendedFormat::kMaxExponent || (v.sig & ExtendedFormat::kLeadingBit) == 0) return std::nullopt;
  constexpr int kDropped = ExtendedFormat::kSignificandBits - 1 - RealFormat::kFractionBits;
  std::uint64_t kept = (v.sig >> kDropped) + ((v.sig >> (kDropped - 1)) & 1U);
  int power = exp - ExtendedFormat::kBias;
  if ((kept >> (RealFormat::kFractionBits + 1)) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++power;
  }
  const int biased = power + RealFormat::kBias;
  if (biased < 1) return 0;
  if (biased > RealFormat::kMaxExponent) return std::nullopt;
  return PackRealWord(SignBit(v), biased, kept);
}

// The same from a double.
constexpr std::optional<std::uint64_t> RoundDoubleToWord(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  // Adding half a unit of the 40th bit to the magnitude rounds ties away from zero; a carry
  // runs into the exponent field by itself.
  const std::uint64_t magnitude = (bits & ~DoubleFormat::kSignMask) + (std::uint64_t{1} << (kDoubleBitsBeyondReal - 1));
  const int biased = DoubleExponentField(magnitude) - DoubleFormat::kBias + RealFormat::kBias;
  if (static_cast<unsigned>(biased - 1) < static_cast<unsigned>(RealFormat::kMaxExponent)) [[likely]]
    return PackRealWord((bits & DoubleFormat::kSignMask) != 0, biased, magnitude >> kDoubleBitsBeyondReal);
  if ((bits & ~DoubleFormat::kSignMask) >= DoubleFormat::kInfinityBits || biased > RealFormat::kMaxExponent) {
    return std::nullopt;  // NaN, infinity, too large
  }
  return 0;  // below the smallest Real, a double subnormal, or zero
}

}  // namespace numeric
