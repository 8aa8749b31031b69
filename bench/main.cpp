#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.hpp"
#include "numeric/real.hpp"

int main(int argc, char** argv) {
  if (!numeric::EnsureExactArithmetic() || !numeric::DoublesRoundAsWritten()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter({
      {"four_focus/x87", "four_focus/double"},
      {"four_focus/software", "four_focus/double"},
      {"tracing/bandplot/exact", "tracing/bandplot/double"},
      {"tracing/scanplot/exact", "tracing/scanplot/double"},
      {"tracing/fociplot/exact", "tracing/fociplot/double"},
      {"run/bandplot/real_time", "tracing/bandplot/exact"},
      {"run/scanplot/real_time", "tracing/scanplot/exact"},
      {"run/fociplot/real_time", "tracing/fociplot/exact"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
