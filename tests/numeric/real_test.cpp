#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "numeric/real.hpp"
#include "tests/support/numeric_printers.hpp"

namespace {

using numeric::Bits80;
using numeric::Extended;
using numeric::MakeBits80;
using numeric::Real;
using namespace numeric::literals;

constexpr int kBias = numeric::ExtendedFormat::kBias;

Extended PowerOfTwo(int power) { return Extended::FromBits(MakeBits80(false, kBias + power, numeric::ExtendedFormat::kLeadingBit)); }
Extended FromParts(bool sign, int power, std::uint64_t sig) {
  return Extended::FromBits(MakeBits80(sign, kBias + power, sig));
}

TEST(Real, IsSixBytesLaidOutAsSpecifiedWord) {
  const Real minusFive = -5;
  EXPECT_EQ(minusFive.Bytes().size(), 6U);
  EXPECT_EQ(minusFive.Word(), 0xA00000000083ULL);
  EXPECT_EQ(minusFive.Bytes()[0], 0x83);  // exponent byte first
  EXPECT_EQ(minusFive.Bytes()[5], 0xA0);  // sign in the top bit of the last byte
  EXPECT_EQ(Real().Word(), 0U);
  EXPECT_EQ(Real(0).Word(), 0U);
  EXPECT_EQ(Real(1).Word(), 0x81U);
}

TEST(Real, ReadingIsExact) {
  for (const std::uint64_t word : {0x23D70A3D717CULL, 0xFFFFFFFFFFFFULL, 0x7FFFFFFFFF01ULL, 0x000000000001ULL}) {
    EXPECT_EQ(Real(Real::FromWord(word).ToExtended()).Word(), word);
  }
}

struct DecimalCase {
  const char* name;
  Extended literal;
  Bits80 nearestExtended;
  std::uint64_t nearestRealWord;
};

// Expected values worked out with exact rational arithmetic.
TEST(Real, DecimalConstantsAreNearestOnEveryPath) {
  const DecimalCase cases[] = {
      {"0.04", 0.04_ext, MakeBits80(false, 0x3FFA, 0xA3D70A3D70A3D70AULL), 0x23D70A3D717CULL},
      {"63.99", 63.99_ext, MakeBits80(false, 0x4004, 0xFFF5C28F5C28F5C3ULL), 0x7FF5C28F5C86ULL},
      {"1e-6", 1e-6_ext, MakeBits80(false, 0x3FEB, 0x8637BD05AF6C69B6ULL), 0x0637BD05AF6DULL},
      {"0.01", 0.01_ext, MakeBits80(false, 0x3FF8, 0xA3D70A3D70A3D70AULL), 0x23D70A3D717AULL},
      {"0.775", 0.775_ext, MakeBits80(false, 0x3FFE, 0xC666666666666666ULL), 0x466666666680ULL},
      {"3.0", 3.0_ext, MakeBits80(false, 0x4000, 0xC000000000000000ULL), 0x400000000082ULL},
  };
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.literal.Bits(), c.nearestExtended);
    EXPECT_EQ(Real(c.literal).Word(), c.nearestRealWord);
  }
  EXPECT_EQ(Extended(Extended(7750) / 10000).Bits(), (0.775_ext).Bits());
}

TEST(Real, StatedValuesOfTheConstants) {
  const Real step = 0.04_ext;
  EXPECT_TRUE(step == Extended(std::int64_t{703687441777}) / PowerOfTwo(44));
  EXPECT_NEAR(Real(63.99_ext).ToExtended().ToDouble(), 63.98999999999069, 1e-13);
  EXPECT_NEAR(Real(Extended(10) / 700).ToExtended().ToDouble(), 0.0142857142857, 1e-13);
  EXPECT_TRUE(Real(1e-6_ext) < 1e-6_ext);  // the nearest Real lies just below
  EXPECT_TRUE(Real(0.01_ext) > 0.01_ext);  // and this one just above
}

struct RoundingCase {
  const char* name;
  Extended value;
  Extended expected;
};

