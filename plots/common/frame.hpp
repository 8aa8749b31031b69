#pragma once

// The run every plotting program shares: open graphics, white background, the world window
// (-5, 5, -5, 5) framed and with both axes in the program's colour, the program's own
// tracing, then the end marker and the wait for a key.

#include <cstdint>
#include <memory>

#include "numeric/real.hpp"
#include "platform/device.hpp"
#include "plots/common/period_timing.hpp"

namespace plots {

using numeric::Real;

struct WindowBounds {
  Real xmin, xmax, ymin, ymax;
};

// xmin, xmax, ymin, ymax := the window's bounds: a program keeps them in its own variables.
inline void KeepBounds(const WindowBounds& window, Real& xmin, Real& xmax, Real& ymin, Real& ymax) {
  xmin = window.xmin;
  xmax = window.xmax;
  ymin = window.ymin;
  ymax = window.ymax;
}

struct PlotProgram {
  const char* name;
  const char* summary;  // one line for --help
  std::uint16_t drawingColour;
  // The tracing, once the frame has set up the world window and drawn it. It first keeps the
  // window's bounds in the program's own variables, which its loops read.
  void (*trace)(const WindowBounds& window);
  // What its plain loops do, all told: the work its tracing counts and a paced drawing's time follows.
  Workload workload;
};

// The whole run; returns the exit code. The programs take no arguments but --help and --version.
int RunPlot(const PlotProgram& program, int argc, char** argv);
// The same run with the screen shown on `device`, as tests and benchmarks look at it.
int RunPlot(const PlotProgram& program, std::unique_ptr<platform::Device> device);

}  // namespace plots
