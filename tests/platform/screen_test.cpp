#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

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

  screen.Set(7, 7, 0xF3);  // colour numbers wrap to 16
  EXPECT_EQ(screen.At(7, 7), 3);
}

// The pixels of a colour, row by row, as (x, y).
std::vector<std::pair<int, int>> PixelsOf(const Screen& screen, std::uint8_t colour) {
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      if (screen.Row(y)[static_cast<std::size_t>(x)] == colour) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

TEST(Screen, LinesOffTheScreenDrawOnlyTheirVisiblePart) {
  Screen screen(20, 10);
  screen.Line(-100, -100, 100, 100, 1);  // through the whole screen, far beyond both corners
  std::vector<std::pair<int, int>> diagonal;
  for (int i = 0; i < 10; ++i) diagonal.emplace_back(i, i);
  EXPECT_EQ(PixelsOf(screen, 1), diagonal);  // a pixel off the screen would wrap into another row

  screen.Line(30, 30, 30, 30, 2);  // a point beyond the screen
  screen.Line(-5, 3, -1, 3, 2);    // a line left of it, on a row it has
  screen.Line(25, 3, 40, 3, 2);    // and right of it
  EXPECT_TRUE(PixelsOf(screen, 2).empty());
  EXPECT_EQ(PixelsOf(screen, 1), diagonal);
}

TEST(Screen, BackgroundColourShowsForIndexZeroAlreadyDrawn) {
  Screen screen(4, 4);
  screen.Set(1, 1, 9);
  EXPECT_EQ(screen.Rgb(0, 0), 0x000000U);
  screen.SetBackground(15);
  EXPECT_EQ(screen.Rgb(0, 0), 0xFFFFFFU);
  EXPECT_EQ(screen.Rgb(1, 1), 0x5555FFU);
  // The standard 16 colours, each index as it shows.
  constexpr std::array<std::uint32_t, 16> standard = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  for (std::uint8_t i = 1; i < 16; ++i) EXPECT_EQ(screen.Shown(i), standard[i]) << int{i};
}

}  // namespace
