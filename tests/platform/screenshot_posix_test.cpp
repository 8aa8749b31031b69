// Ctrl+F5's screenshots in a folder that another account may write in.
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/adapter.hpp"
#include "platform/desktop/screenshot.hpp"
#include "tests/support/process.hpp"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Until killed, puts a symlink to `target` in place of every file made in `folder` the moment
// it is made, as another account (nobody, where the test may become it) would.
pid_t StartSwappingForSymlinks(const std::string& folder, const std::string& target) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return -1;
  const pid_t pid = fork();
  if (pid != 0) {
    close(watch);
    return pid;
  }
  // Where it may, it runs before the writer whenever it can run at all (on the writer's one
  // processor, woken by the new name).
  const sched_param first = {1};
  sched_setscheduler(0, SCHED_FIFO, &first);
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
  const std::string link = folder + "/.swap";
  alignas(inotify_event) char events[4096];
  for (ssize_t size; (size = read(watch, events, sizeof events)) > 0;) {
    for (const char* at = events; at < events + size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      const std::string name = folder + "/" + event->name;
      if (name != link && symlink(target.c_str(), link.c_str()) == 0) rename(link.c_str(), name.c_str());
    }
  }
  _exit(0);
}

TEST(Screenshots, AnotherAccountSwappingTheNamesForSymlinksNeverGetsAFileOutsideTheFolderWritten) {
  const testing_support::TempFolder temp;
  const std::string shared = temp.Path() + "/shared";
  const std::string outside = temp.Path() + "/outside.png";
  const std::string earlier = "a file outside the folder\n";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(temp.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);  // not sticky: anyone may rename anything in it
  std::ofstream(outside, std::ios::binary) << earlier;
  const fs::path here = fs::current_path();
  fs::current_path(shared);
  setenv("BGI_SCREENSHOTS", ".", 1);
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<unsigned>(sched_getcpu()), &one);
  sched_setaffinity(0, sizeof one, &one);
  const pid_t swapper = StartSwappingForSymlinks(shared, outside);
  ASSERT_GT(swapper, 0);
  const platform::Screen screen(640, 480);
  int written = 0;
  for (int shot = 0; shot < 45; ++shot) {
    const std::string said = platform::WriteScreenshot(screen, *platform::FindAdapter("vga"));
    written += said.rfind("screen written to ", 0) == 0 ? 1 : 0;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  sched_setaffinity(0, sizeof all, &all);
  fs::current_path(here);
  unsetenv("BGI_SCREENSHOTS");
  EXPECT_EQ(written, 45) << "each screenshot still takes a free name";
  EXPECT_EQ(Contents(outside), earlier);
  struct stat after = {};
  ASSERT_EQ(lstat(outside.c_str(), &after), 0);
  EXPECT_TRUE(S_ISREG(after.st_mode));
}

}  // namespace
