#include "plots/common/frame.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/graph.hpp"
#include "platform/standard_streams.hpp"
#include "worldwin/graphics_settings.hpp"
#include "worldwin/worldwin.hpp"

namespace plots {

namespace {

constexpr std::uint16_t kWhite = 15;

int Usage(const PlotProgram& program, int argc, char** argv, platform::ClosedStreams closed) {
  const std::string_view argument = argv[1];
  if (argc == 2 && (argument == "--help" || argument == "-h")) {
    std::printf("usage: %s\n%s, then waits for a key.\n\nSettings, from the environment:\n%s", program.name,
                program.summary, platform::HelpLines(worldwin::kSettings).c_str());
    // What was asked for and lost (a full disk, a closed pipe or descriptor) is a failure.
    const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (lost || closed.output) {
      std::fprintf(stderr, "%s: cannot write the help: %s\n", program.name, std::strerror(lost ? errno : EBADF));
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "%s: takes no arguments (see %s --help)\n", program.name, program.name);
  return 2;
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
    std::fprintf(stderr, "%s: %s\n", program.name, error.what());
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
