// The programs in a real window, on an X server of the test's own (Xvfb), driven by xdotool.
#include <gtest/gtest.h>
// after gtest: Xlib's macros would break its templates
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/png_image.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::Launch;

extern "C" int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool OnPath(const char* tool) {
  return testing_support::RunProcess({"sh", {"-c", std::string("command -v ") + tool}, {}}).exitCode == 0;
}

// An X server with a 2560 x 1600 screen and no window manager.
class XServer {
 public:
  XServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "2560x1600x24", "-nolisten", "tcp", nullptr};
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(ready[0]);
      return;
    }
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    name_ = ":" + number;
    for (int i = 0; i < 100 && display_ == nullptr; ++i) {
      display_ = XOpenDisplay(name_.c_str());
      if (display_ == nullptr) std::this_thread::sleep_for(50ms);
    }
    XSetErrorHandler(IgnoreXErrors);
  }
  ~XServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  Display* display() const { return display_; }
  std::string Variable() const { return "DISPLAY=" + name_; }

  std::optional<Window> FindWindow(const std::string& title) const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        if (title == name) found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  testing_support::Image Capture(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    testing_support::Image shot{attributes.width, attributes.height, {}};
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return shot;
  }

  void Close(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  void Type(Window window, const char* key) const {
    const std::string id = std::to_string(window);
    testing_support::RunProcess({"xdotool", {"windowfocus", "--sync", id}, {Variable()}});
    testing_support::RunProcess({"xdotool", {"key", key}, {Variable()}});
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

class InAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed (tools/install-deps)";
    server_.emplace();
    ASSERT_NE(server_->display(), nullptr) << "Xvfb did not start";
  }

  std::unique_ptr<Child> Start(const char* path, std::vector<std::string> environment = {}) {
    environment.insert(environment.begin(), {server_->Variable(), "BGI_ANNOUNCE=1", "BGI_SNAPSHOT=", "BGI_ADAPTER="});
    // SDL unloads the X libraries it opened before the process ends, so a leak checker can
    // no longer tell their allocations from ours: under AddressSanitizer, leave leaks out.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    auto child = std::make_unique<Child>(Launch{path, {}, environment});
    EXPECT_TRUE(child->WaitForOutput("bgi: window shown", 60s)) << "the window never showed";
    return child;
  }

  Window WindowOf(const char* title) const {
    const std::optional<Window> window = server_->FindWindow(title);
    EXPECT_TRUE(window.has_value()) << "no window named " << title;
    return window.value_or(0);
  }

  std::optional<XServer> server_;
};

TEST_F(InAWindow, ShowsThePictureAtAWholeScaleAndEndsOnAKeyButNotOnShift) {
  const auto child = Start(BANDPLOT_PATH);
  testing_support::WaitUntilIdle(child->Pid());  // the drawing is done and shown
  const Window window = WindowOf("bandplot");
  const testing_support::Image shot = server_->Capture(window);
  ASSERT_EQ(shot.width, 3 * 640) << "three times the screen fits 90% of 2560 x 1600";
  ASSERT_EQ(shot.height, 3 * 480);
  testing_support::Image sampled{640, 480, {}};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) sampled.pixels.push_back(shot.At(3 * x + 1, 3 * y + 1));
  }
  EXPECT_EQ(testing_support::ComparePictures(sampled, std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png"), "");
  for (int x = 242; x <= 246; ++x) {  // the left edge of the frame, column 81, three pixels wide
    EXPECT_EQ(shot.At(x, 300), x >= 243 && x <= 245 ? 0x555555U : 0xFFFFFFU) << x;
  }

  server_->Type(window, "shift");
  EXPECT_TRUE(child->StillRunningAfter(700ms)) << "a modifier alone must not end the wait";
  server_->Type(window, "a");
  const testing_support::ProcessResult result = child->Wait(20s);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(InAWindow, KeepsTheAdaptersPixelProportions) {
  const auto child = Start(BANDPLOT_PATH, {"BGI_ADAPTER=ega"});
  testing_support::WaitUntilIdle(child->Pid());
  const testing_support::Image shot = server_->Capture(WindowOf("bandplot"));
  EXPECT_EQ(shot.width, 3 * 640);
  EXPECT_EQ(shot.height, 1355) << "350 rows of pixels 10000 high to 7750 wide";
  server_->Close(WindowOf("bandplot"));
  EXPECT_EQ(child->Wait(20s).exitCode, 0);
}

TEST_F(InAWindow, WaitingUsesAlmostNoProcessorAndClosingTheWindowEndsIt) {
  const auto child = Start(SCANPLOT_PATH);
  testing_support::WaitUntilIdle(child->Pid());
  const double before = testing_support::CpuSeconds(child->Pid());
  std::this_thread::sleep_for(2s);
  EXPECT_LT(testing_support::CpuSeconds(child->Pid()) - before, 0.1) << "more than 5% of a core while waiting";
  server_->Close(WindowOf("scanplot"));
  const testing_support::ProcessResult result = child->Wait(20s);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(InAWindow, AKeyPressedDuringTheDrawingEndsTheWaitAtOnce) {
  const auto child = Start(FOCIPLOT_PATH);
  server_->Type(WindowOf("fociplot"), "space");
  // Long enough for the slowest build's drawing on a loaded machine; no second key comes.
  const testing_support::ProcessResult result = child->Wait(300s);
  EXPECT_FALSE(result.timedOut) << "the key pressed while drawing was lost";
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
