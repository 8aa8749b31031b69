#pragma once

// The binary formats the arithmetic moves between, each described once: its fields, and how a
// value is rounded to it (its precision, its range, its tie rule). The conversions and the
// roundings (conversions.hpp) are written from these descriptions, and every field and mask is
// taken from here.

#include <cstdint>

namespace numeric {

// 2^n, exactly, for the exponents of double's range.
constexpr double PowerOfTwo(int n) {
  double p = 1;
  for (; n > 0; --n) p *= 2;
  for (; n < 0; ++n) p /= 2;
  return p;
}

// How a rounding to nearest breaks a tie.
enum class Ties : bool { ToEven, AwayFromZero };

// The 6-byte real as its 48-bit word (the six bytes read little-endian).
struct RealFormat {
  static constexpr int kExponentBits = 8;  // bits 7..0, biased; 0 means the value 0
  static constexpr int kBias = 129;
  static constexpr int kFractionShift = kExponentBits;  // the fraction lies just above
  static constexpr int kFractionBits = 39;              // below a hidden leading 1
  static constexpr int kSignBit = kFractionShift + kFractionBits;
  static constexpr int kMaxExponent = (1 << kExponentBits) - 1;  // a value like any other
  static constexpr std::uint64_t kExponentMask = kMaxExponent;
  static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;  // once shifted down
  // Half a unit of the last place of 1: a rounding to nearest errs by at most this, relatively.
  static constexpr double kUnitRoundoff = PowerOfTwo(-(kFractionBits + 1));
  // Rounding: 40 significand bits, a tie away from zero; from 2^-128 to below 2^127, and a
  // magnitude that rounds below 2^-128 becomes 0 (there are no subnormals).
  static constexpr int kPrecision = kFractionBits + 1;
  static constexpr Ties kTies = Ties::AwayFromZero;
  static constexpr int kMinPower = 1 - kBias;
  static constexpr int kMaxPower = kMaxExponent - kBias;
  static constexpr bool kHasSubnormals = false;
  static constexpr double kLeast = PowerOfTwo(kMinPower);
};

// The 80-bit extended format as it lies in memory: the significand with an explicit leading
// bit, then a 16-bit half with the sign on top of the biased exponent.
struct ExtendedFormat {
  static constexpr int kSignificandBits = 64;
  static constexpr int kExponentBits = 15;
  static constexpr int kBias = 16383;
  static constexpr int kMaxExponent = (1 << kExponentBits) - 1;  // infinities and NaNs
  static constexpr int kSignBit = kExponentBits;                 // of the 16-bit half
  static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << (kSignificandBits - 1);
  static constexpr unsigned kSignMask = 1U << kSignBit;
  static constexpr unsigned kExponentMask = kSignMask - 1;
  static constexpr double kUnitRoundoff = PowerOfTwo(-kSignificandBits);
};

// IEEE double, which holds every Real exactly.
struct DoubleFormat {
  static constexpr int kFractionBits = 52;
  static constexpr int kExponentBits = 11;
  static constexpr int kBias = 1023;
  static constexpr int kSignBit = 63;
  static constexpr int kMaxExponent = (1 << kExponentBits) - 1;
  static constexpr std::uint64_t kExponentMask = kMaxExponent;  // once shifted down
  static constexpr std::uint64_t kSignMask = std::uint64_t{1} << kSignBit;
  static constexpr std::uint64_t kInfinityBits = std::uint64_t{kMaxExponent} << kFractionBits;
  static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;
  static constexpr double kUnitRoundoff = PowerOfTwo(-(kFractionBits + 1));
  // Rounding: 53 significand bits, a tie to even; normal from 2^-1022, subnormal below it, an
  // infinity from 2^1024 on.
  static constexpr int kPrecision = kFractionBits + 1;
  static constexpr Ties kTies = Ties::ToEven;
  static constexpr int kMinPower = 1 - kBias;
  static constexpr int kMaxPower = kMaxExponent - 1 - kBias;
  static constexpr bool kHasSubnormals = true;
  static constexpr double kLeastNormal = PowerOfTwo(kMinPower);
  static constexpr double kLeastSubnormal = PowerOfTwo(kMinPower - kFractionBits);
};

// How many of a double's fraction bits a Real does not keep.
inline constexpr int kDoubleBitsBeyondReal = DoubleFormat::kFractionBits - RealFormat::kFractionBits;

}  // namespace numeric
