#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "plots/fociplot/curve.hpp"

namespace bench {

// The four-focus function at every sample fociplot takes: 701 points on each of 700 lines,
// first along the rows, then along the columns; all of them per iteration.
template <class Number>
void FourFocusSamples(benchmark::State& state, Number min, Number step, Number K) {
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
        Number f = fociplot::FourFocus(sample, fixed, K);
        benchmark::DoNotOptimize(f);
      }
    }
    for (const Number& fixed : across) {
      for (const Number& sample : along) {
        Number f = fociplot::FourFocus(fixed, sample, K);
        benchmark::DoNotOptimize(f);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kLines * (kLines + 1));
}

}  // namespace bench
