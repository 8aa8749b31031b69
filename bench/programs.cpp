// Each program's whole tracing with the exact arithmetic against its loops in plain double,
// and a whole headless run of each program, from process start to PNG written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/double_loops.hpp"
#include "bench/tallied.hpp"
#include "bench/tallied_tracings.hpp"
#include "platform/graph.hpp"
#include "plots/programs.hpp"
#include "tests/support/recording_device.hpp"
#include "worldwin/worldwin.hpp"

namespace {

void OpenRecordedGraphics() {
  static const bool open = [] {
    setenv("BGI_ADAPTER", "vga", 1);
    using testing_support::RecordingDevice;
    worldwin::OpenGraphics(0, 0, std::make_unique<RecordingDevice>(std::make_shared<RecordingDevice::Record>()));
    platform::ClearDevice();
    worldwin::SetWorldWindow(-5, 5, -5, 5);
    return true;
  }();
  benchmark::DoNotOptimize(open);
}

void ExactTracing(benchmark::State& state, const plots::PlotProgram& program) {
  OpenRecordedGraphics();
  const plots::WindowBounds window{-5, 5, -5, 5};
  for (auto _ : state) program.trace(window);
}

// How often the program's shortcut answered, from one tracing: the share of the pairs (or
// grid points) whose Reals it spared, and how many it left to them.
void ShortcutRates(benchmark::State& state, void (*trace)(const plots::WindowBounds&)) {
  OpenRecordedGraphics();
  const plots::WindowBounds window{-5, 5, -5, 5};
  for (auto _ : state) {
    bench::tally = {};
    trace(window);
  }
  const auto asked = static_cast<double>(bench::tally.pairs + bench::tally.points);
  const auto skipped = static_cast<double>(bench::tally.pairsSkipped + bench::tally.pointsSkipped);
  state.counters["asked"] = asked;
  state.counters["evaluated"] = asked - skipped;
  state.counters["skipped_pct"] = 100 * skipped / asked;
}

void DoubleTracing(benchmark::State& state, long (*loops)()) {
  for (auto _ : state) benchmark::DoNotOptimize(loops());
}

// One run of the program with its input and output on /dev/null; false when it failed.
bool RunToEnd(std::string path, std::vector<std::string> environment, std::vector<std::string> arguments = {}) {
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ran;
}

double SecondsToEnd(const std::string& path, const std::vector<std::string>& environment,
                    const std::vector<std::string>& arguments = {}) {
  const auto start = std::chrono::steady_clock::now();
  if (!RunToEnd(path, environment, arguments)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string SnapshotPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/curveplots-bench-" + std::to_string(getpid()) + ".png";
}

std::vector<std::string> HeadlessEnvironment(const std::string& snapshot) {
  return {"BGI_SNAPSHOT=" + snapshot, "BGI_ADAPTER=vga"};
}

void HeadlessRun(benchmark::State& state, const std::string& path) {
  const std::string snapshot = SnapshotPath();
  for (auto _ : state) {
    if (!RunToEnd(path, HeadlessEnvironment(snapshot))) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  unlink(snapshot.c_str());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A whole headless fociplot run against its loops in double as a process of their own that
// writes the same picture the same way (fociplot_in_double.cpp), the two started in turn, each
// iteration one of each; the medians and their ratio.
void HeadlessAgainstDouble(benchmark::State& state) {
  const std::string snapshot = SnapshotPath();
  std::vector<double> exact;
  std::vector<double> plain;
  // FOCIPLOT_UNDER_TEST names another build's fociplot to measure against the same floor.
  const char* underTest = std::getenv("FOCIPLOT_UNDER_TEST");
  const std::string program = underTest != nullptr ? underTest : FOCIPLOT_PATH;
  for (auto _ : state) {
    exact.push_back(SecondsToEnd(program, HeadlessEnvironment(snapshot)));
    plain.push_back(SecondsToEnd(FOCIPLOT_IN_DOUBLE_PATH, {}, {snapshot}));
    if (exact.back() < 0 || plain.back() < 0) {
      state.SkipWithError("a program failed");
      break;
    }
  }
  unlink(snapshot.c_str());
  if (exact.empty() || exact.back() < 0 || plain.back() < 0) return;
  state.counters["exact_ms"] = Median(exact) * 1e3;
  state.counters["double_ms"] = Median(plain) * 1e3;
  state.counters["ratio"] = Median(exact) / Median(plain);
}

// What the program's drawing is estimated to have taken on the PCs of BGI_PACE=xt, at and 386,
// in seconds (plots/common/period_timing.cpp, docs/pace.md).
void PeriodPcTimes(benchmark::State& state, const plots::PlotProgram& program) {
  std::array<std::chrono::milliseconds, platform::kPeriodPcs> times{};
  for (auto _ : state) benchmark::DoNotOptimize(times = plots::TimesOnPeriodPcs(program.workload));
  const char* names[] = {"xt_s", "at_s", "386_s"};
  for (std::size_t pc = 0; pc < times.size(); ++pc) state.counters[names[pc]] = static_cast<double>(times[pc].count()) / 1000;
  state.counters["evaluations"] = static_cast<double>(program.workload.Evaluations());
}

}  // namespace

BENCHMARK_CAPTURE(ExactTracing, bandplot, bandplot::kProgram)->Name("tracing/bandplot/exact")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoubleTracing, bandplot, bench::BandInDouble)->Name("tracing/bandplot/double")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExactTracing, scanplot, scanplot::kProgram)->Name("tracing/scanplot/exact")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoubleTracing, scanplot, bench::ScanInDouble)->Name("tracing/scanplot/double")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExactTracing, fociplot, fociplot::kProgram)->Name("tracing/fociplot/exact")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoubleTracing, fociplot, bench::FociInDouble)->Name("tracing/fociplot/double")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShortcutRates, bandplot, bench::TalliedBandplot)->Name("shortcut/bandplot")->Iterations(1);
BENCHMARK_CAPTURE(ShortcutRates, scanplot, bench::TalliedScanplot)->Name("shortcut/scanplot")->Iterations(1);
BENCHMARK_CAPTURE(ShortcutRates, fociplot, bench::TalliedFociplot)->Name("shortcut/fociplot")->Iterations(1);
BENCHMARK_CAPTURE(PeriodPcTimes, bandplot, bandplot::kProgram)->Name("period_pcs/bandplot")->Iterations(1);
BENCHMARK_CAPTURE(PeriodPcTimes, scanplot, scanplot::kProgram)->Name("period_pcs/scanplot")->Iterations(1);
BENCHMARK_CAPTURE(PeriodPcTimes, fociplot, fociplot::kProgram)->Name("period_pcs/fociplot")->Iterations(1);
BENCHMARK_CAPTURE(HeadlessRun, bandplot, BANDPLOT_PATH)->Name("run/bandplot")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HeadlessRun, scanplot, SCANPLOT_PATH)->Name("run/scanplot")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HeadlessRun, fociplot, FOCIPLOT_PATH)->Name("run/fociplot")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HeadlessAgainstDouble)->Name("process/fociplot_vs_double")->Iterations(31)->Unit(benchmark::kMillisecond)->UseRealTime();
