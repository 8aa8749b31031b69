#include "plots/common/frame.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display.hpp"
#include "platform/graph.hpp"
#include "platform/standard_streams.hpp"
#include "worldwin/graphics_settings.hpp"
#include "worldwin/worldwin.hpp"

namespace plots {

namespace {

constexpr std::uint16_t kWhite = 15;

// What was asked for and lost (a full disk, a closed pipe or descriptor) is a failure.
int Print(const PlotProgram& program, const std::string& text, const char* what, platform::ClosedStreams closed) {
  std::fputs(text.c_str(), stdout);
  const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (lost || closed.output) {
    std::fprintf(stderr, "%s: cannot write the %s: %s\n", program.name, what, std::strerror(lost ? errno : EBADF));
    return 1;
  }
  return 0;
}

std::string Help(const PlotProgram& program) {
  std::string help = std::string("usage: ") + program.name + " [--help | --version]\n" + program.summary +
                     ", then waits for a key.\n\nSettings, from the environment:\n" + platform::HelpLines(worldwin::kSettings);
  const std::span<const platform::DisplayKey> keys = platform::DisplayKeys();
  if (!keys.empty()) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const platform::DisplayKey& key : keys) rows.emplace_back(key.keys, key.action);
    help += "\nKeys in the window:\n" + platform::AlignedLines(rows);
  }
  return help;
}

int Usage(const PlotProgram& program, int argc, char** argv, platform::ClosedStreams closed) {
  const std::string_view argument = argv[1];
  // "/?" as Windows' own programs take it.
  if (argc == 2 && (argument == "--help" || argument == "-h" || argument == "/?")) {
    return Print(program, Help(program), "help", closed);
  }
  if (argc == 2 && argument == "--version") {
    return Print(program, std::string(program.name) + " " + CURVEPLOTS_VERSION + "\n", "version", closed);
  }
  std::fprintf(stderr, "%s: takes no arguments (see %s --help)\n", program.name, program.name);
  return 2;
}

// Memory kept back from the start and given up when the system has no more, so that the
// failure can still be thrown, unwound (temporary files removed, the terminal put back) and told.
constexpr std::size_t kMemoryReserve = 64 * 1024;
void* memoryReserve = nullptr;
const char* runningProgram = "";

void GiveUpMemoryReserve() {
  std::free(memoryReserve);
  memoryReserve = nullptr;
  std::set_new_handler(nullptr);  // the next failure throws std::bad_alloc
}

// Without even the reserve nothing can be thrown; nothing has been made yet to undo.
void EndForWantOfMemory() {
  std::fprintf(stderr, "%s: out of memory\n", runningProgram);
  std::_Exit(1);
}

// One line for each failure (a message's own text never holds a line break: it is escaped).
void Tell(const PlotProgram& program, std::string_view failures) {
  for (std::size_t start = 0; start <= failures.size();) {
    const std::size_t end = std::min(failures.find('\n', start), failures.size());
    std::fprintf(stderr, "%s: %.*s\n", program.name, static_cast<int>(end - start), failures.data() + start);
    start = end + 1;
  }
}

void DrawFrame(const WindowBounds& w) {
  worldwin::WorldHLine(0, w.xmin, w.xmax);
  worldwin::WorldHLine(w.ymax, w.xmin, w.xmax);
  worldwin::WorldHLine(w.ymin, w.xmin, w.xmax);
  worldwin::WorldVLine(0, w.ymin, w.ymax);
  worldwin::WorldVLine(w.xmin, w.ymin, w.ymax);
  worldwin::WorldVLine(w.xmax, w.ymin, w.ymax);
}

template <class Open>
int Run(const PlotProgram& program, const Open& openGraphics) {
  runningProgram = program.name;
  if (memoryReserve == nullptr) memoryReserve = std::malloc(kMemoryReserve);  // once, however many runs
  std::set_new_handler(memoryReserve != nullptr ? GiveUpMemoryReserve : EndForWantOfMemory);
  if (!numeric::EnsureExactArithmetic()) {
    std::fprintf(stderr, "%s: the floating-point unit cannot be set to round to nearest with subnormals\n", program.name);
    return 1;
  }
  if (!numeric::DoublesRoundAsWritten()) {
    std::fprintf(stderr, "%s: the floating-point operations do not round as written: built with value-changing flags (such as -ffast-math or -funsafe-math-optimizations)\n", program.name);
    return 1;
  }
  try {
    openGraphics();
    const Workload& work = program.workload;
    platform::PlanWork(work.Evaluations(), work.lines, work.passes, TimesOnPeriodPcs(work));
    platform::ClearDevice();
    platform::SetBkColor(kWhite);
    platform::SetColor(program.drawingColour);
    const WindowBounds window{-5, 5, -5, 5};
    worldwin::SetWorldWindow(window.xmin, window.xmax, window.ymin, window.ymax);
    DrawFrame(window);
    program.trace(window);
    worldwin::EndGraphics();
    return 0;
  } catch (const std::exception& error) {
    platform::AbandonGraph();  // the terminal is put back here, not by whatever runs at exit
    Tell(program, dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "out of memory" : error.what());
    return 1;
  }
}

}  // namespace

int RunPlot(const PlotProgram& program, int argc, char** argv) {
  const platform::ClosedStreams closed = platform::OpenStandardStreams();
  if (argc > 1) return Usage(program, argc, argv, closed);
  return Run(program, [] { worldwin::OpenGraphics(0, 0, ""); });
}

int RunPlot(const PlotProgram& program, std::unique_ptr<platform::Device> device) {
  return Run(program, [&device] { worldwin::OpenGraphics(0, 0, std::move(device)); });
}

}  // namespace plots
