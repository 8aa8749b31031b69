// The 128-bit helpers: stated values that hold on every target (the portable implementation
// is all a 32-bit one has), and the portable one against the compiler's 128-bit integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "numeric/uint128.hpp"

namespace {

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

// A 128 / 64 division whose quotient fits 64 bits: numerator.high < divisor.
struct DivisionCase {
  UInt128 numerator;
  std::uint64_t divisor;
  std::uint64_t quotient;
  std::uint64_t remainder;
};

const DivisionCase kDivisions[] = {
    {{0, 7}, 7, 1, 0},
    {{kOnes - 1, kOnes}, kOnes, kOnes, kOnes - 1},  // the largest quotient
    {{1, 0}, 3, 0x5555'5555'5555'5555U, 1},    // 2^64 / 3
    // quotients near 2^64, where the digit estimates from the divisor's upper half overshoot
    {{kTop, 0}, kTop + 1, kOnes - 1, 2},
    {{kOnes - 1, 0}, kOnes, kOnes - 1, kOnes - 1},
    {{kTop, 0}, 0x8000'0000'FFFF'FFFFU, 0xFFFF'FFFE'0000'0005U, 0x7FFF'FFF9'0000'0005U},
    {{5, 0x1234}, 0x10, 0x5000'0000'0000'0123U, 4},  // an unnormalised divisor
    {{0, kOnes}, 2, kOnes >> 1, 1},
};

// The run-time division (x86-64's instruction there) and the composed one, which constant
// evaluation takes.
std::uint64_t RunTimeQuotient(UInt128 numerator, std::uint64_t divisor, std::uint64_t& remainder) {
  return numeric::wide::DivideNarrow(numerator.high, numerator.low, divisor, remainder);
}
std::uint64_t ComposedQuotient(UInt128 numerator, std::uint64_t divisor, std::uint64_t& remainder) {
  return numeric::wide::portable::DivideNarrow(numerator.high, numerator.low, divisor, remainder);
}

TEST(UInt128, QuotientsAndRemaindersOfStatedValues) {
  for (const DivisionCase& c : kDivisions) {
    SCOPED_TRACE(Show(c.numerator) + " / " + std::to_string(c.divisor));
    for (auto* divide : {RunTimeQuotient, ComposedQuotient}) {
      std::uint64_t remainder = 0;
      EXPECT_EQ(divide(c.numerator, c.divisor, remainder), c.quotient);
      EXPECT_EQ(remainder, c.remainder);
    }
  }
  constexpr std::uint64_t kConstantQuotient = [] {
    std::uint64_t remainder = 0;
    return numeric::wide::DivideNarrow(kTop, 0, kTop + 1, remainder);
  }();
  static_assert(kConstantQuotient == kOnes - 1);
}

TEST(UInt128, ShiftsKeepEveryLostBitAsTheStickyBit) {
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
    const UInt128 numerator{b - 1 - (a % b), Operand(rng)};  // high < b: the quotient fits 64 bits
    __extension__ const unsigned __int128 wide = (static_cast<unsigned __int128>(numerator.high) << 64) | numerator.low;
    const auto quotient = static_cast<std::uint64_t>(wide / b);
    const auto remainder = static_cast<std::uint64_t>(wide % b);
    for (auto* divide : {RunTimeQuotient, ComposedQuotient}) {
      std::uint64_t rest = 0;
      const std::uint64_t q = divide(numerator, b, rest);
      if (q != quotient || rest != remainder) {
        ++failures;
        ADD_FAILURE() << Show(numerator) << " / " << b << ": " << q << " rest " << rest << ", natively " << quotient
                      << " rest " << remainder;
      }
    }
  }
}

#endif

}  // namespace