TEST(Real, StoringRoundsTiesAwayFromZeroAtFortyBits) {
  constexpr std::uint64_t kOne = numeric::ExtendedFormat::kLeadingBit;
  constexpr std::uint64_t kHalfUlp = std::uint64_t{1} << 23;  // first dropped bit
  const RoundingCase cases[] = {
      {"tie rounds up", FromParts(false, 0, kOne | kHalfUlp), FromParts(false, 0, kOne | (kHalfUlp << 1))},
      {"negative tie rounds away", FromParts(true, 0, kOne | kHalfUlp), FromParts(true, 0, kOne | (kHalfUlp << 1))},
      {"odd tie rounds up too", FromParts(false, 0, kOne | (3 * kHalfUlp)), FromParts(false, 0, kOne | (4 * kHalfUlp))},
      {"below a tie rounds down", FromParts(false, 0, kOne | (kHalfUlp - 1)), FromParts(false, 0, kOne)},
      {"all ones carry into the exponent", FromParts(false, 3, ~std::uint64_t{0}), PowerOfTwo(4)},
      {"smallest Real stays", PowerOfTwo(-128), PowerOfTwo(-128)},
      {"rounds up to the smallest Real", FromParts(false, -129, ~std::uint64_t{0}), PowerOfTwo(-128)},
      {"below the smallest Real is zero", PowerOfTwo(-129), Extended(0)},
      {"negative underflow is zero", FromParts(true, -200, kOne), Extended(0)},
      {"extended subnormal is zero", Extended::FromBits(MakeBits80(false, 0, 12345)), Extended(0)},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Real stored = c.value;
    EXPECT_EQ(stored.ToExtended().Bits(), c.expected.Bits());
  }
  EXPECT_EQ(Real(PowerOfTwo(-129)).Word(), 0U);  // zero is all zero bytes, whatever the sign
  EXPECT_EQ(Real(FromParts(true, -200, kOne)).Word(), 0U);
}

TEST(Real, ValuesWithoutARealAreErrors) {
  const Extended largest = FromParts(false, 126, ~std::uint64_t{0} << 24);
  EXPECT_EQ(Real(largest).Word(), 0x7FFFFFFFFFFFULL);
  EXPECT_THROW(Real(FromParts(false, 126, ~std::uint64_t{0})), std::overflow_error);  // rounds past the top
  EXPECT_THROW(Real(PowerOfTwo(127)), std::overflow_error);
  EXPECT_THROW(Real(Extended(1) / 0), std::overflow_error);  // infinity
  EXPECT_THROW(Real(Extended(0) / 0), std::domain_error);    // NaN
}

TEST(Extended, RoundsTiesToEvenAtSixtyFourBits) {
  const auto bits = [](Extended e) { return e.Bits(); };
  EXPECT_EQ(bits(Extended(1) + PowerOfTwo(-64)), bits(1));
  EXPECT_EQ(bits(Extended(1) + 3 * PowerOfTwo(-64)), bits(Extended(1) + PowerOfTwo(-62)));
  EXPECT_EQ(bits(Extended(1) + PowerOfTwo(-64) + PowerOfTwo(-70)), bits(Extended(1) + PowerOfTwo(-64)));
  EXPECT_EQ(bits(Extended(1) + (PowerOfTwo(-64) + PowerOfTwo(-70))), bits(Extended(1) + PowerOfTwo(-63)));
  const Extended third = Extended(1) / 3;
  EXPECT_EQ(third.Bits(), MakeBits80(false, kBias - 2, 0xAAAAAAAAAAAAAAABULL));
}

