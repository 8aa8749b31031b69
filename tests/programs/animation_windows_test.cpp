#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/process.hpp"
#include "tests/support/utf8_path.hpp"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(testing_support::Utf8Path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What Windows keeps from an earlier file is refused before drawing where it forbids replacing
// it (read-only, held open), as a device's name is; the earlier file stays as it was.
TEST(Animation, RefusesBeforeDrawingWhatWindowsLetsNoOneReplace) {
  const testing_support::TempFolder temp;
  const std::string readOnly = temp.Path() + "/kept.gif";
  { std::ofstream(testing_support::Utf8Path(readOnly)) << "old"; }
  ASSERT_NE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  const std::string held = temp.Path() + "/held.gif";
  { std::ofstream(testing_support::Utf8Path(held)) << "held"; }
  const HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
  const std::string png = temp.Path() + "/picture.png";
  for (const std::string& name : {readOnly, held, std::string("aux.gif")}) {
    SCOPED_TRACE(name);
    const testing_support::ProcessResult result =
        testing_support::RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + png, "BGI_ANIMATION=" + name}, testing_support::kNoInput, temp.Path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("BGI_ANIMATION: cannot write "), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(testing_support::Utf8Path(png))) << "nothing was drawn";
  }
  CloseHandle(holder);
  EXPECT_EQ(Contents(readOnly), "old");
  EXPECT_EQ(Contents(held), "held");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
