#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/png/png_file.hpp"
#include "tests/support/png_image.hpp"
#include "tests/support/process.hpp"

namespace {

using platform::Screen;
namespace fs = std::filesystem;

Screen AllColours() {
  Screen screen(16, 3);
  for (int x = 0; x < 16; ++x) screen.Line(x, 0, x, 2, static_cast<std::uint8_t>(x));
  screen.SetBackground(15);
  return screen;
}

TEST(PngFile, HoldsEveryPixelInItsExactColourAndTheProportions) {
  const testing_support::TempFolder temp;
  const std::string path = temp.Path() + "/screen.png";
  platform::OutputFile file(path);
  const Screen screen = AllColours();
  platform::WritePng(file, screen, 7750, 10000);
  const testing_support::Image image = testing_support::ReadPng(path);
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 3);
  EXPECT_EQ(image.At(0, 1), 0xFFFFFFU);  // index 0 shows as the background
  for (int x = 1; x < 16; ++x) EXPECT_EQ(image.At(x, 2), screen.Shown(static_cast<std::uint8_t>(x))) << x;
  const auto proportions = testing_support::ReadPhys(path);
  ASSERT_TRUE(proportions.has_value());
  // pixels per unit: a pixel 7750 wide and 10000 high
  EXPECT_EQ(proportions->xPerUnit, 10000U);
  EXPECT_EQ(proportions->yPerUnit, 7750U);
  EXPECT_EQ(proportions->unit, 0);
}

TEST(PngFile, AMissingFolderIsAnErrorNamingThePath) {
  try {
    platform::OutputFile file("/nonexistent-folder/x.png");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/x.png"), std::string::npos) << error.what();
  }
}

}  // namespace
