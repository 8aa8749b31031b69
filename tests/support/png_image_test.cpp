#include "tests/support/png_image.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/process.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Image;

// A failed picture comparison leaves its evidence in the failures folder, never beside the
// expected picture, and says where it is. Each test has folders of its own, since the tests
// run in parallel.
class ComparingPictures : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::WriteRgbPng(expected_, kExpected); }
  std::string Compare(const Image& actual) const { return testing_support::ComparePictures(actual, expected_, failures_.Path()); }
  std::string Written(const char* suffix) const { return failures_.Path() + "/compare-pictures-check" + suffix; }
  std::size_t FilesBesideExpected() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(temp_.Path()), fs::directory_iterator()));
  }

  static inline const Image kExpected{3, 2, {0xFFFFFF, 0x000000, 0x5555FF, 0xFFFFFF, 0xFF55FF, 0x555555}};
  testing_support::TempFolder temp_;
  testing_support::TempFolder failures_;
  std::string expected_ = temp_.Path() + "/compare-pictures-check.png";
};

TEST_F(ComparingPictures, EqualPicturesWriteNothing) {
  EXPECT_EQ(Compare(kExpected), "");
  EXPECT_FALSE(fs::exists(Written(".actual.png")));
  EXPECT_EQ(FilesBesideExpected(), 1U);
}

TEST_F(ComparingPictures, ADifferenceIsWrittenIntoTheBuildAndNamed) {
  Image actual = kExpected;
  actual.pixels[4] = 0x000000;
  const std::string said = Compare(actual);
  EXPECT_NE(said.find("1 pixels differ"), std::string::npos) << said;
  EXPECT_NE(said.find(Written(".actual.png")), std::string::npos) << said;
  EXPECT_NE(said.find(Written(".diff.png")), std::string::npos) << said;
  EXPECT_EQ(testing_support::ReadPng(Written(".actual.png")).pixels, actual.pixels);
  const Image diff = testing_support::ReadPng(Written(".diff.png"));
  EXPECT_EQ(diff.At(1, 1), 0xFF0000U);
  EXPECT_NE(diff.At(0, 1), 0xFF0000U);
  EXPECT_EQ(FilesBesideExpected(), 1U) << "nothing is written beside the expected picture";
}

TEST_F(ComparingPictures, ADifferentSizeIsWrittenWithoutADiff) {
  const Image actual{2, 2, {0, 0, 0, 0}};
  const std::string said = Compare(actual);
  EXPECT_NE(said.find("size 2x2, expected 3x2"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(Written(".actual.png")));
  EXPECT_FALSE(fs::exists(Written(".diff.png")));
}

TEST(ComparingReferencePictures, AMismatchSaysHowToRenderThemAgain) {
  const Image blank{640, 480, std::vector<std::uint32_t>(640 * 480, 0)};
  const testing_support::TempFolder failures;
  const std::string said =
      testing_support::ComparePictures(blank, std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png", failures.Path());
  EXPECT_NE(said.find("tools/pictures"), std::string::npos) << said;
  EXPECT_NE(said.find("traces"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.actual.png"));
  for (const char* suffix : {".actual.png", ".diff.png"}) {
    const std::string written = failures.Path() + "/bandplot" + suffix;
    EXPECT_TRUE(fs::exists(written)) << written;
  }
}

}  // namespace
