#pragma once

// Each program's tracing with the plain loop (every f evaluated, every pair handed to the
// rule) and with its proven shortcut, compiled in a file of their own (program_tracings.cpp):
// the programs themselves hold only the shortcut they run.

#include <array>

#include "plots/programs.hpp"

namespace testing_support {

using TraceFunction = void (*)(const plots::WindowBounds&);

struct ProgramTracings {
  const plots::PlotProgram* program;
  TraceFunction plain;
  TraceFunction proven;
};

extern const std::array<ProgramTracings, 3> kProgramTracings;

}  // namespace testing_support
