#pragma once

// Portable 80-bit extended arithmetic in integers: IEEE round to nearest, ties to even, with
// gradual underflow, infinities and NaN, bit for bit what an x87 unit computes at 64-bit
// precision. Every operation reduces its exact result to a significand plus the bits below it
// and ends in RoundPack.

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>

#include "numeric/bits80.hpp"
#include "numeric/conversions.hpp"
#include "numeric/uint128.hpp"

namespace numeric::soft {

using wide::UInt128;

// What lies below the last kept significand bit, as a fraction of one unit in the last place:
// bit 63 is the round bit (one half), bits 62..0 are sticky (any of them set means "more").
struct Tail {
  std::uint64_t bits = 0;
  static constexpr std::uint64_t kHalf = ExtendedFormat::kLeadingBit;
};

// A finite nonzero operand with its significand normalised (leading bit set); subnormal
// inputs get an exponent below 1.
struct Unpacked {
  bool sign;
  int exp;
  std::uint64_t sig;
};

constexpr Bits80 Zero(bool sign) { return MakeBits80(sign, 0, 0); }
constexpr Bits80 Infinity(bool sign) { return MakeBits80(sign, ExtendedFormat::kMaxExponent, ExtendedFormat::kLeadingBit); }
// The x87 "real indefinite": what an invalid operation yields.
constexpr Bits80 DefaultNaN() { return MakeBits80(true, ExtendedFormat::kMaxExponent, 0xC000000000000000ULL); }

// An encoding without its leading bit outside the subnormal range (an "unnormal"); the x87
// unit refuses such operands as invalid, and so does this arithmetic.
constexpr bool IsUnsupported(Bits80 b) { return ExponentOf(b) != 0 && (b.sig & ExtendedFormat::kLeadingBit) == 0; }
constexpr bool IsNaN(Bits80 b) {
  return IsUnsupported(b) || (ExponentOf(b) == ExtendedFormat::kMaxExponent && (b.sig << 1) != 0);
}
constexpr bool IsInfinity(Bits80 b) { return ExponentOf(b) == ExtendedFormat::kMaxExponent && (b.sig << 1) == 0; }
constexpr bool IsZero(Bits80 b) { return ExponentOf(b) == 0 && b.sig == 0; }

constexpr Unpacked Unpack(Bits80 b) {
  const int exp = ExponentOf(b);
  if (exp == 0) {  // subnormal (or pseudo-denormal): normalise into a wider exponent range
    const int shift = std::countl_zero(b.sig);
    return {SignBit(b), 1 - shift, b.sig << shift};
  }
  return {SignBit(b), exp, b.sig};
}

// Round to nearest, ties to even: whether the tail carries the significand up by one.
// Bitwise, not short-circuit: a random tail would mispredict a branch half the time.
constexpr bool RoundsUp(std::uint64_t sig, Tail tail) {
  return (tail.bits > Tail::kHalf) | ((tail.bits == Tail::kHalf) & ((sig & 1U) != 0));
}

// Results below the normal range: denormalised first, then rounded once.
[[gnu::noinline]] constexpr Bits80 RoundPackTiny(bool sign, int exp, std::uint64_t sig, Tail tail) {
  const UInt128 shifted = wide::ShiftRightJam({sig, tail.bits}, 1 - exp);
  sig = shifted.high;
  tail.bits = shifted.low;
  if (RoundsUp(sig, tail)) ++sig;
  // rounding up may reach the leading bit: then it is the smallest normal value
  return MakeBits80(sign, (sig & ExtendedFormat::kLeadingBit) != 0 ? 1 : 0, sig);
}

// The single rounding step of every operation. `exp` is the biased exponent of `sig`, whose
// leading bit is set; it may lie outside the format's range on entry.
[[gnu::always_inline]] constexpr Bits80 RoundPack(bool sign, int exp, std::uint64_t sig, Tail tail) {
  if (exp <= 0) [[unlikely]]
    return RoundPackTiny(sign, exp, sig, tail);
  sig += RoundsUp(sig, tail) ? 1U : 0U;
  if (sig == 0) [[unlikely]] {  // carried out of the top: the significand became a power of two
    sig = ExtendedFormat::kLeadingBit;
    ++exp;
  }
  if (exp >= ExtendedFormat::kMaxExponent) [[unlikely]]
    return Infinity(sign);
  return MakeBits80(sign, exp, sig);
}

// Rounds a 128-bit magnitude whose leading bit is bit 127; `exp` belongs to its top 64 bits.
[[gnu::always_inline]] constexpr Bits80 RoundPack128(bool sign, int exp, UInt128 magnitude) {
  return RoundPack(sign, exp, magnitude.high, Tail{magnitude.low});
}

// An x87 unit passes a NaN operand on, made quiet. Of two NaNs the one with the larger
// significand as it stands wins (so a quiet one beats a signalling one, the quiet bit being the
// highest that differs); of two equal significands, the positive one. An unsupported encoding
// makes the default NaN.
constexpr Bits80 PropagateNaN(Bits80 a, Bits80 b) {
  if (IsUnsupported(a) || IsUnsupported(b)) return DefaultNaN();
  constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
  Bits80 chosen = a;
  if (!IsNaN(a) || (IsNaN(b) && (b.sig > a.sig || (b.sig == a.sig && !SignBit(b))))) chosen = b;
  chosen.sig |= kQuietBit;
  return chosen;
}

constexpr Bits80 FromUint64(bool sign, std::uint64_t magnitude) {
  if (magnitude == 0) return Zero(false);
  const int shift = std::countl_zero(magnitude);
  return MakeBits80(sign, ExtendedFormat::kBias + 63 - shift, magnitude << shift);
}

constexpr Bits80 FromInt64(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return FromUint64(negative, magnitude);
}

constexpr Bits80 ToBits(Bits80 a) { return a; }
constexpr Bits80 FromBits(Bits80 a) { return a; }
constexpr std::optional<std::uint64_t> ToRealWord(Bits80 a) { return RoundBits80ToWord(a); }
constexpr Bits80 FromRealWord(std::uint64_t word) { return WordToBits80(word); }

constexpr Bits80 Negate(Bits80 a) { return {a.sig, static_cast<std::uint16_t>(a.signExp ^ ExtendedFormat::kSignMask)}; }
constexpr Bits80 Abs(Bits80 a) { return {a.sig, static_cast<std::uint16_t>(a.signExp & ExtendedFormat::kExponentMask)}; }

// Finite, nonzero and not subnormal: what nearly every operation sees, and gets a short way.
constexpr bool IsNormal(Bits80 b) {
  return static_cast<unsigned>(ExponentOf(b) - 1) < static_cast<unsigned>(ExtendedFormat::kMaxExponent - 1) && (b.sig & ExtendedFormat::kLeadingBit) != 0;
}

// `sig` shifted right by `count` (at least 1), split into the bits that stay and the tail
// below them; bits beyond the tail leave a set lowest bit.
struct Shifted {
  std::uint64_t sig;
  Tail tail;
};
constexpr Shifted ShiftIntoTail(std::uint64_t sig, int count) {
  if (count < 64) return {sig >> count, Tail{sig << (64 - count)}};
  if (count == 64) return {0, Tail{sig}};
  if (count < 128) return {0, Tail{(sig >> (count - 64)) | ((sig << (128 - count)) != 0 ? 1U : 0U)}};
  return {0, Tail{1}};
}

// The sum of two nonzero finite values, `big` the larger in magnitude.
[[gnu::always_inline]] constexpr Bits80 AddMagnitudes(const Unpacked& big, const Unpacked& small) {
  const int gap = big.exp - small.exp;
  if (big.sign == small.sign) {
    const Shifted part = gap == 0 ? Shifted{small.sig, Tail{0}} : ShiftIntoTail(small.sig, gap);
    const std::uint64_t sum = big.sig + part.sig;
    if (sum >= big.sig) return RoundPack(big.sign, big.exp, sum, part.tail);
    // Carried out of the top: one more bit drops into the tail. A carry needs part.sig > 0,
    // so the gap is below 64 and the tail's lowest bit is 0: nothing falls off its end.
    const Tail tail{(sum << 63) | (part.tail.bits >> 1)};
    return RoundPack(big.sign, big.exp + 1, (sum >> 1) | ExtendedFormat::kLeadingBit, tail);
  }
  if (gap == 0) {
    const std::uint64_t difference = big.sig - small.sig;
    if (difference == 0) return Zero(false);
    const int shift = std::countl_zero(difference);
    return RoundPack(big.sign, big.exp - shift, difference << shift, Tail{0});
  }
  const Shifted part = ShiftIntoTail(small.sig, gap);
  const std::uint64_t borrow = part.tail.bits != 0 ? 1U : 0U;
  std::uint64_t sig = big.sig - part.sig - borrow;
  Tail tail{0 - part.tail.bits};
  int exp = big.exp;
  if ((sig & ExtendedFormat::kLeadingBit) == 0) {
    // One bit apart, the difference can cancel to any length, and is exact; further apart it
    // keeps its second bit, and a sticky bit moved up one place is still below the round bit.
    if (sig == 0) {
      sig = tail.bits;
      tail.bits = 0;
      exp -= 64;
    }
    const int shift = gap == 1 ? std::countl_zero(sig) : 1;
    if (shift > 0) {
      sig = (sig << shift) | (tail.bits >> (64 - shift));
      tail.bits <<= shift;
      exp -= shift;
    }
  }
  return RoundPack(big.sign, exp, sig, tail);
}

[[gnu::always_inline]] constexpr Bits80 AddOrdered(Unpacked a, Unpacked b) {
  const bool aIsBigger = a.exp > b.exp || (a.exp == b.exp && a.sig >= b.sig);
  return aIsBigger ? AddMagnitudes(a, b) : AddMagnitudes(b, a);
}

// Sums with a zero, subnormal, infinite or NaN operand.
[[gnu::noinline]] constexpr Bits80 AddUnusual(Bits80 a, Bits80 b, bool flipB) {
  const bool signA = SignBit(a);
  const bool signB = SignBit(b) != flipB;
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  if (IsInfinity(a)) return (IsInfinity(b) && signA != signB) ? DefaultNaN() : Infinity(signA);
  if (IsInfinity(b)) return Infinity(signB);
  if (IsZero(a) && IsZero(b)) return Zero(signA && signB);
  if (IsZero(b)) return a;
  if (IsZero(a)) return MakeBits80(signB, ExponentOf(b), b.sig);
  Unpacked ua = Unpack(a);
  Unpacked ub = Unpack(b);
  ua.sign = signA;
  ub.sign = signB;
  return AddOrdered(ua, ub);
}

// a + b when `flipB` is false, a - b when it is true.
[[gnu::always_inline]] constexpr Bits80 AddSigned(Bits80 a, Bits80 b, bool flipB) {
  if (IsNormal(a) && IsNormal(b)) [[likely]] {
    return AddOrdered({SignBit(a), ExponentOf(a), a.sig}, {SignBit(b) != flipB, ExponentOf(b), b.sig});
  }
  return AddUnusual(a, b, flipB);
}

constexpr Bits80 Add(Bits80 a, Bits80 b) { return AddSigned(a, b, false); }
constexpr Bits80 Sub(Bits80 a, Bits80 b) { return AddSigned(a, b, true); }

[[gnu::always_inline]] constexpr Bits80 MulUnpacked(bool sign, const Unpacked& a, const Unpacked& b) {
  const UInt128 product = wide::Multiply(a.sig, b.sig);  // in [2^126, 2^128)
  // Shifted up by one where its leading bit is bit 126, without a branch: that is about as
  // likely as not.
  const unsigned shift = static_cast<unsigned>(product.high >> 63) ^ 1U;
  const UInt128 normalised{(product.high << shift) | ((product.low >> 63) & shift), product.low << shift};
  return RoundPack128(sign, a.exp + b.exp - ExtendedFormat::kBias + 1 - static_cast<int>(shift), normalised);
}

// Products with a zero, subnormal, infinite or NaN operand.
[[gnu::noinline]] constexpr Bits80 MulUnusual(Bits80 a, Bits80 b) {
  const bool sign = SignBit(a) != SignBit(b);
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  if (IsInfinity(a) || IsInfinity(b)) return (IsZero(a) || IsZero(b)) ? DefaultNaN() : Infinity(sign);
  if (IsZero(a) || IsZero(b)) return Zero(sign);
  return MulUnpacked(sign, Unpack(a), Unpack(b));
}

[[gnu::always_inline]] constexpr Bits80 Mul(Bits80 a, Bits80 b) {
  if (IsNormal(a) && IsNormal(b)) [[likely]] {
    return MulUnpacked(SignBit(a) != SignBit(b), {false, ExponentOf(a), a.sig}, {false, ExponentOf(b), b.sig});
  }
  return MulUnusual(a, b);
}

// The quotient a.sig 2^64 / b.sig lies in (2^63, 2^65): its top bit is a.sig >= b.sig, and the
// 64 bits below it come from one narrow division of what is left.
[[gnu::always_inline]] constexpr Bits80 DivUnpacked(bool sign, const Unpacked& a, const Unpacked& b) {
  const bool topBit = a.sig >= b.sig;
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = wide::DivideNarrow(topBit ? a.sig - b.sig : a.sig, 0, b.sig, remainder);
  const int exp = a.exp - b.exp + ExtendedFormat::kBias;
  if (topBit) {
    const std::uint64_t tail = (quotient << 63) | (remainder != 0 ? 1U : 0U);
    return RoundPack(sign, exp, ExtendedFormat::kLeadingBit | (quotient >> 1), Tail{tail});
  }
  // 64 quotient bits only: one more bit from the remainder decides the rounding. The remainder
  // is below the divisor, so twice it is compared with the divisor as remainder >= divisor - remainder.
  const std::uint64_t rest = b.sig - remainder;
  const bool roundBit = remainder >= rest;
  const bool sticky = roundBit ? remainder != rest : remainder != 0;
  const std::uint64_t tail = (roundBit ? Tail::kHalf : 0U) | (sticky ? 1U : 0U);
  return RoundPack(sign, exp - 1, quotient, Tail{tail});
}

// Quotients with a zero, subnormal, infinite or NaN operand.
[[gnu::noinline]] constexpr Bits80 DivUnusual(Bits80 a, Bits80 b) {
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  const bool sign = SignBit(a) != SignBit(b);
  if (IsInfinity(a)) return IsInfinity(b) ? DefaultNaN() : Infinity(sign);
  if (IsInfinity(b)) return Zero(sign);
  if (IsZero(b)) return IsZero(a) ? DefaultNaN() : Infinity(sign);
  if (IsZero(a)) return Zero(sign);
  return DivUnpacked(sign, Unpack(a), Unpack(b));
}

[[gnu::always_inline]] constexpr Bits80 Div(Bits80 a, Bits80 b) {
  if (IsNormal(a) && IsNormal(b)) [[likely]] {
    return DivUnpacked(SignBit(a) != SignBit(b), {false, ExponentOf(a), a.sig}, {false, ExponentOf(b), b.sig});
  }
  return DivUnusual(a, b);
}

constexpr std::partial_ordering Compare(Bits80 a, Bits80 b) {
  if (IsNaN(a) || IsNaN(b)) return std::partial_ordering::unordered;
  if (IsZero(a) && IsZero(b)) return std::partial_ordering::equivalent;
  const bool signA = SignBit(a);
  const bool signB = SignBit(b);
  if (signA != signB) return signA ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign: the encodings order the magnitudes.
  const std::partial_ordering byMagnitude =
      ExponentOf(a) != ExponentOf(b) ? ExponentOf(a) <=> ExponentOf(b) : a.sig <=> b.sig;
  return signA ? 0 <=> byMagnitude : byMagnitude;
}

// Truncation toward zero. Like the x87 unit, anything without a 32-bit result (NaN, infinity,
// out of range) gives the "integer indefinite", the most negative value.
constexpr std::int32_t TruncToInt32(Bits80 a) {
  constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
  if (IsNaN(a) || IsInfinity(a)) return kIndefinite;
  if (IsZero(a)) return 0;
  const Unpacked u = Unpack(a);
  const int power = u.exp - ExtendedFormat::kBias;  // the value lies in [2^power, 2^(power+1))
  if (power < 0) return 0;
  if (power >= 31) return kIndefinite;  // -2^31 itself is the indefinite value too
  const std::uint64_t magnitude = u.sig >> (63 - power);
  const auto value = static_cast<std::int32_t>(magnitude);
  return u.sign ? -value : value;
}

}  // namespace numeric::soft
