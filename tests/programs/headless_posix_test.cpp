// The headless tests that only a POSIX system gives a meaning: file-size limits and FIFOs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
