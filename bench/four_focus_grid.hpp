#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "plots/fociplot/curve.hpp"

namespace bench {

// The four-focus function over a 100 x 100 grid of the window, one grid per iteration.
template <class Number>
void FourFocusGrid(benchmark::State& state, Number xmin, Number step, Number K) {
  std::vector<Number> samples;
  Number t = xmin;
  for (int i = 0; i < 100; ++i) {
    samples.push_back(t);
    t = t + step;
  }
  for (auto _ : state) {
    for (const Number& y : samples) {
      for (const Number& x : samples) {
        Number f = fociplot::FourFocus(x, y, K);
        benchmark::DoNotOptimize(f);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}

}  // namespace bench
