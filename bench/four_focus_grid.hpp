#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "plots/fociplot/curve.hpp"

namespace bench {

// The four-focus function at every sample fociplot takes: 701 points on each of 700 lines,
// first along the rows, then along the columns; all of them per iteration. `f` is the function
// as the caller has it evaluated.
template <class Number, class F>
void FourFocusSamples(benchmark::State& state, Number min, Number step, Number K, F f) {
  constexpr int kLines = 700;
  std::vector<Number> along;
  Number t = min;
  for (int i = 0; i <= kLines; ++i) {
    along.push_back(t);
    t = t + step;
  }
  const std::vector<Number> across(along.begin(), along.end() - 1);
  for (auto _ : state) {
    for (const Number& fixed : across) {
      for (const Number& sample : along) {
        Number value = f(sample, fixed, K);
        benchmark::DoNotOptimize(value);
      }
    }
    for (const Number& fixed : across) {
      for (const Number& sample : along) {
        Number value = f(fixed, sample, K);
        benchmark::DoNotOptimize(value);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kLines * (kLines + 1));
}

}  // namespace bench
