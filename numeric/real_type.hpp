#pragma once

// The Real type alone (real.hpp has all the arithmetic): the 6-byte real every variable is
// stored in. Its value is held in a double, which holds every 6-byte real exactly (40
// significand bits, exponents 2^-128 to 2^126) and is read by either arithmetic without
// unpacking; the 6-byte form (the word and its bytes) is derived from it on demand. Every
// value a Real holds is exactly a 6-byte real, or +0.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

#include "numeric/conversions.hpp"
#include "numeric/extended.hpp"
#include "numeric/unstorable.hpp"

namespace numeric {

inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

class Real;
namespace expression {
// The filtered store (filtered_store.hpp): an expression's node stored into a Real.
template <class Node>
[[gnu::always_inline]] inline Real Store(Node node);
}  // namespace expression

class Real {
 public:
  constexpr Real() = default;
  template <ExactInteger I>
  Real(I v) : Real(Extended(v)) {}  // implicit: stores like an assignment
  template <std::floating_point F>
  Real(F) = delete;
  // Storing rounds to the nearest Real, a tie away from zero.
  Real(const Extended& v) : value_(WordToDouble(Store(v.Engine()))) {}  // implicit: an assignment
  template <class Node>
  [[gnu::always_inline]] Real(Intermediate<Node>&& v)  // implicit: an assignment
      : Real(expression::Store(std::move(v).TakeNode())) {}

  // The six bytes read as one little-endian 48-bit word: byte 0 the exponent (bias 129, 0
  // meaning the value 0), then 39 fraction bits below a hidden leading 1, the sign on top.
  static constexpr Real FromWord(std::uint64_t word) { return Real(WordToDouble(word)); }
  constexpr std::uint64_t Word() const { return RealDoubleToWord(value_); }
  constexpr std::array<std::uint8_t, 6> Bytes() const {
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(Word() >> (8 * i));
    return bytes;
  }

  // Two Reals are equal when their values are: one double compare.
  friend constexpr bool operator==(Real a, Real b) { return a.value_ == b.value_; }

  // Reading a Real is exact.
  Extended ToExtended() const { return Extended::FromEngine(ActiveEngine::FromRealDouble(value_)); }
  // The value, exactly: a double holds every Real. For the arithmetic's double evaluations.
  constexpr double ExactDouble() const { return value_; }

 private:
  // Only the store makes a Real of a double, one it has proven to be the rounded Real.
  template <class Node>
  friend Real expression::Store(Node node);
  explicit constexpr Real(double value) : value_(value) {}

  static std::uint64_t Store(EngineValue v) {
    const std::optional<std::uint64_t> word = ActiveEngine::ToRealWord(v);
    if (!word) [[unlikely]]
      Unstorable(v);
    return *word;
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void Unstorable(EngineValue v) { ThrowUnstorable(ActiveEngine::ToBits(v)); }

  double value_ = 0;
};

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
