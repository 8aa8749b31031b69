// The 128-bit helpers: stated values that hold on every target (the portable implementation
// is all a 32-bit one has), and the portable one against the compiler's 128-bit integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "numeric/uint128.hpp"

namespace {

using numeric::wide::Division;
using numeric::wide::UInt128;

constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

std::string Show(UInt128 v) {
  char text[40];
  std::snprintf(text, sizeof text, "%016llX:%016llX", static_cast<unsigned long long>(v.high),
                static_cast<unsigned long long>(v.low));
  return text;
}

struct ProductCase {
  std::uint64_t a;
  std::uint64_t b;
  UInt128 product;
};

const ProductCase kProducts[] = {
    {0, kOnes, {0, 0}},
    {1, kOnes, {0, kOnes}},
    {kOnes, kOnes, {kOnes - 1, 1}},
    {kTop, kTop, {std::uint64_t{1} << 62, 0}},
    {0xFFFF'FFFFU, 0xFFFF'FFFFU, {0, 0xFFFF'FFFE'0000'0001U}},     // the middle column carries
    {0x1'0000'0001U, kOnes, {0x1'0000'0000U, 0xFFFF'FFFE'FFFF'FFFFU}},  // (2^32 + 1)(2^64 - 1)
    {kTop + 1, kTop + 1, {0x4000'0000'0000'0001U, 1}},
    {0xDEAD'BEEF'0123'4567U, 0x0000'0001'0000'0000U, {0xDEAD'BEEFU, 0x0123'4567'0000'0000U}},
};

TEST(UInt128, ProductsOfStatedValues) {
  for (const ProductCase& c : kProducts) {
    SCOPED_TRACE(Show({c.a, c.b}));
    EXPECT_EQ(Show(numeric::wide::portable::Multiply(c.a, c.b)), Show(c.product));
    EXPECT_EQ(Show(numeric::wide::Multiply(c.a, c.b)), Show(c.product));
  }
}

struct DivisionCase {
  UInt128 numerator;
  std::uint64_t divisor;
  UInt128 quotient;
  std::uint64_t remainder;
};

const DivisionCase kDivisions[] = {
    {{0, 7}, 7, {0, 1}, 0},
    {{kOnes, kOnes}, 1, {kOnes, kOnes}, 0},
    {{kOnes, kOnes}, kOnes, {1, 1}, 0},             // 2^128 - 1 = (2^64 - 1)(2^64 + 1)
    {{1, 0}, 3, {0, 0x5555'5555'5555'5555U}, 1},    // 2^64 / 3
    // quotients near 2^64, where the digit estimates from the divisor's upper half overshoot
    {{kTop, 0}, kTop + 1, {0, kOnes - 1}, 2},
    {{kOnes - 1, 0}, kOnes, {0, kOnes - 1}, kOnes - 1},
    {{kTop, 0}, 0x8000'0000'FFFF'FFFFU, {0, 0xFFFF'FFFE'0000'0005U}, 0x7FFF'FFF9'0000'0005U},
    {{5, 0x1234}, 0x10, {0, 0x5000'0000'0000'0123U}, 4},  // an unnormalised divisor
    {{0, kOnes}, 2, {0, kOnes >> 1}, 1},
};

TEST(UInt128, QuotientsAndRemaindersOfStatedValues) {
  for (const DivisionCase& c : kDivisions) {
    SCOPED_TRACE(Show(c.numerator) + " / " + std::to_string(c.divisor));
    for (const Division d : {numeric::wide::portable::Divide(c.numerator, c.divisor),
                             numeric::wide::Divide(c.numerator, c.divisor)}) {
      EXPECT_EQ(Show(d.quotient), Show(c.quotient));
      EXPECT_EQ(d.remainder, c.remainder);
    }
  }
}

TEST(UInt128, ShiftsKeepEveryLostBitAsTheStickyBit) {
  using numeric::wide::ShiftLeft;
  using numeric::wide::ShiftRightJam;
  const UInt128 v{0x8000'0000'0000'0001U, 0x0000'0000'0000'0010U};
  const struct {
    int count;
    UInt128 right;
  } cases[] = {
      {0, v},
      {4, {0x0800'0000'0000'0000U, 0x1000'0000'0000'0001U}},
      {5, {0x0400'0000'0000'0000U, 0x0800'0000'0000'0001U}},  // the set bit 4 is lost: sticky
      {64, {0, 0x8000'0000'0000'0001U}},
      {65, {0, 0x4000'0000'0000'0001U}},
      {127, {0, 1}},
      {128, {0, 1}},
      {500, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Show(ShiftRightJam(v, c.count)), Show(c.right));
  }
  EXPECT_EQ(Show(ShiftRightJam({0, 0}, 200)), Show({0, 0}));
  EXPECT_EQ(Show(ShiftRightJam({kTop, 0}, 64)), Show({0, kTop}));  // nothing lost: no sticky bit
  EXPECT_EQ(Show(ShiftLeft(v, 1)), Show({0x0000'0000'0000'0002U, 0x20}));
  EXPECT_EQ(Show(ShiftLeft(v, 64)), Show({0x10, 0}));
  EXPECT_EQ(Show(ShiftLeft(v, 124)), Show({0, 0}));
  EXPECT_EQ(Show(ShiftLeft(v, 123)), Show({kTop, 0}));
}

#if NUMERIC_HAVE_INT128

// Operands drawn to reach the corrections of the digit estimates: divisors whose lower digit
// is large against the upper one, numerators just below divisor * 2^64.
std::uint64_t Operand(std::mt19937_64& rng) {
  const std::uint64_t bits = rng();
  switch (rng() % 4) {
    case 0: return bits;
    case 1: return bits >> (rng() % 64);
    case 2: return bits | 0xFFFF'FFFFU;
    default: return kOnes - (bits & 0xFF);
  }
}

TEST(UInt128, PortableMatchesTheCompilersInteger) {
  std::mt19937_64 rng(128);
  int failures = 0;
  for (int i = 0; i < 1'000'000 && failures < 5; ++i) {
    const std::uint64_t a = Operand(rng);
    const std::uint64_t b = Operand(rng) | 1;
    if (numeric::wide::portable::Multiply(a, b) != numeric::wide::native::Multiply(a, b)) {
      ++failures;
      ADD_FAILURE() << Show({a, b}) << " product";
    }
    const UInt128 numerator = (rng() & 1) != 0 ? UInt128{a, Operand(rng)} : UInt128{b - 1 - (a % b), Operand(rng)};
    const Division portable = numeric::wide::portable::Divide(numerator, b);
    const Division native = numeric::wide::native::Divide(numerator, b);
    if (portable.quotient != native.quotient || portable.remainder != native.remainder) {
      ++failures;
      ADD_FAILURE() << Show(numerator) << " / " << b << ": " << Show(portable.quotient) << " rest "
                    << portable.remainder << ", natively " << Show(native.quotient) << " rest " << native.remainder;
    }
  }
}

#endif

}  // namespace
