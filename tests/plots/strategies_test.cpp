// Every program on every adapter, traced once by its plain loop (every f evaluated, every
// pair handed to the rule) and once with the proven shortcut: the two must draw the same
// points, word for word, and the same screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/adapter.hpp"
#include "tests/plots/program_tracings.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using testing_support::kProgramTracings;
using testing_support::ProgramTracings;

testing_support::PlotRun RunWith(const plots::PlotProgram& program, void (*trace)(const plots::WindowBounds&),
                                 const char* adapter) {
  plots::PlotProgram traced = program;
  traced.trace = trace;
  return testing_support::RunRecorded(traced, adapter);
}

TEST(Strategies, ThePlainLoopAndTheProvenShortcutDrawTheSame) {
  for (const ProgramTracings& s : kProgramTracings) {
    for (const platform::Adapter& adapter : platform::kAdapters) {
      const std::string name(adapter.name);
      SCOPED_TRACE(std::string(s.program->name) + " on " + name);
      const testing_support::PlotRun plain = RunWith(*s.program, s.plain, name.c_str());
      const testing_support::PlotRun proven = RunWith(*s.program, s.proven, name.c_str());
      ASSERT_EQ(plain.exitCode, 0);
      ASSERT_EQ(proven.exitCode, 0);
      ASSERT_EQ(plain.calls.size(), proven.calls.size());
      ASSERT_GT(plain.calls.size(), 12U) << "the frame alone: nothing was traced";
      for (std::size_t i = 0; i < plain.calls.size(); ++i) {
        const worldwin::RecordedCall& a = plain.calls[i];
        const worldwin::RecordedCall& b = proven.calls[i];
        ASSERT_TRUE(a.routine == b.routine && a.x.Word() == b.x.Word() && a.y.Word() == b.y.Word() &&
                    a.colour == b.colour && a.column == b.column && a.row == b.row)
            << "call " << i;
      }
      EXPECT_TRUE(plain.Picture().pixels == proven.Picture().pixels);
    }
  }
}

}  // namespace
