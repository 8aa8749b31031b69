// The headless tests that only a POSIX system gives a meaning: file-size and memory limits, and FIFOs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
      RunProcess({"sh", {"-c", std::string("ulimit -f 1; exec ") + BANDPLOT_PATH}, {"BGI_SNAPSHOT=" + png}});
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
    return RunProcess({"sh",
                       {"-c", "ulimit -v " + std::to_string(kilobytes) + "; exec " + FOCIPLOT_PATH},
                       {"BGI_SNAPSHOT=" + folder + "/picture.png", "WORLDWIN_TRACE=" + folder + "/trace.txt"}});
  };
  // The least memory a whole run needs, to a few kilobytes.
  long enough = 1L << 20;
  ASSERT_EQ(runWithin(enough).exitCode, 0) << "a gigabyte is not enough";
  for (long tooLittle = 1024; enough - tooLittle > 4;) {
    const long middle = (tooLittle + enough) / 2;
    (runWithin(middle).exitCode == 0 ? enough : tooLittle) = middle;
  }
  int toldOutOfMemory = 0;
  for (long kilobytes = std::max(1024L, enough - 1500); kilobytes <= enough; kilobytes += 10) {
    SCOPED_TRACE(kilobytes);
    std::filesystem::remove(folder + "/picture.png");
    std::filesystem::remove(folder + "/trace.txt");
    const ProcessResult result = runWithin(kilobytes);
    EXPECT_EQ(result.signal, 0) << result.err;
    if (result.exitCode == 127) continue;  // the system could not even load the program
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

// Only a window needs the window module and the display and sound libraries behind it.
TEST(Headless, MapsNoWindowDisplayOrSoundLibrary) {
  const testing_support::TempFolder temp;
  const std::string keys = temp.Path() + "/keys";
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  const int held = open(keys.c_str(), O_RDWR);  // open and empty: the run waits for its key
  ASSERT_GE(held, 0);
  testing_support::Child child({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/b.png"}, keys});
  testing_support::WaitUntilIdle(child.Pid());  // drawn, waiting
  const std::string maps = testing_support::MappedFiles(child.Pid());
  EXPECT_NE(maps.find("libpng"), std::string::npos) << "the libraries it does use are seen";
  for (const char* library : {"/" CURVEPLOTS_WINDOW_MODULE, "libSDL2", "libX11", "libxcb", "libwayland", "libpulse", "libasound", "libdbus"}) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " mapped by a headless run";
  }
  ASSERT_EQ(write(held, "k", 1), 1);
  const ProcessResult result = child.Wait(std::chrono::seconds(20));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  close(held);
}

}  // namespace
