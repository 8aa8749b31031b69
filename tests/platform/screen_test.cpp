#include <gtest/gtest.h>

#include "platform/palette.hpp"
#include "platform/screen.hpp"

namespace {

using platform::Screen;

TEST(Screen, LinesAreSolidWithBothEndsAndClipped) {
  Screen screen(20, 10);
  screen.Line(2, 3, 12, 3, 4);
  for (int x = 2; x <= 12; ++x) EXPECT_EQ(screen.At(x, 3), 4) << x;
  EXPECT_EQ(screen.At(1, 3), 0);
  EXPECT_EQ(screen.At(13, 3), 0);

  screen.Line(15, 8, 5, -2, 2);  // a diagonal leaving the screen at the top
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(screen.At(15 - i, 8 - i), 2) << i;

  screen.Line(-100, -100, 100, 100, 1);  // no write outside the buffer (ASan would tell)
  screen.Line(30, 30, 30, 30, 1);
  screen.Set(7, 7, 0xF3);  // colour numbers wrap to 16
  EXPECT_EQ(screen.At(7, 7), 3);
}

TEST(Screen, BackgroundColourShowsForIndexZeroAlreadyDrawn) {
  Screen screen(4, 4);
  screen.Set(1, 1, 9);
  EXPECT_EQ(screen.Rgb(0, 0), 0x000000U);
  screen.SetBackground(15);
  EXPECT_EQ(screen.Rgb(0, 0), 0xFFFFFFU);
  EXPECT_EQ(screen.Rgb(1, 1), 0x5555FFU);
  for (std::uint8_t i = 1; i < 16; ++i) EXPECT_EQ(screen.Shown(i), platform::kPalette[i]);
}

}  // namespace
