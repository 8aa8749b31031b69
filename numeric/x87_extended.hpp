#pragma once

// The extended arithmetic on the x87 unit itself, where `long double` is its 80-bit format.
// Exact only while the unit's precision control says 64 bits and its rounding says nearest;
// A program calls EnsureExactMode where it starts, before any operation.

#include <cfloat>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && (defined(__GNUC__) || defined(__clang__))
#define NUMERIC_HAVE_X87 1
#else
#define NUMERIC_HAVE_X87 0
#endif

#if NUMERIC_HAVE_X87

#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>

#include "numeric/bits80.hpp"
#include "numeric/conversions.hpp"
#include "numeric/engine.hpp"

namespace numeric::x87 {

// The control word: precision control in bits 9..8 (11 = 64 bits), rounding in bits 11..10
// (00 = nearest).
inline constexpr std::uint16_t kPrecisionAndRounding = 0x0F00;
inline constexpr std::uint16_t kExtendedNearest = 0x0300;

std::uint16_t ControlWord();
void SetControlWord(std::uint16_t word);
// Puts the unit into 64-bit precision, round to nearest; true when it already was.
bool EnsureExactMode();

inline Bits80 ToBits(long double v) {
  Bits80 b;
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v, sizeof v);
  std::memcpy(&b.sig, raw, 8);
  std::memcpy(&b.signExp, raw + 8, 2);
  return b;
}

inline long double FromBits(Bits80 b) {
  long double v = 0.0L;
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &b.sig, 8);
  std::memcpy(raw + 8, &b.signExp, 2);
  std::memcpy(&v, raw, sizeof v);
  return v;
}

// Reals pass through a double both ways, which moves between the units without the stall
// that reading the 80-bit bytes costs. Reading is exact. Storing rounds twice, and the first
// rounding (at 53 bits) decides the second (by the first dropped bit, the 41st) except where
// it carried into that bit: 0111...1x became 1000...0, the pattern of a tie, and then the
// 80-bit value itself says whether it lay below the tie.
constexpr std::optional<std::uint64_t> ToRealWord(long double v) {
  constexpr std::uint64_t kTie = (kRealDroppedBits + 1) >> 1;
  const double rounded = static_cast<double>(v);
  auto bits = BitCast<std::uint64_t>(rounded);
  if ((bits & kRealDroppedBits) == kTie && __builtin_fabsl(v) < __builtin_fabs(rounded)) bits &= ~kRealDroppedBits;
  return RoundDoubleToWord(BitCast<double>(bits));
}
constexpr long double FromRealWord(std::uint64_t word) { return static_cast<long double>(WordToDouble(word)); }
constexpr long double FromRealDouble(double d) { return d; }
constexpr double NearestDouble(long double v) { return static_cast<double>(v); }
constexpr DoubleAndSide ComparisonDouble(long double v) {
  const double nearest = static_cast<double>(v);
  return {nearest, v > nearest ? 1 : (v < nearest ? -1 : 0)};
}

constexpr long double FromInt64(std::int64_t v) { return static_cast<long double>(v); }
constexpr long double FromUint64(bool sign, std::uint64_t magnitude) {
  const auto v = static_cast<long double>(magnitude);
  return sign ? -v : v;
}
constexpr long double Add(long double a, long double b) { return a + b; }
constexpr long double Sub(long double a, long double b) { return a - b; }
constexpr long double Mul(long double a, long double b) { return a * b; }
constexpr long double Div(long double a, long double b) { return a / b; }
constexpr long double Negate(long double a) { return -a; }
constexpr long double Abs(long double a) { return __builtin_fabsl(a); }
constexpr std::partial_ordering Compare(long double a, long double b) { return a <=> b; }

constexpr std::int32_t TruncToInt32(long double a) {
  // The range test fails for NaN too; the answer then is the x87 "integer indefinite".
  if (!(a > -2147483649.0L && a < 2147483648.0L)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(a);
}

// The unit as an engine (see engine.hpp).
struct X87Engine {
  using Value = long double;
#define NUMERIC_X87_OPERATION(name, type) static constexpr auto& name = x87::name;
  NUMERIC_ENGINE_OPERATIONS(NUMERIC_X87_OPERATION)
#undef NUMERIC_X87_OPERATION
};
static_assert(Engine<X87Engine>);

}  // namespace numeric::x87

#endif
