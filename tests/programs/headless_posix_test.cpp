// The headless tests that only a POSIX system gives a meaning: file-size and memory limits, and FIFOs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using testing_support::ProcessResult;
using testing_support::RunProcess;
namespace fs = std::filesystem;

TEST(Headless, AFailedSnapshotIsAnErrorAndKeepsTheEarlierPicture) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string png = folder + "/picture.png";
  { std::ofstream(png) << "an earlier picture"; }
  // Files may grow to one block only, so the PNG cannot be written whole; going past the
  // limit would raise SIGXFSZ, whose default is to kill.
  const ProcessResult result =
      RunProcess(testing_support::Shell("ulimit -f 1; exec \"$1\"", {BANDPLOT_PATH}, {"BGI_SNAPSHOT=" + png}));
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "bandplot: cannot write '" + png + "': File too large\n");
  std::ifstream kept(png);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "temporary file left behind";
}

// Under any limit on its memory a run ends well, or with one line naming the program and
// exit 1, leaving no temporary file; never with a message of the C++ runtime's or an abort.
TEST(Headless, OutOfMemoryIsOneLineAndExit1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more memory than any limit here";
#elif defined(CURVEPLOTS_EMULATED)
  GTEST_SKIP() << "the emulator needs far more memory than the program";
#else
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const auto runWithin = [&folder](long kilobytes) {
    return RunProcess(testing_support::Shell("ulimit -v \"$1\"; exec \"$2\"", {std::to_string(kilobytes), FOCIPLOT_PATH},
                                             {"BGI_SNAPSHOT=" + folder + "/picture.png", "WORLDWIN_TRACE=" + folder + "/trace.txt"}));
  };
  // The least memory a whole run needs, to a few kilobytes.
  long enough = 1L << 20;
  ASSERT_EQ(runWithin(enough).exitCode, 0) << "a gigabyte is not enough";
  for (long tooLittle = 1024; enough - tooLittle > 4;) {
    const long middle = (tooLittle + enough) / 2;
    (runWithin(middle).exitCode == 0 ? enough : tooLittle) = middle;
  }
  int toldOutOfMemory = 0;
  bool started = false;
  for (long kilobytes = std::max(1024L, enough - 1500); kilobytes <= enough; kilobytes += 10) {
    SCOPED_TRACE(kilobytes);
    std::filesystem::remove(folder + "/picture.png");
    std::filesystem::remove(folder + "/trace.txt");
    const ProcessResult result = runWithin(kilobytes);
    // Below some limit the system cannot start the program at all: the loader gives up (127),
    // or the kernel, past the point of no return of exec, kills it with SIGSEGV.
    if (!started && (result.exitCode == 127 || (result.signal == SIGSEGV && result.err.empty()))) continue;
    started = true;
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode;
    if (result.exitCode == 1) {
      EXPECT_EQ(result.err.rfind("fociplot: ", 0), 0U) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_EQ(result.err.find("bad_alloc"), std::string::npos) << result.err;
      toldOutOfMemory += result.err == "fociplot: out of memory\n" ? 1 : 0;
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "picture.png" || name == "trace.txt") << name << " left behind";
      }
    }
  }
  EXPECT_GT(toldOutOfMemory, 0) << "no limit ran out of memory in the program itself";
#endif
}

// A window module cut short (its segments would run past the file's end, SIGBUS once
// touched) or a FIFO in its place (the loader would wait for a writer) fails as a missing one
// does: the reason with the module's name, the hint, exit 1, at once.
TEST(Headless, AWindowModuleCutShortOrAFifoInItsPlaceFailsAsNoDisplayDoes) {
  const fs::path built = fs::path(SCANPLOT_PATH).parent_path().parent_path() / CURVEPLOTS_WINDOW_MODULE;
  if (!fs::exists(built)) GTEST_SKIP() << "a headless-only build has no window module";
  std::ifstream whole(built, std::ios::binary);
  const std::string module{std::istreambuf_iterator<char>(whole), {}};
  const testing_support::TempFolder temp;
  const struct {
    const char* name;
    std::size_t size;  // 0: a FIFO
    std::string reason;
  } cases[] = {
      {"cut to 1000 bytes", 1000, "cut short: 1000 bytes, where its headers need "},
      {"cut to 20000 bytes", 20000, "cut short: 20000 bytes, where its headers need "},
      {"cut to 40000 bytes", 40000, "cut short: 40000 bytes, where its headers need "},
      {"cut inside its first header", 40, "cut short: 40 bytes, where its headers need "},
      {"a FIFO", 0, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string place = temp.Path() + "/" + std::to_string(c.size);
    fs::create_directories(place + "/bin");
    const std::string program = place + "/bin/" + fs::path(SCANPLOT_PATH).filename().string();
    fs::copy_file(SCANPLOT_PATH, program);
    const std::string path = place + "/" CURVEPLOTS_WINDOW_MODULE;
    fs::create_directories(fs::path(path).parent_path());
    if (c.size == 0) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      ASSERT_LT(c.size, module.size());
      std::ofstream(path, std::ios::binary) << module.substr(0, c.size);
    }
    const ProcessResult result =
        RunProcess({program, {}, {"DISPLAY=", "WAYLAND_DISPLAY=", "BGI_SNAPSHOT="}}, std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "BGI Error: Graphics not initialized (use InitGraph)\n");
    const std::string said = "bgi: cannot open a window: cannot load '" + path + "' (" + c.reason;
    EXPECT_EQ(result.err.rfind(said, 0), 0U) << result.err;
    EXPECT_NE(result.err.find(")\nbgi: to render headless instead, set BGI_SNAPSHOT=FILE.png\n"), std::string::npos) << result.err;
  }
}

// A run drawn and waiting for its key on a pipe that is open and empty.
class WaitingOnAnEmptyPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string keys = temp_.Path() + "/keys";
    ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
    held_ = open(keys.c_str(), O_RDWR);
    ASSERT_GE(held_, 0);
    child_ = std::make_unique<testing_support::Child>(testing_support::Launch{BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp_.Path() + "/b.png"}, keys});
    testing_support::WaitUntilIdle(child_->Pid());
  }
  void TearDown() override { close(held_); }

  // The key that ends the wait, and the run's end.
  void Press() {
    ASSERT_EQ(write(held_, "k", 1), 1);
    const ProcessResult result = child_->Wait(std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }

  testing_support::TempFolder temp_;
  int held_ = -1;
  std::unique_ptr<testing_support::Child> child_;
};

TEST_F(WaitingOnAnEmptyPipe, TheRunSleepsUntilInputComes) {
  const long before = testing_support::Wakeups(child_->Pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(testing_support::Wakeups(child_->Pid()) - before, 5) << "woken again and again to look for input";
  Press();
}

// Only a window needs the window module and the display and sound libraries behind it.
TEST_F(WaitingOnAnEmptyPipe, TheRunMapsNoWindowDisplayOrSoundLibrary) {
#if defined(CURVEPLOTS_LINKED_STATICALLY)
  Press();
  GTEST_SKIP() << "the programs are linked statically here, so a run maps no library to tell apart";
#else
  const std::string maps = testing_support::MappedFiles(child_->Pid());
  EXPECT_NE(maps.find("libpng"), std::string::npos) << "the libraries it does use are seen";
  for (const char* library : {"/" CURVEPLOTS_WINDOW_MODULE, "libSDL2", "libX11", "libxcb", "libwayland", "libpulse", "libasound", "libdbus"}) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " mapped by a headless run";
  }
  Press();
#endif
}

}  // namespace
