// The portable arithmetic against the x87 unit, bit for bit, on random and adversarial
// operands: in extended, and after storing as a Real.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "numeric/real.hpp"
#include "tests/support/numeric_printers.hpp"

#if NUMERIC_HAVE_X87

namespace {

using numeric::Bits80;
using numeric::ExtendedFormat;
using numeric::MakeBits80;

constexpr int kPairsPerKind = 200'000;

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Bits() { return rng_(); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return (rng_() & 1U) != 0; }
  std::uint64_t Significand() { return rng_() | ExtendedFormat::kLeadingBit; }
  Bits80 Normal(int power) { return MakeBits80(Coin(), ExtendedFormat::kBias + power, Significand()); }
  // A significand with only its top `bits` bits free, as values read from Reals have.
  std::uint64_t ShortSignificand(int bits) { return (Significand() >> (64 - bits)) << (64 - bits); }

 private:
  std::mt19937_64 rng_;
};

struct Pair {
  Bits80 a;
  Bits80 b;
};

// Each kind of operand pair aims at a different way to get rounding wrong.
const std::pair<const char*, std::function<Pair(OperandSource&)>> kKinds[] = {
    {"random, moderate exponents", [](OperandSource& s) { return Pair{s.Normal(s.Between(-70, 70)), s.Normal(s.Between(-70, 70))}; }},
    {"random, any finite exponent",
     [](OperandSource& s) {
       return Pair{MakeBits80(s.Coin(), s.Between(1, 0x7FFE), s.Significand()),
                   MakeBits80(s.Coin(), s.Between(1, 0x7FFE), s.Significand())};
     }},
    {"ties and near-ties at 64 bits",
     [](OperandSource& s) {
       const int power = s.Between(-20, 20);
       const Bits80 a = MakeBits80(false, ExtendedFormat::kBias + power, s.Significand());
       // b is half an ulp of a, give or take the last bits
       const std::uint64_t nudge = s.Coin() ? 0 : (s.Bits() & 0x7);
       const std::uint64_t sig = s.Coin() ? ExtendedFormat::kLeadingBit + nudge : ExtendedFormat::kLeadingBit - nudge;
       const int shift = (sig & ExtendedFormat::kLeadingBit) != 0 ? 64 : 65;
       return Pair{a, MakeBits80(s.Coin(), ExtendedFormat::kBias + power - shift, sig | ((sig & ExtendedFormat::kLeadingBit) ? 0 : ExtendedFormat::kLeadingBit))};
     }},
    {"ties and near-ties at 40 bits",
     [](OperandSource& s) {
       const std::uint64_t low = std::uint64_t{0x800000} + static_cast<std::uint64_t>(s.Between(-2, 2));
       const Bits80 a = MakeBits80(s.Coin(), ExtendedFormat::kBias + s.Between(-130, 130), (s.Significand() & ~0xFFFFFFULL) | low);
       return Pair{a, MakeBits80(false, ExtendedFormat::kBias + s.Between(-3, 3), s.ShortSignificand(s.Between(1, 40)))};
     }},
    {"short significands, as read from Reals",
     [](OperandSource& s) {
       return Pair{MakeBits80(s.Coin(), ExtendedFormat::kBias + s.Between(-10, 10), s.ShortSignificand(40)),
                   MakeBits80(s.Coin(), ExtendedFormat::kBias + s.Between(-10, 10), s.ShortSignificand(40))};
     }},
    {"cancellation",
     [](OperandSource& s) {
       const Bits80 a = s.Normal(s.Between(-30, 30));
       Bits80 b = a;
       b.sig = (a.sig & ~((std::uint64_t{1} << s.Between(1, 63)) - 1)) | (s.Bits() & 0xFF) | ExtendedFormat::kLeadingBit;
       b.signExp = static_cast<std::uint16_t>(b.signExp + static_cast<unsigned>(s.Between(0, 1)));
       return Pair{a, b};
     }},
    {"large exponent gaps",
     [](OperandSource& s) {
       const int power = s.Between(-100, 100);
       return Pair{s.Normal(power), s.Normal(power - s.Between(60, 200))};
     }},
    {"rounding across a power of two",
     [](OperandSource& s) {
       const Bits80 a = MakeBits80(s.Coin(), ExtendedFormat::kBias + s.Between(-5, 5), ~(s.Bits() & 0x3FF));
       return Pair{a, s.Normal(numeric::ExponentOf(a) - ExtendedFormat::kBias - s.Between(50, 70))};
     }},
    {"exact quotients and products",
     [](OperandSource& s) {
       const std::uint64_t factor = static_cast<std::uint64_t>(s.Between(1, 1000));
       const std::uint64_t other = s.Significand() >> 12;
       return Pair{numeric::soft::FromUint64(false, factor * other), numeric::soft::FromUint64(s.Coin(), other)};
     }},
    {"subnormal and underflowing results",
     [](OperandSource& s) {
       // an extended subnormal (exponent 0, no leading bit), or a normal value just above them
       const auto tiny = [&s] {
         const int exp = s.Between(0, 80);
         return MakeBits80(s.Coin(), exp, exp == 0 ? s.Bits() >> s.Between(1, 63) : s.Significand());
       };
       return Pair{tiny(), s.Coin() ? s.Normal(s.Between(-70, 5)) : tiny()};
     }},
    {"overflowing results",
     [](OperandSource& s) { return Pair{s.Normal(s.Between(16300, 16383)), s.Normal(s.Between(-16383, 16383))}; }},
    {"two NaNs: signalling or quiet, equal or different significands, either sign",
     [](OperandSource& s) {
       constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
       const auto nan = [&s](std::uint64_t payload) {
         const std::uint64_t quiet = s.Coin() ? kQuietBit : 0;
         if (quiet == 0 && payload == 0) payload = 1;  // else it would be an infinity
         return MakeBits80(s.Coin(), numeric::ExtendedFormat::kMaxExponent, ExtendedFormat::kLeadingBit | quiet | payload);
       };
       const std::uint64_t payload = s.Bits() >> s.Between(2, 63);  // the bits below the quiet bit
       std::uint64_t other = payload;                                  // equal, or alike but for the quiet bit
       switch (s.Between(0, 3)) {
         case 0: other = s.Bits() >> s.Between(2, 63); break;
         case 1: other = payload ^ (std::uint64_t{1} << s.Between(0, 61)); break;
         default: break;
       }
       return Pair{nan(payload), nan(other)};
     }},
};

