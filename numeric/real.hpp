#pragma once

// Real: the 6-byte real every variable is stored in, and the arithmetic over Real, Extended
// and integers. An expression such as
//     d1 = (x - 2) * (x - 2) + (y - 2) * (y - 2);
// is evaluated in extended precision and rounded once, when it is stored in the Real d1.

#include <array>
#include <bit>
#include <cstring>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <type_traits>
#include <utility>

#include "numeric/extended.hpp"
#include "numeric/real_format.hpp"

namespace numeric {

// An extended value with no Real to hold it (an infinity, a NaN, or a magnitude beyond the
// largest Real) cannot be stored: that is a run-time error, never a silent value.
[[noreturn]] void ThrowUnstorable(Bits80 v);

inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

// Byte 0 holds the exponent (bias 129, 0 meaning the value 0); bytes 1..5 hold the 39
// fraction bits below a hidden leading 1, least significant byte first, and the sign in the
// top bit of byte 5.
class Real {
 public:
  constexpr Real() = default;
  template <ExactInteger I>
  Real(I v) : Real(Extended(v)) {}  // implicit: stores like an assignment
  template <std::floating_point F>
  Real(F) = delete;
  // Storing rounds to the nearest Real, a tie away from zero.
  Real(const Extended& v) : Real(FromWord(Store(v.Engine()))) {}  // implicit: an assignment
  Real(Intermediate&& v) : Real(Extended(std::move(v))) {}           // implicit: an assignment

  // The six bytes read as one little-endian 48-bit word.
  static constexpr Real FromWord(std::uint64_t word) {
    Real r;
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
      for (std::size_t i = 0; i < r.bytes_.size(); ++i) r.bytes_[i] = static_cast<std::uint8_t>(word >> (8 * i));
    } else {
      // Two stores that the two loads of Word() match, so that reading a Real just stored
      // is forwarded from the store.
      const auto low = static_cast<std::uint32_t>(word);
      const auto high = static_cast<std::uint16_t>(word >> 32);
      std::memcpy(r.bytes_.data(), &low, 4);
      std::memcpy(r.bytes_.data() + 4, &high, 2);
    }
    return r;
  }
  constexpr std::uint64_t Word() const {
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
      std::uint64_t word = 0;
      for (std::size_t i = 0; i < bytes_.size(); ++i) word |= std::uint64_t{bytes_[i]} << (8 * i);
      return word;
    }
    std::uint32_t low = 0;
    std::uint16_t high = 0;
    std::memcpy(&low, bytes_.data(), 4);
    std::memcpy(&high, bytes_.data() + 4, 2);
    return low | (std::uint64_t{high} << 32);
  }
  constexpr const std::array<std::uint8_t, 6>& Bytes() const { return bytes_; }

  // Reading a Real is exact.
  Extended ToExtended() const { return Extended::FromEngine(engine::FromRealWord(Word())); }

 private:
  static std::uint64_t Store(EngineValue v) {
    const std::optional<std::uint64_t> word = engine::ToRealWord(v);
    if (!word) [[unlikely]]
      Unstorable(v);
    return *word;
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void Unstorable(EngineValue v) { ThrowUnstorable(engine::ToBits(v)); }

  std::array<std::uint8_t, 6> bytes_{};
};

static_assert(sizeof(Real) == 6);

// Written out for test failures and diagnostics: the word in hex and the approximate value.
void PrintTo(const Real& r, std::ostream* out);
void PrintTo(const Extended& e, std::ostream* out);

namespace detail {

template <class T>
concept Operand = std::same_as<std::remove_cvref_t<T>, Real> || std::same_as<std::remove_cvref_t<T>, Extended> ||
                  std::same_as<T, Intermediate> || ExactInteger<std::remove_cvref_t<T>>;

template <class A, class B>
concept OperandPair = Operand<A> && Operand<B> &&
                      !(ExactInteger<std::remove_cvref_t<A>> && ExactInteger<std::remove_cvref_t<B>>);

template <class A>
concept SingleOperand = Operand<A> && !ExactInteger<std::remove_cvref_t<A>>;

inline EngineValue ValueOf(const Real& r) { return r.ToExtended().Engine(); }
constexpr EngineValue ValueOf(const Extended& e) { return e.Engine(); }
constexpr EngineValue ValueOf(Intermediate&& e) { return std::move(e).Take(); }
template <ExactInteger I>
constexpr EngineValue ValueOf(I i) {
  return Extended(i).Engine();
}

}  // namespace detail

// Arithmetic: operands are Reals, Extendeds, integers, or results of other operations taken
// straight from the expression that made them (an Intermediate held in a variable is refused).

template <class A, class B>
  requires detail::OperandPair<A, B>
