#pragma once

// Conversions between the 6-byte real's 48-bit word and the wider formats (see formats.hpp).

#include <cstdint>
#include <optional>

#include "numeric/bits80.hpp"
#include "numeric/formats.hpp"

namespace numeric {

// std::bit_cast, which not every standard library has yet (WebAssembly's).
template <class To, class From>
constexpr To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

inline constexpr int kRealBias = RealFormat::kBias;
inline constexpr int kRealFractionBits = RealFormat::kFractionBits;
inline constexpr std::uint64_t kRealFractionMask = (std::uint64_t{1} << kRealFractionBits) - 1;
inline constexpr std::uint64_t kRealExponentMask = (std::uint64_t{1} << RealFormat::kExponentBits) - 1;

// The fields of a double's bits.
inline constexpr std::uint64_t kDoubleSignBit = std::uint64_t{1} << DoubleFormat::kSignBit;
inline constexpr std::uint64_t kDoubleExponentMax = DoubleFormat::kMaxExponent;
constexpr int DoubleExponentField(std::uint64_t bits) {
  return static_cast<int>((bits >> DoubleFormat::kFractionBits) & kDoubleExponentMax);
}

constexpr std::uint64_t PackRealWord(bool sign, int biasedExp, std::uint64_t fraction) {
  return static_cast<std::uint64_t>(biasedExp) | ((fraction & kRealFractionMask) << RealFormat::kFractionShift) |
         (std::uint64_t{sign} << RealFormat::kSignBit);
}
constexpr int RealExponentField(std::uint64_t word) { return static_cast<int>(word & kRealExponentMask); }
constexpr std::uint64_t RealFractionField(std::uint64_t word) {
  return (word >> RealFormat::kFractionShift) & kRealFractionMask;
}
constexpr bool RealSign(std::uint64_t word) { return ((word >> RealFormat::kSignBit) & 1U) != 0; }

// Reading a Real is exact in either wider format.
constexpr Bits80 WordToBits80(std::uint64_t word) {
  const int exp = RealExponentField(word);
  if (exp == 0) return {};
  const std::uint64_t sig = kLeadingBit | (RealFractionField(word) << (ExtendedFormat::kSignificandBits - 1 - kRealFractionBits));
  return MakeBits80(RealSign(word), exp - kRealBias + kExtendedBias, sig);
}

constexpr double WordToDouble(std::uint64_t word) {
  const int exp = RealExponentField(word);
  if (exp == 0) return 0;
  const std::uint64_t biased = static_cast<std::uint64_t>(exp + DoubleFormat::kBias - kRealBias);
  const std::uint64_t bits = (RealSign(word) ? kDoubleSignBit : 0) | (biased << DoubleFormat::kFractionBits) |
                             (RealFractionField(word) << kDoubleBitsBeyondReal);
  return BitCast<double>(bits);
}

// A Real's value held in a double (zero or normal, as every Real is), exactly.
constexpr Bits80 RealDoubleToBits80(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  const int exp = DoubleExponentField(bits);
  if (exp == 0) return {};
  return MakeBits80((bits & kDoubleSignBit) != 0, exp - DoubleFormat::kBias + kExtendedBias,
                    kLeadingBit | (bits << DoubleFormat::kExponentBits));
}

// A double next to an extended value, with no double that a Real or a 32-bit integer takes
// strictly between them, and the side the value lies on (-1 below, 0 on it, +1 above): enough
// to compare the value with any such double in double arithmetic.
struct DoubleBeside {
  double value;
  int side;
};

// For the 80-bit form: its significand cut to 53 bits; beyond the range of double, the largest
// double or zero (Reals and 32-bit integers never lie beyond them or among the subnormals).
constexpr DoubleBeside BitsBeside(Bits80 b) {
  const int exp = ExponentOf(b);
  const int sign = SignBit(b) ? -1 : 1;
  const std::uint64_t signBit = SignBit(b) ? kDoubleSignBit : 0;
  if (exp == kExtendedMaxExp || (exp != 0 && (b.sig & kLeadingBit) == 0)) {
    constexpr std::uint64_t kInfinity = kDoubleExponentMax << DoubleFormat::kFractionBits;
    const bool infinite = exp == kExtendedMaxExp && (b.sig << 1) == 0;
    return {BitCast<double>(signBit | kInfinity | (infinite ? 0 : std::uint64_t{1} << 51)), 0};
  }
  if (b.sig == 0) return {0.0, 0};
  const int biased = exp - kExtendedBias + DoubleFormat::kBias;
  if (exp == 0 || biased < 1) return {BitCast<double>(signBit), sign};
  if (biased >= DoubleFormat::kMaxExponent) {
    return {BitCast<double>(signBit | ((kDoubleExponentMax << DoubleFormat::kFractionBits) - 1)), sign};
  }
  constexpr int kCut = ExtendedFormat::kSignificandBits - 1 - DoubleFormat::kFractionBits;
  const std::uint64_t fraction = (b.sig & ~kLeadingBit) >> kCut;
  const double value = BitCast<double>(signBit | (static_cast<std::uint64_t>(biased) << DoubleFormat::kFractionBits) | fraction);
  return {value, (b.sig & ((std::uint64_t{1} << kCut) - 1)) != 0 ? sign : 0};
}

// The word of a Real whose value a double holds exactly.
constexpr std::uint64_t RealDoubleToWord(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  const int exp = DoubleExponentField(bits);
  if (exp == 0) return 0;
  return PackRealWord((bits & kDoubleSignBit) != 0, exp - DoubleFormat::kBias + kRealBias, bits >> kDoubleBitsBeyondReal);
}

// Storing keeps the top 40 significand bits and rounds by the first dropped bit (to nearest,
// ties away from zero); a magnitude below the smallest Real becomes 0. There is no Real for
// an infinity, a NaN or a magnitude beyond the largest Real: those give nothing.
constexpr std::optional<std::uint64_t> RoundBits80ToWord(Bits80 v) {
  const int exp = ExponentOf(v);
  if (exp == 0) return 0;  // zero, or an extended subnormal: far below the smallest Real
  if (exp == kExtendedMaxExp || (v.sig & kLeadingBit) == 0) return std::nullopt;
  constexpr int kDropped = ExtendedFormat::kSignificandBits - 1 - kRealFractionBits;
  std::uint64_t kept = (v.sig >> kDropped) + ((v.sig >> (kDropped - 1)) & 1U);
  int power = exp - kExtendedBias;
  if ((kept >> (kRealFractionBits + 1)) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++power;
  }
  const int biased = power + kRealBias;
  if (biased < 1) return 0;
  if (biased > RealFormat::kMaxExponent) return std::nullopt;
  return PackRealWord(SignBit(v), biased, kept);
}

// The same from a double.
constexpr std::optional<std::uint64_t> RoundDoubleToWord(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  // Adding half a unit of the 40th bit to the magnitude rounds ties away from zero; a carry
  // runs into the exponent field by itself.
  const std::uint64_t magnitude = (bits & ~kDoubleSignBit) + (std::uint64_t{1} << (kDoubleBitsBeyondReal - 1));
  const int biased = DoubleExponentField(magnitude) - DoubleFormat::kBias + kRealBias;
  if (static_cast<unsigned>(biased - 1) < static_cast<unsigned>(RealFormat::kMaxExponent)) [[likely]]
    return PackRealWord((bits & kDoubleSignBit) != 0, biased, magnitude >> kDoubleBitsBeyondReal);
  if ((bits & ~kDoubleSignBit) >= (kDoubleExponentMax << DoubleFormat::kFractionBits) || biased > RealFormat::kMaxExponent) {
    return std::nullopt;  // NaN, infinity, too large
  }
  return 0;  // below the smallest Real, a double subnormal, or zero
}

}  // namespace numeric
