// What the error bounds assume of the floating-point unit, checked where the numeric code is
// built: no contraction into fused multiply-adds, rounding to nearest, subnormals kept (and
// put right at start when something set the unit otherwise), and the soft engine's nearest
// double correctly rounded.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "numeric/real.hpp"
#include "tests/support/numeric_printers.hpp"

namespace {

using numeric::Bits80;

// Built with the numeric code's own flags: a fused multiply-add would keep the product's
// low bits, 2^-60 here, which one rounding per operation drops.
[[gnu::noinline]] double ProductPlus(double a, double b, double c) { return a * b + c; }

TEST(FloatingPoint, ProductsAreRoundedBeforeTheyAreAdded) {
  if (!numeric::expression::kDoubleOperationsRound) {
    GTEST_SKIP() << "doubles carry excess precision here, and no bound is taken from them";
  }
  volatile double a = 1 + 0x1p-30;
  volatile double b = 1 - 0x1p-30;
  EXPECT_EQ(ProductPlus(a, b, -1), 0.0) << "the numeric code is compiled with contraction (-ffp-contract)";
}

// The start's own check, on the flags the numeric code is built with (which the build forces
// after any of a packager's): error terms that reassociation or contraction would lose.
TEST(FloatingPoint, OperationsRoundAsWritten) { EXPECT_TRUE(numeric::DoublesRoundAsWritten()); }

// A unit left rounding upward, with flush-to-zero and denormals-are-zero where it has them,
// is put right: the stores come out as the exact arithmetic gives them.
TEST(FloatingPoint, TheStartPutsRoundingAndSubnormalsRight) {
  const std::fenv_t saved = [] {
    std::fenv_t env;
    std::fegetenv(&env);
    return env;
  }();
  std::fesetround(FE_UPWARD);
#if defined(__SSE__)
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
  EXPECT_TRUE(numeric::EnsureExactArithmetic());
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  volatile double half = DBL_MIN / 2;
  EXPECT_NE(half, 0.0);
  const numeric::Real third = numeric::Extended(1) / 3;
  const numeric::Real sum = third + third;  // decided in double
  EXPECT_EQ(sum.Word(), numeric::Real(numeric::Extended(third.ToExtended() + third.ToExtended())).Word());
  std::fesetenv(&saved);
}

// The nearest double to 80-bit values around double's subnormal range, its normal range and
// its top, against the conversion of the same value held exactly in long double.
TEST(FloatingPoint, TheNearestDoubleIsCorrectlyRounded) {
  static_assert(LDBL_MANT_DIG >= 64, "the reference needs a long double that holds 64 bits");
  std::mt19937_64 random(20261224);
  const int ranges[][2] = {{-1140, -1015}, {-20, 20}, {1015, 1025}};
  for (const auto& range : ranges) {
    std::uniform_int_distribution<int> power(range[0], range[1]);
    for (int i = 0; i < 200'000; ++i) {
      std::uint64_t sig = random() | (std::uint64_t{1} << 63);
      if (i % 4 == 0) sig = (sig & ~std::uint64_t{0x7FF}) | (std::uint64_t{1} << 10);  // a tie at 53 bits
      const int p = power(random);
      const bool negative = (i & 1) != 0;
      const Bits80 b = numeric::MakeBits80(negative, p + numeric::ExtendedFormat::kBias, sig);
      const long double exact = std::ldexp(static_cast<long double>(sig), p - 63);
      const double expected = static_cast<double>(negative ? -exact : exact);
      ASSERT_EQ(numeric::BitCast<std::uint64_t>(numeric::NearestDouble(b)), numeric::BitCast<std::uint64_t>(expected))
          << std::hex << sig << " * 2^" << std::dec << (p - 63);
    }
  }
}

}  // namespace
