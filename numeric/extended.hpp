#pragma once

// Extended: the 80-bit extended value every expression is evaluated in. Which arithmetic
// carries it out (the x87 unit or the portable integer one) is chosen here and nowhere else.

#include <concepts>
#include <cstdint>
#include <utility>

#include "numeric/bits80.hpp"
#include "numeric/soft_extended.hpp"
#include "numeric/x87_extended.hpp"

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
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

#if NUMERIC_USES_X87
namespace engine = x87;
using EngineValue = long double;
#else
namespace engine = soft;
using EngineValue = Bits80;
#endif

// "x87" or "software": which arithmetic this build uses.
constexpr const char* ArithmeticName() { return NUMERIC_USES_X87 ? "x87" : "software"; }

// Integers convert exactly (64 significand bits hold any of them); bool and characters are
// not numbers here.
template <class T>
concept ExactInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                       !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                       !std::same_as<T, char32_t>;

// The result of an arithmetic expression. It lives only inside the expression that made it:
// it converts to Real (rounding, as an assignment does) or to a named Extended, and the
// operators take it only as a temporary, so `auto t = x - 2;` cannot carry extended
// precision on unnoticed.
class [[nodiscard]] Intermediate {
 public:
  explicit constexpr Intermediate(EngineValue value) : value_(value) {}
  constexpr EngineValue Take() && { return value_; }

 private:
  EngineValue value_;
};

class Extended {
 public:
  constexpr Extended() = default;
  template <ExactInteger I>
  constexpr Extended(I v) : value_(FromInteger(v)) {}  // exact, so implicit
  // A binary floating-point value would bring its own rounding into the arithmetic.
  template <std::floating_point F>
  Extended(F) = delete;
  constexpr Extended(Intermediate&& result) : value_(std::move(result).Take()) {}  // kept on purpose

  static constexpr Extended FromEngine(EngineValue value) {
    Extended e;
    e.value_ = value;
    return e;
  }
  static Extended FromBits(Bits80 bits) { return FromEngine(engine::FromBits(bits)); }

  constexpr EngineValue Engine() const { return value_; }
  Bits80 Bits() const { return engine::ToBits(value_); }
  // Nearest double, for messages and approximate checks only.
  double ToDouble() const { return ApproximateDouble(Bits()); }

 private:
  template <ExactInteger I>
  static constexpr EngineValue FromInteger(I v) {
    if constexpr (std::signed_integral<I>) {
      return engine::FromInt64(static_cast<std::int64_t>(v));
    } else {
      return engine::FromUint64(false, static_cast<std::uint64_t>(v));
    }
  }

  EngineValue value_{};
};

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
