// A build without an animation writer refuses BGI_ANIMATION in one line, before drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/process.hpp"

namespace {

TEST(NoAnimation, IsRefusedInOneLineBeforeDrawing) {
  const testing_support::TempFolder temp;
  const std::string png = temp.Path() + "/picture.png";
  const testing_support::ProcessResult result = testing_support::RunProcess(
      {BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + temp.Path() + "/drawing.gif"}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("BGI_ANIMATION: this build writes no animation"), std::string::npos) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_FALSE(std::filesystem::exists(png));
  EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/drawing.gif"));
}

}  // namespace
