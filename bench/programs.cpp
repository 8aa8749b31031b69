// Each program's whole tracing with the exact arithmetic against its loops in plain double,
// and a whole headless run of each program, from process start to PNG written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/double_loops.hpp"
#include "platform/graph.hpp"
#include "plots/bandplot/bandplot.hpp"
#include "plots/fociplot/fociplot.hpp"
#include "plots/scanplot/scanplot.hpp"
#include "tests/support/recording_device.hpp"
#include "worldwin/worldwin.hpp"

extern char** environ;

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

void DoubleTracing(benchmark::State& state, long (*loops)()) {
  for (auto _ : state) benchmark::DoNotOptimize(loops());
}

void HeadlessRun(benchmark::State& state, std::string path) {
  std::string snapshot = "BGI_SNAPSHOT=" + std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                               "/curveplots-bench-" + std::to_string(getpid()) + ".png";
  std::string adapter = "BGI_ADAPTER=vga";
  char* envp[] = {snapshot.data(), adapter.data(), nullptr};
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  unlink(snapshot.substr(snapshot.find('=') + 1).c_str());
}

}  // namespace

BENCHMARK_CAPTURE(ExactTracing, bandplot, bandplot::kProgram)->Name("tracing/bandplot/exact")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoubleTracing, bandplot, bench::BandInDouble)->Name("tracing/bandplot/double")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExactTracing, scanplot, scanplot::kProgram)->Name("tracing/scanplot/exact")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoubleTracing, scanplot, bench::ScanInDouble)->Name("tracing/scanplot/double")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExactTracing, fociplot, fociplot::kProgram)->Name("tracing/fociplot/exact")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoubleTracing, fociplot, bench::FociInDouble)->Name("tracing/fociplot/double")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeadlessRun, bandplot, BANDPLOT_PATH)->Name("run/bandplot")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HeadlessRun, scanplot, SCANPLOT_PATH)->Name("run/scanplot")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HeadlessRun, fociplot, FOCIPLOT_PATH)->Name("run/fociplot")->Unit(benchmark::kMillisecond)->UseRealTime();
