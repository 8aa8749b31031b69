// Stores placed on and next to the rounding boundaries of the 6-byte format, at the bottom of
// a binade, at the ends of the Real range and under cancellation: every answer must be the
// exact one, and the decision alone must keep its margin inside the nearest boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

#include "numeric/real.hpp"
#include "tests/support/numeric_printers.hpp"

namespace {

using numeric::Extended;
using numeric::MakeBits80;
using numeric::Real;

Extended PowerOfTwo(int power) {
  return Extended::FromBits(MakeBits80(false, numeric::ExtendedFormat::kBias + power, numeric::ExtendedFormat::kLeadingBit));
}
Real RealPowerOfTwo(int power) { return Real(PowerOfTwo(power)); }
// Expected values go through the engine's own store (a named Extended is exact).
Real Exactly(const Extended& e) { return Real(e); }

struct StoreCase {
  const char* name;
  std::function<Real()> store;
  Real expected;
};

TEST(FilteredStore, StoresWhatTheExactEvaluationStores) {
  const Real one = 1;
  const Real two = 2;
  const Real halfUnit = RealPowerOfTwo(-40);  // half a unit of the last place of 1
  const Real far = RealPowerOfTwo(-60);       // far below a Real's precision, within the extended's
  const Real a = Exactly(Extended(1) + PowerOfTwo(-20));
  const Real b = Exactly(Extended(1) + PowerOfTwo(-27));
  const Real below = Exactly(Extended(1) - PowerOfTwo(-21));
  const Real above = Exactly(Extended(1) + PowerOfTwo(-21));
  const Real tie = Exactly(Extended(1) + PowerOfTwo(-19) + PowerOfTwo(-39));  // a * a, rounded away
  const Real tieDown = Exactly(Extended(1) + PowerOfTwo(-19));
  const StoreCase cases[] = {
      {"a running sum on a tie rounds away, decided exactly", [&] { return Real(one + halfUnit); },
       Exactly(Extended(1) + PowerOfTwo(-39))},
      {"so does a negative one", [&] { return Real(-one - halfUnit); }, Exactly(-(Extended(1) + PowerOfTwo(-39)))},
      {"a product on a tie", [&] { return Real(a * a); }, tie},
      {"just below a tie, which double rounds onto it", [&] { return Real(a * a - far); }, tieDown},
      {"just above a tie", [&] { return Real(a * a + far); }, tie},
      {"clear of every boundary", [&] { return Real(a * a + RealPowerOfTwo(-45)); }, tie},
      {"the tie below a power of two, half as far", [&] { return Real(two - halfUnit); }, two},
      {"just below that tie", [&] { return Real((two - halfUnit) - far); }, Exactly(Extended(2) - PowerOfTwo(-39))},
      {"just above that tie", [&] { return Real((two - halfUnit) + far); }, two},
      {"between that tie and the power of two", [&] { return Real(below * above * 2); }, two},
      {"below the smallest Real", [&] { return Real(RealPowerOfTwo(-100) * RealPowerOfTwo(-100)); }, Real()},
      {"the smallest Real", [&] { return Real(RealPowerOfTwo(-64) * RealPowerOfTwo(-64)); }, RealPowerOfTwo(-128)},
      {"the largest binade", [&] { return Real(RealPowerOfTwo(63) * RealPowerOfTwo(63)); }, RealPowerOfTwo(126)},
      {"cancellation keeps the bits double loses", [&] { return Real(b * b - 1); },
       Exactly(PowerOfTwo(-26) + PowerOfTwo(-54))},
      {"cancellation to zero", [&] { return Real(b * b - b * b); }, Real()},
      {"a quotient", [&] { return Real(one / 3); }, Exactly(Extended(1) / 3)},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.store().Word(), c.expected.Word());
  }
}

// Sums whose double sum lands on a tie that the exact one lies beside: only the TwoSum's
// error term tells which way the store goes (a build that reassociates folds it to 0 and
// stores 1), as words, the form a trace holds.
TEST(FilteredStore, SumsRoundedOntoATieGoTheWayTheirErrorTermSays) {
  struct SumCase {
    const char* name;
    Real start;
    Real addend;
    std::uint64_t word;
  };
  const Real one = 1;
  const SumCase cases[] = {
      {"1 + (-2^-41 - 2^-60), just below the tie", one, Exactly(-(PowerOfTwo(-41) + PowerOfTwo(-60))), 0x7FFFFFFFFF80},
      {"1 + (-2^-41 + 2^-60), just above it", one, Exactly(PowerOfTwo(-60) - PowerOfTwo(-41)), 0x000000000081},
      {"1 - 2^-41, on it: away from zero", one, Exactly(-PowerOfTwo(-41)), 0x000000000081},
      {"-1 + (2^-41 + 2^-60), just inside it", Real(-1), Exactly(PowerOfTwo(-41) + PowerOfTwo(-60)), 0xFFFFFFFFFF80},
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Real(c.start + c.addend).Word(), c.word);
  }
}

// The decision alone, at a margin placed against the boundaries of 1's neighbourhood: half a
// unit of 1's place is 2^-40 above 1 and 2^-41 below it, where the binade below begins.
struct DecisionCase {
  const char* name;
  double value;
  double margin;
  bool proven;
  double stored;  // when proven
};

TEST(ProvenStore, KeepsTheMarginInsideTheNearestBoundary) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const DecisionCase cases[] = {
      {"at a power of two, within the nearer boundary below", 1.0, 0x1.9p-42, true, 1.0},
      {"at a power of two, reaching past the boundary below", 1.0, 0x1.8p-41, false, 0},
      {"just above a power of two, past the boundary below", 1.0 + 0x1p-52, 0x1.8p-41, false, 0},
      {"mid-binade, the same margin fits", 1.5, 0x1.8p-41, true, 1.5},
      {"negative, the same", -1.5 - 0x1p-50, 0x1.8p-41, true, -1.5},
      {"mid-binade, a margin reaching a boundary", 1.5, 0x1p-40, false, 0},
      {"just below a power of two, rounding up to it", 1.0 - 0x1p-53, 0x1p-42, true, 1.0},
      {"negative, rounding down to one", -1.0 + 0x1p-53, 0x1p-42, true, -1.0},
      {"just below a power of two, reaching the tie below it", 1.0 - 0x1p-53, 0x1p-41, false, 0},
      {"on a tie, with no margin at all", 1.0 + 0x1p-40, 0.0, false, 0},
      {"below the smallest decided magnitude", 0x1p-128, 0.0, false, 0},
      {"zero", 0.0, 0.0, false, 0},
      {"in the largest binade", 0x1p126, 0.0, false, 0},
      {"an infinity", infinity, 0.0, false, 0},
      {"a NaN", nan, 0.0, false, 0},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    double stored = 0;
    EXPECT_EQ(numeric::expression::Proven(c.value, c.margin, stored), c.proven);
    if (c.proven) {
      EXPECT_EQ(stored, c.stored);
    }
  }
}

TEST(FilteredStore, BeyondTheLargestRealIsAnError) {
  EXPECT_THROW(Real(RealPowerOfTwo(64) * RealPowerOfTwo(63)), std::overflow_error);
  const Real largest = Real::FromWord(0x7FFFFFFFFFFFULL);
  EXPECT_THROW(Real(largest + largest), std::overflow_error);
  EXPECT_EQ(Real(largest * 1).Word(), largest.Word());
}

}  // namespace
