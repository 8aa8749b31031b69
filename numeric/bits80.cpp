#include "numeric/bits80.hpp"

#include <bit>

#include "numeric/bit_cast.hpp"

namespace numeric {

double NearestDouble(Bits80 b) {
  const std::uint64_t sign = SignBit(b) ? DoubleFormat::kSignMask : 0;
  constexpr std::uint64_t kInfinity = DoubleFormat::kInfinityBits;
  const int exp = ExponentOf(b);
  if (exp == ExtendedFormat::kMaxExponent) {
    const bool infinite = (b.sig << 1) == 0;
    return BitCast<double>(sign | kInfinity | (infinite ? 0 : std::uint64_t{1} << (DoubleFormat::kFractionBits - 1)));
  }
  if (b.sig == 0) return BitCast<double>(sign);
  // |v| = sig 2^(power - 63), sig with its top bit set.
  const int leading = std::countl_zero(b.sig);
  const std::uint64_t sig = b.sig << leading;
  int power = (exp == 0 ? 1 : exp) - ExtendedFormat::kBias - leading;
  // The bits a double keeps: 53 for a normal one, fewer below 2^-1022.
  constexpr int kDoubleMinPower = 1 - DoubleFormat::kBias;
  const int dropped = (ExtendedFormat::kSignificandBits - 1 - DoubleFormat::kFractionBits) +
                      (power < kDoubleMinPower ? kDoubleMinPower - power : 0);
  if (dropped > 64) return BitCast<double>(sign);  // below half the smallest subnormal
  std::uint64_t kept = dropped == 64 ? 0 : sig >> dropped;
  const std::uint64_t rest = dropped == 64 ? sig : sig << (64 - dropped);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (rest > kHalf || (rest == kHalf && (kept & 1U) != 0)) ++kept;  // to nearest, a tie to even
  if (power < kDoubleMinPower) return BitCast<double>(sign | kept);  // a carry makes it the smallest normal
  if ((kept >> (DoubleFormat::kFractionBits + 1)) != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++power;
  }
  const int biased = power + DoubleFormat::kBias;
  if (biased >= DoubleFormat::kMaxExponent) return BitCast<double>(sign | kInfinity);
  return BitCast<double>(sign | (static_cast<std::uint64_t>(biased) << DoubleFormat::kFractionBits) |
                         (kept & ((std::uint64_t{1} << DoubleFormat::kFractionBits) - 1)));
}

}  // namespace numeric
