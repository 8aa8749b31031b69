// The portable 80-bit arithmetic, one operation at a time: nanoseconds per add, sub, mul and
// div over 10 M random operands, each paired with the next. The operands mix as a floating-
// point test suite's generator mixes them: mostly normal values near 1 and across the whole
// exponent range, with subnormals, zeros, infinities and NaNs among them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/soft_engine.hpp"

namespace {

using numeric::Bits80;
using numeric::ExtendedFormat;
using numeric::MakeBits80;

constexpr std::size_t kOperands = 10'000'000;

Bits80 RandomOperand(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  const bool sign = (bits & 1U) != 0;
  const std::uint64_t sig = random();
  switch ((bits >> 1) % 20) {
    case 0: return MakeBits80(sign, 0, sig >> (bits >> 8) % 64);                           // subnormal
    case 1: return MakeBits80(sign, 0, 0);                                                  // zero
    case 2: return MakeBits80(sign, ExtendedFormat::kMaxExponent, ExtendedFormat::kLeadingBit);  // infinity
    case 3: return MakeBits80(sign, ExtendedFormat::kMaxExponent, sig | ExtendedFormat::kLeadingBit);  // NaN
    case 4:
    case 5:
    case 6:
    case 7: {  // any normal exponent
      const auto exponent = static_cast<int>(1 + (bits >> 8) % (ExtendedFormat::kMaxExponent - 1));
      return MakeBits80(sign, exponent, sig | ExtendedFormat::kLeadingBit);
    }
    default: {  // near 1, within 2^+-64
      const int exponent = ExtendedFormat::kBias - 64 + static_cast<int>((bits >> 8) % 129);
      return MakeBits80(sign, exponent, sig | ExtendedFormat::kLeadingBit);
    }
  }
}

const std::vector<Bits80>& Operands() {
  static const std::vector<Bits80> operands = [] {
    std::mt19937_64 random(20260104);
    std::vector<Bits80> values(kOperands + 1);
    for (Bits80& value : values) value = RandomOperand(random);
    return values;
  }();
  return operands;
}

template <Bits80 (*Operation)(Bits80, Bits80)>
void EachPair(benchmark::State& state) {
  const std::vector<Bits80>& operands = Operands();
  for (auto _ : state) {
    std::uint64_t folded = 0;
    for (std::size_t i = 0; i < kOperands; ++i) {
      const Bits80 result = Operation(operands[i], operands[i + 1]);
      folded += result.sig ^ result.signExp;
    }
    benchmark::DoNotOptimize(folded);
  }
  // Shown as seconds per operation, with its SI prefix (ns).
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(kOperands),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(EachPair<numeric::soft::Add>)->Name("soft/add")->Unit(benchmark::kMillisecond);
BENCHMARK(EachPair<numeric::soft::Sub>)->Name("soft/sub")->Unit(benchmark::kMillisecond);
BENCHMARK(EachPair<numeric::soft::Mul>)->Name("soft/mul")->Unit(benchmark::kMillisecond);
BENCHMARK(EachPair<numeric::soft::Div>)->Name("soft/div")->Unit(benchmark::kMillisecond);
