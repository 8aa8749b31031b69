#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Prints the usual table, then each benchmark's time as a multiple of a baseline's, so that
// a whole comparison comes from one run on one machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair is (benchmark, baseline).
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> comparisons);
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<std::pair<std::string, std::string>> comparisons_;
  std::map<std::string, double> secondsPerIteration_;
};

}  // namespace bench
