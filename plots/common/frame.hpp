#pragma once

// The run every plotting program shares: open graphics, white background, the world window
// (-5, 5, -5, 5) framed and with both axes in the program's colour, the program's own
// tracing, then the end marker and the wait for a key.

#include <cstdint>

#include "numeric/real.hpp"

namespace plots {

using numeric::Real;

// The program's own window bounds, which the frame sets and its tracing reads.
struct WindowBounds {
  Real& xmin;
  Real& xmax;
  Real& ymin;
  Real& ymax;
};

struct PlotProgram {
  const char* name;
  const char* summary;  // one line for --help
  std::uint16_t drawingColour;
  WindowBounds bounds;
  void (*trace)();
};

// The whole run; returns the exit code. The programs take no arguments but --help.
int RunPlot(const PlotProgram& program, int argc, char** argv);

}  // namespace plots
