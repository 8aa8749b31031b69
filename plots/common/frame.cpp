#include "plots/common/frame.hpp"

#include <cstdio>
#include <exception>
#include <string_view>

#include "platform/graph.hpp"
#include "worldwin/worldwin.hpp"

namespace plots {

namespace {

constexpr std::uint16_t kWhite = 15;

int Usage(const PlotProgram& program, int argc, char** argv) {
  const std::string_view argument = argv[1];
  if (argc == 2 && (argument == "--help" || argument == "-h")) {
    std::printf(
        "usage: %s\n%s, then waits for a key.\n\n"
        "Settings, from the environment:\n"
        "  BGI_ADAPTER=vga|ega|ibm8514  the screen to draw on (default vga)\n"
        "  BGI_SNAPSHOT=FILE.png        draw headless and write the screen to FILE.png at the end\n"
        "  BGI_ANNOUNCE=1               say on stderr when the window first shows the screen\n"
        "  WORLDWIN_TRACE=FILE          write every world drawing call to FILE, exactly\n",
        program.name, program.summary);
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

}  // namespace

int RunPlot(const PlotProgram& program, int argc, char** argv) {
  numeric::EnsureExactArithmetic();
  if (argc > 1) return Usage(program, argc, argv);
  try {
    worldwin::OpenGraphics(0, 0, "");
    platform::ClearDevice();
    platform::SetBkColor(kWhite);
    platform::SetColor(program.drawingColour);
    const WindowBounds& w = program.bounds;
    w.xmin = -5;
    w.xmax = 5;
    w.ymin = -5;
    w.ymax = 5;
    worldwin::SetWorldWindow(w.xmin, w.xmax, w.ymin, w.ymax);
    DrawFrame(w);
    program.trace();
    worldwin::EndGraphics();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.what());
    return 1;
  }
}

}  // namespace plots
