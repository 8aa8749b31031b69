#include <gtest/gtest.h>

#include "plots/common/frame.hpp"
#include "tests/support/numeric_printers.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using numeric::Real;

plots::WindowBounds given;
void NoTracing(const plots::WindowBounds& window) { given = window; }

TEST(Frame, DrawsTheBorderAndAxesInTheProgramsColourOnWhite) {
  const plots::PlotProgram program{"frame", "", 1, NoTracing, {}};
  const testing_support::PlotRun run = testing_support::RunRecorded(program);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.record.opens, 1);
  EXPECT_GT(run.record.changes, 0) << "drawing must tell the device, or a window would never refresh";
  EXPECT_EQ(run.record.keyTests, 1);
  EXPECT_EQ(run.record.closes, 1);
  EXPECT_EQ(given.xmin.Word(), Real(-5).Word()) << "the tracing is handed the window's bounds";
  EXPECT_EQ(given.xmax.Word(), Real(5).Word());
  EXPECT_EQ(given.ymin.Word(), Real(-5).Word());
  EXPECT_EQ(given.ymax.Word(), Real(5).Word());
  const platform::Screen& screen = run.record.screen;
  const auto onFrame = [](int x, int y) {
    const bool inside = x >= 81 && x <= 559 && y >= 0 && y <= 478;
    return inside && (x == 81 || x == 559 || x == 320 || y == 0 || y == 478 || y == 239);
  };
  for (int y = 0; y < 420; ++y) {  // above the end marker
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(screen.At(x, y), onFrame(x, y) ? 1 : 0) << x << ", " << y;
    }
  }
  EXPECT_EQ(screen.Rgb(5, 5), 0xFFFFFFU);
  EXPECT_EQ(screen.Rgb(81, 5), 0x0000AAU);
  EXPECT_EQ(screen.At(619, 459), 7);  // the end marker
}

}  // namespace
