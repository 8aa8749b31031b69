#include <gtest/gtest.h>

#include <string>

#include "platform/console.hpp"
#include "tests/support/numeric_printers.hpp"
#include "tests/support/recorded_graphics.hpp"
#include "worldwin/worldwin.hpp"

namespace {

using numeric::Extended;
using numeric::Real;
using testing_support::RecordedGraphics;
using testing_support::CallRecorder;
using worldwin::WorldWindow;

struct Pixel {
  int column;
  int row;
  friend bool operator==(const Pixel&, const Pixel&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << '(' << p.column << ", " << p.row << ')'; }
};

Pixel PixelOf(Real x, Real y) {
  CallRecorder recorder;
  worldwin::WorldPutPixel(x, y, 5);
  return {recorder.calls.at(0).column, recorder.calls.at(0).row};
}

Real Decimal(int numerator, int denominator) { return Extended(numerator) / denominator; }

TEST(OpenGraphics, RecordsTheAdaptersMetrics) {
  {
    RecordedGraphics graphics("vga");
    EXPECT_EQ(worldwin::Metrics().MaxX, 639);
    EXPECT_EQ(worldwin::Metrics().MaxY, 479);
    EXPECT_TRUE(worldwin::Metrics().AspectRatio == 1);
  }
  RecordedGraphics graphics("EGA");  // names are case-insensitive
  EXPECT_EQ(worldwin::Metrics().MaxY, 349);
  EXPECT_EQ(worldwin::Metrics().AspectRatio.Word(), 0x466666666680ULL);  // Real(7750 / 10000)
}

struct FitCase {
  const char* name;
  const char* adapter;
  int xmin, xmax, ymin, ymax;
  Real XScale, YScale;
  int ViewLeft, ViewBottom;
  Pixel lowerLeft, upperRight, origin;
};

TEST(SetWorldWindow, FitsTheLargestViewportOfTheWindowsProportions) {
  const FitCase cases[] = {
      {"vga square: full height", "vga", -5, 5, -5, 5, Decimal(478, 10), Decimal(478, 10), 81, 478, {81, 478}, {559, 0}, {320, 239}},
      {"wide window: full width", "vga", -10, 10, -2, 2, Decimal(319, 10), Decimal(319, 10), 1, 304, {1, 304}, {639, 176}, {320, 240}},
      {"equal proportions: full height", "vga", 0, 638, 0, 478, 1, 1, 1, 478, {1, 478}, {639, 0}, {320, 239}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedGraphics graphics(c.adapter);
    worldwin::SetWorldWindow(c.xmin, c.xmax, c.ymin, c.ymax);
    EXPECT_EQ(WorldWindow().XScale.Word(), c.XScale.Word());
    EXPECT_EQ(WorldWindow().YScale.Word(), c.YScale.Word());
    EXPECT_EQ(WorldWindow().ViewLeft, c.ViewLeft);
    EXPECT_EQ(WorldWindow().ViewBottom, c.ViewBottom);
    EXPECT_EQ(PixelOf(c.xmin, c.ymin), c.lowerLeft);
    EXPECT_EQ(PixelOf(c.xmax, c.ymax), c.upperRight);
    if (c.xmin < 0) {
      EXPECT_EQ(PixelOf(0, 0), c.origin);
    }
  }
}

TEST(SetWorldWindow, HonoursNonSquarePixels) {
  RecordedGraphics graphics("ega");
  worldwin::SetWorldWindow(-5, 5, -5, 5);
  EXPECT_EQ(WorldWindow().YScale.Word(), Decimal(348, 10).Word());
  EXPECT_EQ(WorldWindow().XScale.Word(), 0x339CE739CF86ULL);  // Real(348 / (10 * AspectRatio)), 0.775
  EXPECT_NEAR(WorldWindow().XScale.ToExtended().ToDouble(), 44.9032, 1e-4);
  EXPECT_EQ(WorldWindow().ViewLeft, 95);
  EXPECT_EQ(WorldWindow().ViewBottom, 348);
  EXPECT_EQ(PixelOf(-5, -5), (Pixel{95, 348}));
  EXPECT_EQ(PixelOf(5, 5), (Pixel{544, 0}));
  EXPECT_EQ(PixelOf(0, 0), (Pixel{320, 174}));
}

TEST(WorldDrawing, ClampsPointsAndLineEndsOntoTheBorder) {
  RecordedGraphics graphics("vga");
  worldwin::SetWorldWindow(-5, 5, -5, 5);
  EXPECT_EQ(PixelOf(100, -100), (Pixel{559, 478}));
  EXPECT_EQ(PixelOf(7, 0), (Pixel{559, 239}));
  EXPECT_EQ(PixelOf(-7, 9), (Pixel{81, 0}));

  platform::SetColor(4);
  CallRecorder recorder;
  worldwin::WorldMoveTo(0, 0);
  worldwin::WorldLineTo(10, 2);  // bends at the border instead of being cut
  ASSERT_EQ(recorder.calls.size(), 2U);
  EXPECT_EQ((Pixel{recorder.calls[1].column, recorder.calls[1].row}), (Pixel{559, 143}));
  EXPECT_EQ(recorder.calls[1].x.Word(), Real(10).Word());  // the trace keeps the point as passed
  const platform::Screen& screen = graphics.Close();
  EXPECT_EQ(screen.At(320, 239), 4);
  EXPECT_EQ(screen.At(559, 143), 4);
}

TEST(WorldDrawing, NeverRoundsToEven) {
  RecordedGraphics graphics("vga");
  worldwin::SetWorldWindow(0, 638, 0, 478);  // one pixel per unit
  const Real twoAndAHalf = Decimal(5, 2);
  EXPECT_EQ(PixelOf(twoAndAHalf, twoAndAHalf), (Pixel{1 + 3, 478 - 3}));
  EXPECT_EQ(PixelOf(Decimal(3, 2), Decimal(3, 2)), (Pixel{1 + 2, 478 - 2}));
}

TEST(SetWorldWindow, AWindowWithoutWidthPutsEveryPointInOneColumn) {
  RecordedGraphics graphics("vga");
  std::string console;
  platform::RedirectConsole(nullptr, &console);
  worldwin::SetWorldWindow(3, 3, -5, 5);
  platform::RedirectConsole(nullptr, nullptr);
  EXPECT_EQ(console, "");
  EXPECT_EQ(WorldWindow().ViewLeft, 320);
  for (const int x : {-100, 3, 100}) EXPECT_EQ(PixelOf(x, 0).column, 320);
}

TEST(SetWorldWindow, AWindowWithoutHeightIsDefined) {
  RecordedGraphics graphics("vga");
  worldwin::SetWorldWindow(-5, 5, 2, 2);
  EXPECT_EQ(WorldWindow().ViewLeft, 1);
  EXPECT_EQ(WorldWindow().ViewBottom, 240);
  EXPECT_EQ(PixelOf(0, -50), (Pixel{320, 240}));
  EXPECT_EQ(PixelOf(5, 50), (Pixel{639, 240}));
  worldwin::SetWorldWindow(3, 3, 2, 2);  // a single point
  EXPECT_EQ(WorldWindow().XScale.Word(), 0U);
  EXPECT_EQ(PixelOf(-9, 9), (Pixel{1, 240}));
}

TEST(SetWorldWindow, ReportsAnInvertedWindowReadsOneLineAndCarriesOn) {
  RecordedGraphics graphics("vga");
  std::string typed = "\nnext line\n";
  std::string console;
  platform::RedirectConsole(&typed, &console);
  worldwin::SetWorldWindow(5, -5, -5, 5);
  platform::RedirectConsole(nullptr, nullptr);
  EXPECT_EQ(console, "REDEFINE WORLDWINDOW !  RESTART PROGRAM\n");
  EXPECT_EQ(typed, "next line\n") << "exactly one line is read";
  EXPECT_EQ(WorldWindow().xmin.Word(), Real(5).Word());
  // the test against xmax comes second, so every x ends on xmax
  EXPECT_EQ(PixelOf(-100, 0), PixelOf(-5, 0));
  EXPECT_EQ(PixelOf(100, 0), PixelOf(-5, 0));
}

TEST(EndGraphics, DrawsTheMarkerInLightGreyAndWaitsForAKey) {
  RecordedGraphics graphics("vga");
  platform::SetColor(1);
  worldwin::EndGraphics();
  EXPECT_EQ(graphics.record->keyTests, 1);
  EXPECT_EQ(graphics.record->closes, 1);
  const platform::Screen& screen = graphics.record->screen;
  for (int x = 600; x <= 638; ++x) {
    for (int y = 440; y <= 478; ++y) {
      const int i = x - 609;
      const int j = y - 449;
      const bool inSquare = i >= 0 && i <= 20 && j >= 0 && j <= 20;
      const bool onMarker = inSquare && (i == 0 || i == 20 || j == 0 || j == 20 || i == j || i == 20 - j);
      EXPECT_EQ(screen.At(x, y), onMarker ? 7 : 0) << x << ", " << y;
    }
  }
  EXPECT_EQ(screen.At(619, 459), 7);  // the diagonals cross
}

TEST(Trace, LinesGiveTheRealsExactly) {
  const Real minusFive = -5;
  EXPECT_EQ(worldwin::CallLine({worldwin::WorldRoutine::PutPixel, minusFive, minusFive, 9, 81, 478}),
            "WorldPutPixel A00000000083 A00000000083 9 81 478");
  EXPECT_EQ(worldwin::CallLine({worldwin::WorldRoutine::LineTo, 5, Real(), 0, 559, 239}),
            "WorldLineTo 200000000083 000000000000 559 239");
}

}  // namespace
