// A new file (a screenshot) on a file system that can neither rename without replacing nor
// make hard links.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/output_file.hpp"
#include "tests/support/exfat_folder.hpp"
#include "tests/support/process.hpp"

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

// Writes two new files into `folder`, where a file has the first name (as `taken` spells it)
// and a folder the third: each takes the first free name, and nothing it found is replaced.
void ExpectEachNewFileToTakeTheFirstFreeName(const std::string& folder, const std::string& taken) {
  { std::ofstream(folder + "/" + taken) << "taken"; }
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
  EXPECT_EQ(Contents(folder + "/" + taken), "taken");
  EXPECT_EQ(Names(folder), (std::set<std::string>{taken, "shot-2.png", "shot-3.png", "shot-4.png"}));
}

// exFAT through FUSE: renameat2 gives EINVAL there and link EPERM; the name taken is found in
// another case.
TEST(NewFile, TakesTheFirstFreeNameWhereTheFileSystemHasNeitherNoReplaceRenamingNorHardLinks) {
  const testing_support::ExfatFolder exfat;
  if (!exfat.Missing().empty()) GTEST_SKIP() << "no exFAT to mount here; it needs " << exfat.Missing();
  ExpectEachNewFileToTakeTheFirstFreeName(exfat.Path(), "SHOT-1.PNG");
}

// The same calls failing the same way on any file system: this test runs itself again with a
// library preloaded that makes them fail.
TEST(NewFile, TakesTheFirstFreeNameWhereRenamingWithoutReplacingAndHardLinksFail) {
#ifndef NO_HARD_LINKS_PATH
  GTEST_SKIP() << "a preloaded library needs the native loader, and no sanitizer's runtime before it";
#else
  if (std::getenv("CURVEPLOTS_WITHOUT_HARD_LINKS") == nullptr) {
    std::vector<std::string> environment = testing_support::Preloading(NO_HARD_LINKS_PATH);
    environment.push_back("CURVEPLOTS_WITHOUT_HARD_LINKS=1");
    const testing_support::ProcessResult run = testing_support::RunProcess(
        {fs::read_symlink("/proc/self/exe").string(),
         {"--gtest_filter=NewFile.TakesTheFirstFreeNameWhereRenamingWithoutReplacingAndHardLinksFail"},
         environment});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
    return;
  }
  ASSERT_EQ(renameat2(AT_FDCWD, "/nonexistent-a", AT_FDCWD, "/nonexistent-b", RENAME_NOREPLACE), -1);
  ASSERT_EQ(errno, EINVAL) << "the library that stands in is not loaded";
  const testing_support::TempFolder temp;
  ExpectEachNewFileToTakeTheFirstFreeName(temp.Path(), "shot-1.png");
#endif
}

}  // namespace
