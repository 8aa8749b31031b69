// The PNG file's tests that need POSIX processes and limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/png/png_file.hpp"
#include "tests/support/process.hpp"

namespace {

using platform::Screen;
namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Pixels that do not compress: the file grows past any buffer while libpng is still writing.
Screen Noise() {
  Screen screen(640, 480);
  std::uint32_t state = 1;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      state = state * 1664525U + 1013904223U;
      screen.Set(x, y, static_cast<std::uint8_t>(state >> 28));
    }
  }
  return screen;
}

// The limit lets the child write only a few bytes: a blank screen fails when the finished file
// is flushed, a noisy one part of the way through the encoding. Either way the system's reason
// is told.
TEST(PngFile, AFailedWriteLeavesTheEarlierFileAndNoLitter) {
  const struct {
    const char* name;
    Screen screen;
  } cases[] = {{"blank", Screen(640, 480)}, {"noise", Noise()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing_support::TempFolder temp;
    const std::string& folder = temp.Path();
    const std::string path = folder + "/screen.png";
    { std::ofstream(path) << "an earlier picture"; }
    const pid_t child = fork();
    if (child == 0) {
      const rlimit limit{40, 40};
      setrlimit(RLIMIT_FSIZE, &limit);
      int code = 0;
      try {
        platform::OutputFile file(path);
        platform::WritePng(file, c.screen, 10000, 10000);
      } catch (const std::runtime_error& error) {
        code = std::string(error.what()).find(path + "': File too large") != std::string::npos ? 3 : 4;
      }
      struct sigaction after = {};
      sigaction(SIGXFSZ, nullptr, &after);
      _exit(after.sa_handler == SIG_DFL ? code : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the failure must be an error naming the file and the cause (5: SIGXFSZ not put back)";
    EXPECT_EQ(Contents(path), "an earlier picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "temporary file left behind";
  }
}

}  // namespace