constexpr Intermediate operator+(A&& a, B&& b) {
  return Intermediate(engine::Add(detail::ValueOf(std::forward<A>(a)), detail::ValueOf(std::forward<B>(b))));
}
template <class A, class B>
  requires detail::OperandPair<A, B>
constexpr Intermediate operator-(A&& a, B&& b) {
  return Intermediate(engine::Sub(detail::ValueOf(std::forward<A>(a)), detail::ValueOf(std::forward<B>(b))));
}
template <class A, class B>
  requires detail::OperandPair<A, B>
constexpr Intermediate operator*(A&& a, B&& b) {
  return Intermediate(engine::Mul(detail::ValueOf(std::forward<A>(a)), detail::ValueOf(std::forward<B>(b))));
}
template <class A, class B>
  requires detail::OperandPair<A, B>
constexpr Intermediate operator/(A&& a, B&& b) {
  return Intermediate(engine::Div(detail::ValueOf(std::forward<A>(a)), detail::ValueOf(std::forward<B>(b))));
}
template <class A>
  requires detail::SingleOperand<A>
constexpr Intermediate operator-(A&& a) {
  return Intermediate(engine::Negate(detail::ValueOf(std::forward<A>(a))));
}
template <class A>
  requires detail::SingleOperand<A>
constexpr Intermediate Abs(A&& a) {
  return Intermediate(engine::Abs(detail::ValueOf(std::forward<A>(a))));
}

// Exact comparisons in extended precision; a NaN compares unordered.
template <class A, class B>
  requires detail::OperandPair<A, B>
constexpr std::partial_ordering operator<=>(A&& a, B&& b) {
  return engine::Compare(detail::ValueOf(std::forward<A>(a)), detail::ValueOf(std::forward<B>(b)));
}
template <class A, class B>
  requires detail::OperandPair<A, B>
constexpr bool operator==(A&& a, B&& b) {
  return engine::Compare(detail::ValueOf(std::forward<A>(a)), detail::ValueOf(std::forward<B>(b))) ==
         std::partial_ordering::equivalent;
}

// int(v): truncation toward zero to a 32-bit integer. A value without one (NaN, infinity,
// beyond the 32-bit range) gives the most negative 32-bit integer.
template <class A>
  requires detail::SingleOperand<A>
constexpr std::int32_t Trunc(A&& a) {
  return engine::TruncToInt32(detail::ValueOf(std::forward<A>(a)));
}

namespace detail {

struct Decimal {
  std::uint64_t digits = 0;
  int exponent = 0;  // value = digits * 10^exponent
};

consteval std::uint64_t PowerOfTen(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) {
    if (p > UINT64_MAX / 10) throw "decimal literal: exponent out of range";
    p *= 10;
  }
  return p;
}

template <char... Chars>
consteval Decimal ParseDecimal() {
  constexpr char text[] = {Chars..., '\0'};
  Decimal d;
  bool inFraction = false;
  bool anyDigit = false;
  int i = 0;
  for (; text[i] != '\0' && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '\'') continue;
    if (c == '.') {
      if (inFraction) throw "decimal literal: two decimal points";
      inFraction = true;
      continue;
    }
    if (c < '0' || c > '9') throw "decimal literal: only decimal digits are allowed";
    if (d.digits > (UINT64_MAX - 9) / 10) throw "decimal literal: too many digits";
    d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
    anyDigit = true;
    if (inFraction) --d.exponent;
  }
  if (!anyDigit) throw "decimal literal: no digits";
  if (text[i] != '\0') {
    ++i;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    int e = 0;
    if (text[i] == '\0') throw "decimal literal: empty exponent";
    for (; text[i] != '\0'; ++i) {
      if (text[i] < '0' || text[i] > '9') throw "decimal literal: bad exponent";
      e = e * 10 + (text[i] - '0');
      if (e > 400) throw "decimal literal: exponent out of range";
    }
    d.exponent += negative ? -e : e;
  }
  return d;
}

}  // namespace detail

inline namespace literals {

// 0.04_ext: the extended value nearest to the decimal number, as one correctly rounded
// division of two integers, the same on every arithmetic path.
template <char... Chars>
consteval Extended operator""_ext() {
  constexpr detail::Decimal d = detail::ParseDecimal<Chars...>();
  if constexpr (d.exponent >= 0) {
    constexpr std::uint64_t scale = detail::PowerOfTen(d.exponent);
    static_assert(d.digits <= UINT64_MAX / scale, "decimal literal: not an exact integer");
    return Extended(d.digits * scale);
  } else {
    constexpr std::uint64_t divisor = detail::PowerOfTen(-d.exponent);
    return Extended::FromEngine(engine::Div(Extended(d.digits).Engine(), Extended(divisor).Engine()));
  }
}

}  // namespace literals

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
