#pragma once

// Each program's tracing with the plain loop (every f evaluated, every pair handed to the
// rule) and with its proven shortcut, compiled in a file of their own (program_tracings.cpp):
// the programs themselves hold only the shortcut they run.

#include <array>
#include <cstdint>

#include "plots/programs.hpp"

namespace testing_support {

using TraceFunction = void (*)(const plots::WindowBounds&);

struct ProgramTracings {
  const plots::PlotProgram* program;
  TraceFunction plain;
  TraceFunction proven;
  TraceFunction counted;  // the plain loop, adding each evaluation of f it makes to plainEvaluations
};

extern std::uint64_t plainEvaluations;

extern const std::array<ProgramTracings, 3> kProgramTracings;

}  // namespace testing_support
