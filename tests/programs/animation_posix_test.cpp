#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/process.hpp"
#include "tests/support/program_paths.hpp"

namespace {

// An earlier file is replaced whole, keeping its mode (a POSIX file's; Windows keeps no such bits).
TEST(Animation, ReplacesAnEarlierFileWholeKeepingItsMode) {
  const testing_support::TempFolder temp;
  const std::string gif = temp.Path() + "/kept.gif";
  { std::ofstream(gif) << "old"; }
  ASSERT_EQ(chmod(gif.c_str(), 0640), 0);
  const testing_support::ProcessResult result =
      testing_support::RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/picture.png", "BGI_ANIMATION=" + gif}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  struct stat status {};
  ASSERT_EQ(stat(gif.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640U);
  std::ifstream file(gif, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()).substr(0, 6), "GIF89a");
}

}  // namespace
