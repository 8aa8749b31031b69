#pragma once

// Conversions between the three formats (formats.hpp): a Real's word, double and the 80-bit
// form, each rounding written once from the format it rounds to.

#include <bit>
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

// The rounding of a magnitude sig 2^(power - 63), sig with its top bit set, to Format
// (formats.hpp): its significand `kept` and the power of its leading bit, so that the rounded
// magnitude is kept 2^(power - P + 1), P Format's precision. kept has P bits with the leading
// one on top, or, below Format's normal range where it has subnormals, fewer, at its least
// power (where a carry to P bits makes it the least normal value). The range's ends are the
// caller's, which packs the result.
struct RoundedSignificand {
  int power;
  std::uint64_t kept;
};

template <class Format>
constexpr RoundedSignificand RoundSignificand(int power, std::uint64_t sig) {
  static_assert(Format::kPrecision < 64, "a rounding drops at least one bit");
  const int below = Format::kHasSubnormals && power < Format::kMinPower ? Format::kMinPower - power : 0;
  const int dropped = 64 - Format::kPrecision + below;
  if (dropped > 64) return {Format::kMinPower, 0};  // below half the least subnormal
  std::uint64_t kept = dropped == 64 ? 0 : sig >> dropped;
  const std::uint64_t rest = dropped == 64 ? sig : sig << (64 - dropped);  // the dropped bits, on top
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (Format::kTies == Ties::AwayFromZero ? rest >= kHalf : (rest > kHalf || (rest == kHalf && (kept & 1U) != 0))) ++kept;
  if (below > 0) return {Format::kMinPower, kept};
  if ((kept >> Format::kPrecision) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++power;
  }
  return {power, kept};
}

// The double nearest to the value (a tie to even, as an IEEE conversion rounds), subnormals
// included; an infinity or a NaN stays one.
constexpr double NearestDouble(Bits80 b) {
  const std::uint64_t sign = SignBit(b) ? DoubleFormat::kSignMask : 0;
  const int exp = ExponentOf(b);
  if (exp == ExtendedFormat::kMaxExponent) {
    const bool infinite = (b.sig << 1) == 0;
    return BitCast<double>(sign | DoubleFormat::kInfinityBits |
                           (infinite ? 0 : std::uint64_t{1} << (DoubleFormat::kFractionBits - 1)));
  }
  if (b.sig == 0) return BitCast<double>(sign);
  const int leading = std::countl_zero(b.sig);  // an extended subnormal (or unnormal) is normalised
  const RoundedSignificand r =
      RoundSignificand<DoubleFormat>((exp == 0 ? 1 : exp) - ExtendedFormat::kBias - leading, b.sig << leading);
  if (r.power > DoubleFormat::kMaxPower) return BitCast<double>(sign | DoubleFormat::kInfinityBits);
  const bool normal = (r.kept >> DoubleFormat::kFractionBits) != 0;
  const auto field = static_cast<std::uint64_t>(normal ? r.power + DoubleFormat::kBias : 0);
  return BitCast<double>(sign | (field << DoubleFormat::kFractionBits) | (r.kept & DoubleFormat::kFractionMask));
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
constexpr DoubleAndSide ComparisonDoubleOf(Bits80 b) {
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

// Storing rounds to 40 bits, a tie away from zero (RealFormat); a magnitude that rounds below
// the smallest Real becomes 0. There is no Real for an infinity, a NaN or a magnitude beyond the
// largest Real: those give nothing.
constexpr std::optional<std::uint64_t> RoundBits80ToWord(Bits80 v) {
  const int exp = ExponentOf(v);
  if (exp == 0) return 0;  // zero, or an extended subnormal: far below the smallest Real
  if (exp == ExtendedFormat::kMaxExponent || (v.sig & ExtendedFormat::kLeadingBit) == 0) return std::nullopt;
  const RoundedSignificand r = RoundSignificand<RealFormat>(exp - ExtendedFormat::kBias, v.sig);
  if (r.power < RealFormat::kMinPower) return 0;
  if (r.power > RealFormat::kMaxPower) return std::nullopt;
  return PackRealWord(SignBit(v), r.power + RealFormat::kBias, r.kept);
}

// The same rounding carried out on a double's bits, in the double's own format: half of the
// weight of the bits a Real does not keep added, and those bits cleared. A tie goes away from
// zero, and a carry runs into the exponent field by itself (the next power of two); a zero
// keeps its sign. The store's filter rounds with it on every store it decides.
inline constexpr std::uint64_t kRealDroppedBits = (std::uint64_t{1} << kDoubleBitsBeyondReal) - 1;
[[gnu::always_inline]] constexpr std::uint64_t RoundDoubleBitsToReal(std::uint64_t bits) {
  return (bits + (std::uint64_t{1} << (kDoubleBitsBeyondReal - 1))) & ~kRealDroppedBits;
}

// The store from a double: its rounding, packed.
constexpr std::optional<std::uint64_t> RoundDoubleToWord(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  const std::uint64_t magnitude = RoundDoubleBitsToReal(bits & ~DoubleFormat::kSignMask);
  const int biased = DoubleExponentField(magnitude) - DoubleFormat::kBias + RealFormat::kBias;
  if (static_cast<unsigned>(biased - 1) < static_cast<unsigned>(RealFormat::kMaxExponent)) [[likely]]
    return PackRealWord((bits & DoubleFormat::kSignMask) != 0, biased, magnitude >> kDoubleBitsBeyondReal);
  if ((bits & ~DoubleFormat::kSignMask) >= DoubleFormat::kInfinityBits || biased > RealFormat::kMaxExponent) {
    return std::nullopt;  // NaN, infinity, too large
  }
  return 0;  // below the smallest Real, a double subnormal, or zero
}

}  // namespace numeric
