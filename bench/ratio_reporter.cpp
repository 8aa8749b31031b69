#include "bench/ratio_reporter.hpp"

#include <cstdio>

namespace bench {

RatioReporter::RatioReporter(std::vector<std::pair<std::string, std::string>> comparisons)
    : comparisons_(std::move(comparisons)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
      secondsPerIteration_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-44s %-30s %8s\n", "benchmark", "against", "ratio");
  for (const auto& [name, baseline] : comparisons_) {
    const auto measured = secondsPerIteration_.find(name);
    const auto base = secondsPerIteration_.find(baseline);
    if (measured == secondsPerIteration_.end() || base == secondsPerIteration_.end()) continue;
    std::printf("%-44s %-30s %7.2fx\n", name.c_str(), baseline.c_str(), measured->second / base->second);
  }
}

}  // namespace bench