Bits80 Hardware(long double (*op)(long double, long double), Pair p) {
  return numeric::x87::ToBits(op(numeric::x87::FromBits(p.a), numeric::x87::FromBits(p.b)));
}


std::string Show(Bits80 b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.signExp, static_cast<unsigned long long>(b.sig));
  return text;
}

TEST(Differential, SoftwareMatchesTheX87UnitBitForBit) {
  struct Operation {
    const char* name;
    Bits80 (*soft)(Bits80, Bits80);
    long double (*hardware)(long double, long double);
  };
  const Operation operations[] = {
      {"+", numeric::soft::Add, numeric::x87::Add},
      {"-", numeric::soft::Sub, numeric::x87::Sub},
      {"*", numeric::soft::Mul, numeric::x87::Mul},
      {"/", numeric::soft::Div, numeric::x87::Div},
  };
  OperandSource source(20261222);
  for (const auto& [kind, make] : kKinds) {
    int failures = 0;
    for (int i = 0; i < kPairsPerKind && failures < 5; ++i) {
      Pair p = make(source);
      if (source.Coin()) std::swap(p.a, p.b);
      for (const Operation& op : operations) {
        const Bits80 soft = op.soft(p.a, p.b);
        const Bits80 hard = Hardware(op.hardware, p);
        // Each path stores as a Real its own way: from the 80 bits, or through a double.
        const bool same = soft == hard &&
                          numeric::soft::ToRealWord(soft) == numeric::x87::ToRealWord(numeric::x87::FromBits(hard));
        if (!same) {
          ++failures;
          ADD_FAILURE() << kind << ": " << Show(p.a) << ' ' << op.name << ' ' << Show(p.b) << " gives " << Show(soft)
                        << " in software, " << Show(hard) << " on the x87 unit";
        }
      }
      const auto hardOrder = numeric::x87::Compare(numeric::x87::FromBits(p.a), numeric::x87::FromBits(p.b));
      if (numeric::soft::Compare(p.a, p.b) != hardOrder) ADD_FAILURE() << kind << ": compare " << Show(p.a) << ' ' << Show(p.b);
      if (numeric::soft::TruncToInt32(p.a) != numeric::x87::TruncToInt32(numeric::x87::FromBits(p.a)))
        ADD_FAILURE() << kind << ": truncate " << Show(p.a);
    }
  }
}

TEST(Differential, SpecialValuesAgree) {
  using namespace numeric::soft;
  const Bits80 specials[] = {
      Zero(false), Zero(true), Infinity(false), Infinity(true), DefaultNaN(),
      MakeBits80(false, numeric::ExtendedFormat::kMaxExponent, 0xC000000000000123ULL), MakeBits80(true, 0, 1),
      MakeBits80(false, ExtendedFormat::kBias, ExtendedFormat::kLeadingBit), MakeBits80(true, 0x7FFE, ~0ULL),
      MakeBits80(false, ExtendedFormat::kBias, 0x4000000000000000ULL),  // an unnormal
  };
  for (const Bits80 a : specials) {
    for (const Bits80 b : specials) {
      EXPECT_EQ(Show(Add(a, b)), Show(Hardware(numeric::x87::Add, {a, b}))) << Show(a) << " + " << Show(b);
      EXPECT_EQ(Show(Sub(a, b)), Show(Hardware(numeric::x87::Sub, {a, b}))) << Show(a) << " - " << Show(b);
      EXPECT_EQ(Show(Mul(a, b)), Show(Hardware(numeric::x87::Mul, {a, b}))) << Show(a) << " * " << Show(b);
      EXPECT_EQ(Show(Div(a, b)), Show(Hardware(numeric::x87::Div, {a, b}))) << Show(a) << " / " << Show(b);
    }
  }
}

TEST(Differential, TheX87UnitRunsAtSixtyFourBitPrecision) {
  using namespace numeric::x87;
  EXPECT_EQ(ControlWord() & kPrecisionAndRounding, kExtendedNearest) << "set during start-up";
  // A unit left at double precision and rounding down is put right.
  const std::uint16_t word = ControlWord();
  SetControlWord(static_cast<std::uint16_t>((word & ~kPrecisionAndRounding) | 0x0600));
  EXPECT_FALSE(EnsureExactMode());
  EXPECT_EQ(ControlWord(), word);
  EXPECT_TRUE(EnsureExactMode());
}

}  // namespace

#else

TEST(Differential, SoftwareMatchesTheX87UnitBitForBit) { GTEST_SKIP() << "no x87 unit on this machine"; }

#endif