TEST(Extended, ConvertsIntegersExactly) {
  EXPECT_EQ(Extended(std::int16_t{-32768}).Bits(), MakeBits80(true, kBias + 15, numeric::ExtendedFormat::kLeadingBit));
  EXPECT_EQ(Extended(std::int32_t{-2147483647 - 1}).Bits(), MakeBits80(true, kBias + 31, numeric::ExtendedFormat::kLeadingBit));
  EXPECT_EQ(Extended(std::uint16_t{65535}).Bits(), MakeBits80(false, kBias + 15, 0xFFFF000000000000ULL));
  EXPECT_EQ(Extended(std::numeric_limits<std::uint64_t>::max()).Bits(), MakeBits80(false, kBias + 63, ~0ULL));
  EXPECT_EQ(Extended(0).Bits(), Bits80{});
}

struct TruncCase {
  Extended value;
  std::int32_t expected;
};

TEST(Extended, TruncatesTowardZeroWithADefinedResultOutOfRange) {
  constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
  const TruncCase cases[] = {
      {Extended(27) / 10, 2},
      {Extended(-27) / 10, -2},
      {Extended(1) / 2, 0},
      {Extended(-1) / 2, 0},
      {Extended(2147483647), 2147483647},
      {Extended(-2147483647), -2147483647},
      {Extended(std::int64_t{2147483648}), kIndefinite},
      {Extended(std::int64_t{-2147483648}), kIndefinite},
      {PowerOfTwo(1000), kIndefinite},
      {Extended(1) / 0, kIndefinite},
      {Extended(0) / 0, kIndefinite},
  };
  for (const TruncCase& c : cases) EXPECT_EQ(numeric::Trunc(c.value), c.expected) << c.value.ToDouble();
}

TEST(Extended, ComparesExactlyAndNaNIsUnordered) {
  const Extended nan = Extended(0) / 0;
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < 1);
  EXPECT_FALSE(nan > 1);
  EXPECT_TRUE(Extended(0) == -Extended(0));
  EXPECT_TRUE(Extended(1) + PowerOfTwo(-63) > 1);
  EXPECT_TRUE(numeric::Abs(Extended(-3)) == 3);
}

// The arithmetic evaluates in extended and rounds once, at the store.
TEST(Real, ExpressionsRoundOnlyWhenStored) {
  const Real x = Extended(1) / 3;
  const Real rounded = x * 3;  // the store rounds the extended product
  EXPECT_TRUE(rounded == 1);
  EXPECT_FALSE(x * 3 == 1);  // unrounded, the product is not 1
}

}  // namespace

namespace {

// An Extended against a Real is decided in double from the double beside the Extended; the
// extended comparison of both is the reference. Values next to, on and far from Reals, and
// beyond the range of double.
TEST(Extended, ComparesWithARealAsInExtended) {
  const Extended lastBit = PowerOfTwo(-65);  // below the last bit of 0.5
  const Extended extendeds[] = {
      Extended(1) / 2,      Extended(1) / 2 + lastBit, Extended(1) / 2 - lastBit, -(Extended(1) / 2 + lastBit),
      1e-6_ext,             0.01_ext,                  Extended(0),              Extended(0) / 0,
      Extended(1) / 0,      Extended(-1) / 0,          PowerOfTwo(2000),         -PowerOfTwo(2000),
      PowerOfTwo(-2000),    -PowerOfTwo(-2000),        PowerOfTwo(-128) - PowerOfTwo(-200),
      FromParts(false, 126, ~std::uint64_t{0} << 24) + PowerOfTwo(60),
  };
  const Real reals[] = {Real(Extended(1) / 2), Real(-(Extended(1) / 2)), Real(1e-6_ext), Real(0.01_ext), Real(), Real(PowerOfTwo(-128)),
                        Real::FromWord(0x7FFFFFFFFFFFULL), Real(1), Real(-1)};
  for (const Extended& e : extendeds) {
    for (const Real& r : reals) {
      const Extended asExtended = r.ToExtended();
      EXPECT_EQ(e <=> r, e <=> asExtended) << e.ToDouble() << " against " << asExtended.ToDouble();
      EXPECT_EQ(r <=> e, asExtended <=> e) << asExtended.ToDouble() << " against " << e.ToDouble();
      EXPECT_EQ(e == r, e == asExtended);
    }
  }
}

}  // namespace
