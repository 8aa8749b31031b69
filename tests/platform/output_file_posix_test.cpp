// A new file (a screenshot) on a file system that can neither rename without replacing nor
// make hard links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/output_file.hpp"
#include "tests/support/exfat_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// exFAT through FUSE: renameat2 gives EINVAL there and link EPERM. Each new file takes the
// first free name, whatever case the taken one is in, and nothing it found is replaced.
TEST(NewFile, TakesTheFirstFreeNameWhereTheFileSystemHasNeitherNoReplaceRenamingNorHardLinks) {
  const testing_support::ExfatFolder exfat;
  if (!exfat.Missing().empty()) GTEST_SKIP() << "no exFAT to mount here; it needs " << exfat.Missing();
  const std::string folder = exfat.Path();
  { std::ofstream(folder + "/SHOT-1.PNG") << "taken"; }
  fs::create_directory(folder + "/shot-3.png");
  const auto nameFor = [&folder](unsigned n) { return folder + "/shot-" + std::to_string(n) + ".png"; };
  for (const char* expected : {"shot-2.png", "shot-4.png"}) {
    platform::OutputFile file{platform::OutputFile::NewFile(nameFor)};
    const std::string contents = std::string("the picture for ") + expected;
    ASSERT_TRUE(file.Write(contents.data(), contents.size()));
    file.Commit();
    EXPECT_EQ(file.Path(), folder + "/" + expected);
    EXPECT_EQ(Contents(folder + "/" + expected), contents);
  }
  EXPECT_EQ(Contents(folder + "/SHOT-1.PNG"), "taken");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"SHOT-1.PNG", "shot-2.png", "shot-3.png", "shot-4.png"}));
}

}  // namespace
