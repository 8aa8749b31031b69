#pragma once

// Extended: the 80-bit extended value every expression is evaluated in. Which arithmetic
// carries it out (the x87 unit or the portable integer one) is chosen here and nowhere else.
//
// What an engine provides is listed in engine.hpp.

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

#include "numeric/bits80.hpp"
#include "numeric/soft_engine.hpp"
#include "numeric/x87_extended.hpp"

// The error bounds take every double operation as one IEEE rounding to nearest: no
// reassociation, no reciprocals, signed zeros kept, no assumption that infinities and NaNs
// never occur. The numeric targets force these flags (numeric/CMakeLists.txt); a build that
// takes the headers without them is refused here, and the start checks the arithmetic itself.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the exact arithmetic needs IEEE double arithmetic: build without -ffast-math (and -ffinite-math-only)"
#endif
#if defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || defined(__NO_SIGNED_ZEROS__)
#error "the exact arithmetic needs IEEE double arithmetic: build without -funsafe-math-optimizations (-fassociative-math, -freciprocal-math, -fno-signed-zeros)"
#endif

#if NUMERIC_HAVE_X87 && !defined(NUMERIC_SOFT_EXTENDED)
#define NUMERIC_USES_X87 1
#else
#define NUMERIC_USES_X87 0
#endif

// The types live in an inline namespace named after the arithmetic, so that code built for
// either path can be linked into one program (a benchmark comparing them) without clashing.
#if NUMERIC_USES_X87
#define NUMERIC_ARITHMETIC_NAMESPACE with_x87
#else
#define NUMERIC_ARITHMETIC_NAMESPACE with_software
#endif

namespace numeric {

// Doubles round to nearest and keep subnormals, as every error bound here takes them to; true
// when the unit is (then) so.
bool EnsureIeeeDoubles();

// Whether double operations on values the compiler cannot see round once each, as written: a
// TwoSum's and a product's error terms, a quotient and a signed zero come out as IEEE
// arithmetic gives them. False where the code was built with value-changing flags that the
// build did not override.
bool DoublesRoundAsWritten();

inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

#if NUMERIC_USES_X87
using ActiveEngine = x87::X87Engine;
#else
using ActiveEngine = SoftEngine;
#endif
using EngineValue = ActiveEngine::Value;

// "x87" or "software": which arithmetic this build uses.
constexpr const char* ArithmeticName() { return NUMERIC_USES_X87 ? "x87" : "software"; }

// Puts the arithmetic into the mode it is exact in: doubles rounding to nearest with
// subnormals (no flush to zero, no denormals read as zero), and the x87 unit where it is used
// at 64-bit precision. A program calls it where it starts; false when the unit refuses.
inline bool EnsureExactArithmetic() {
#if NUMERIC_USES_X87
  x87::EnsureExactMode();
#endif
  return EnsureIeeeDoubles();
}

// Integers convert exactly (64 significand bits hold any of them); bool and characters are
// not numbers here.
template <class T>
concept ExactInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                       !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                       !std::same_as<T, char32_t>;

template <ExactInteger I>
constexpr EngineValue EngineFromInteger(I v) {
  if constexpr (std::signed_integral<I>) {
    return ActiveEngine::FromInt64(static_cast<std::int64_t>(v));
  } else {
    return ActiveEngine::FromUint64(false, static_cast<std::uint64_t>(v));
  }
}

// The result of an arithmetic expression, defined with the operators.
template <class Node>
class Intermediate;

class Extended {
 public:
  constexpr Extended() = default;
  template <ExactInteger I>
  constexpr Extended(I v) : Extended(FromEngine(EngineFromInteger(v))) {}  // exact, so implicit
  // A binary floating-point value would bring its own rounding into the arithmetic.
  template <std::floating_point F>
  Extended(F) = delete;
  // Naming an expression's result keeps it in extended precision: evaluated exactly, once.
  template <class Node>
  constexpr Extended(Intermediate<Node>&& result) : Extended(FromEngine(std::move(result).Exact())) {}  // kept on purpose

  static Extended FromBits(Bits80 bits) { return FromEngine(ActiveEngine::FromBits(bits)); }
  Bits80 Bits() const { return ActiveEngine::ToBits(value_); }
  // Nearest double, for messages and approximate checks only.
  double ToDouble() const { return NearestDouble(Bits()); }

  // For the numeric layer itself.
  static constexpr Extended FromEngine(EngineValue value) {
    Extended e;
    e.value_ = value;
    e.comparison_ = ActiveEngine::ComparisonDouble(value);
    return e;
  }
  constexpr EngineValue Engine() const { return value_; }
  // Kept with the value so that comparing with a Real needs no extended arithmetic.
  constexpr DoubleAndSide ComparisonDouble() const { return comparison_; }

 private:
  EngineValue value_{};
  DoubleAndSide comparison_{0.0, 0};
};

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
