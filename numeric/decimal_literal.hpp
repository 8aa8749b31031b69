#pragma once

// Decimal constants: 0.04_ext is the extended value nearest to the decimal number 0.04.
// Code inside a template names its literals as constants declared outside it: there, clang 14
// would leave a literal's evaluation to a call it never defines.

#include <cstdint>

#include "numeric/extended.hpp"

namespace numeric {
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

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
    return Extended::FromEngine(ActiveEngine::Div(Extended(d.digits).Engine(), Extended(divisor).Engine()));
  }
}

}  // namespace literals

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
