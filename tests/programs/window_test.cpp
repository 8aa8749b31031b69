// The programs in a real window, on an X server of the test's own (Xvfb), driven by xdotool.
#include <gtest/gtest.h>
// after gtest: Xlib's macros would break its templates
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/non_copyable.hpp"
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

// An X server of the test's own with a screen of the given size and no window manager. It is
// stopped when this object goes, and by the kernel should the test process die first.
class XServer : platform::NonCopyable {
 public:
  explicit XServer(const std::string& size = "2560x1600") {
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string screen = size + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      dup2(ready[1], 3);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execvp("Xvfb", const_cast<char**>(argv));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) return;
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

  Display* display() const { return display_; }
  pid_t Pid() const { return pid_; }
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

  // The window's content; nothing when there is no such window.
  std::optional<testing_support::Image> Capture(Window window) const {
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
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
    server_.emplace(DisplaySize());
    ASSERT_NE(server_->display(), nullptr) << "Xvfb did not start";
  }
  virtual std::string DisplaySize() const { return "2560x1600"; }

  // The program, once its window shows; null, with the test failed, if it never does.
  std::unique_ptr<Child> Start(const char* path, std::vector<std::string> environment = {}) {
    environment.insert(environment.begin(), {server_->Variable(), "BGI_ANNOUNCE=1", "BGI_SNAPSHOT=", "BGI_ADAPTER="});
    // SDL unloads the X libraries it opened before the process ends, so a leak checker can
    // no longer tell their allocations from ours: under AddressSanitizer, leave leaks out.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    auto child = std::make_unique<Child>(Launch{path, {}, environment});
    if (child->WaitForOutput("bgi: window shown", 60s)) return child;
    const testing_support::ProcessResult result = child->Wait(10s);
    ADD_FAILURE() << "the window never showed (X server pid " << server_->Pid() << "); the program said: " << result.err;
    return nullptr;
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
  ASSERT_NE(child, nullptr);
  testing_support::WaitUntilIdle(child->Pid());  // the drawing is done and shown
  EXPECT_NE(testing_support::MappedFiles(child->Pid()).find("/" CURVEPLOTS_WINDOW_MODULE), std::string::npos);
  const Window window = WindowOf("bandplot");
  const std::optional<testing_support::Image> shot = server_->Capture(window);
  ASSERT_TRUE(shot.has_value()) << "no window to capture";
  ASSERT_EQ(shot->width, 3 * 640) << "three times the screen fits 90% of 2560 x 1600";
  ASSERT_EQ(shot->height, 3 * 480);
  testing_support::Image sampled{640, 480, {}};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) sampled.pixels.push_back(shot->At(3 * x + 1, 3 * y + 1));
  }
  EXPECT_EQ(testing_support::ComparePictures(sampled, std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png"), "");
  for (int x = 242; x <= 246; ++x) {  // the left edge of the frame, column 81, three pixels wide
    EXPECT_EQ(shot->At(x, 300), x >= 243 && x <= 245 ? 0x555555U : 0xFFFFFFU) << x;
  }

  server_->Type(window, "shift");
  EXPECT_TRUE(child->StillRunningAfter(700ms)) << "a modifier alone must not end the wait";
  server_->Type(window, "a");
  const testing_support::ProcessResult result = child->Wait(20s);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

// The window is sized for the largest whole scale whose picture, in the adapter's pixel
// proportions, fits 90% of the display; it must show the picture at that scale and fill it.
struct ScaleCase {
  const char* adapter;
  const char* display;
  int windowWidth;
  int windowHeight;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
  *out << c.adapter << " on " << c.display << ": " << c.windowWidth << "x" << c.windowHeight;
}

class AtEveryScale : public InAWindow, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  std::string DisplaySize() const override { return GetParam().display; }
};

TEST_P(AtEveryScale, TheWindowShowsTheHeadlessPictureAtTheScaleItWasSizedFor) {
  const ScaleCase& c = GetParam();
  const testing_support::TempFolder temp;
  const std::string png = temp.Path() + "/bandplot-" + c.adapter + ".png";
  const testing_support::ProcessResult headless =
      testing_support::RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + png, std::string("BGI_ADAPTER=") + c.adapter}});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  const testing_support::Image picture = testing_support::ReadPng(png);
  const auto proportions = testing_support::ReadPhys(png);
  ASSERT_TRUE(proportions.has_value());

  const auto child = Start(BANDPLOT_PATH, {std::string("BGI_ADAPTER=") + c.adapter});
  ASSERT_NE(child, nullptr);
  testing_support::WaitUntilIdle(child->Pid());
  const Window window = WindowOf("bandplot");
  const std::optional<testing_support::Image> shot = server_->Capture(window);
  ASSERT_TRUE(shot.has_value()) << "no window to capture";
  EXPECT_EQ(shot->width, c.windowWidth);
  EXPECT_EQ(shot->height, c.windowHeight);
  // A pixel is 1/xPerUnit wide and 1/yPerUnit high.
  const double shape = static_cast<double>(picture.width) * proportions->yPerUnit / (picture.height * static_cast<double>(proportions->xPerUnit));
  EXPECT_NEAR(static_cast<double>(shot->width) / shot->height / shape, 1.0, 0.01) << "the adapter's proportions";

  // The middle of every screen pixel as shown, wherever the rows' boundaries fell.
  testing_support::Image sampled{picture.width, picture.height, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      sampled.pixels.push_back(shot->At((2 * x + 1) * shot->width / (2 * picture.width), (2 * y + 1) * shot->height / (2 * picture.height)));
    }
  }
  EXPECT_EQ(testing_support::ComparePictures(sampled, png), "");
  server_->Close(window);
  EXPECT_EQ(child->Wait(20s).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AdaptersAndDisplays, AtEveryScale,
    ::testing::Values(ScaleCase{"vga", "2560x1600", 3 * 640, 3 * 480}, ScaleCase{"vga", "1920x1440", 2 * 640, 2 * 480},
                      // 350 rows of pixels 10000 high to 7750 wide: 451.6 rows of square ones
                      ScaleCase{"ega", "1920x1440", 2 * 640, 903}, ScaleCase{"ega", "2560x1600", 3 * 640, 1355},
                      ScaleCase{"ibm8514", "2560x1600", 1024, 768}, ScaleCase{"ibm8514", "3840x2160", 2 * 1024, 2 * 768}),
    [](const ::testing::TestParamInfo<ScaleCase>& tested) {
      return std::string(tested.param.adapter) + "_on_" + tested.param.display;
    });

TEST_F(InAWindow, WaitingUsesAlmostNoProcessorAndClosingTheWindowEndsIt) {
  const auto child = Start(SCANPLOT_PATH);
  ASSERT_NE(child, nullptr);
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
  ASSERT_NE(child, nullptr);
  server_->Type(WindowOf("fociplot"), "space");
  // Long enough for the slowest build's drawing on a loaded machine; no second key comes.
  const testing_support::ProcessResult result = child->Wait(300s);
  EXPECT_FALSE(result.timedOut) << "the key pressed while drawing was lost";
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

// The window tests themselves, where no window can appear: they fail with a message, and
// their X server goes with them.
TEST(WindowTestsWithoutAWindow, FailCleanlyAndStopTheirXServer) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed (tools/install-deps)";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const testing_support::ProcessResult result = testing_support::RunProcess(
      {self, {"--gtest_filter=InAWindow.ShowsThePictureAtAWholeScaleAndEndsOnAKeyButNotOnShift"}, {"SDL_VIDEODRIVER=offscreen"}},
      120s);
  EXPECT_EQ(result.signal, 0) << "the test process crashed";
  EXPECT_EQ(result.exitCode, 1);
  const std::string marker = "X server pid ";
  const std::size_t at = result.out.find(marker);
  ASSERT_NE(at, std::string::npos) << result.out;
  EXPECT_NE(result.out.find("the window never showed"), std::string::npos) << result.out;
  const std::string pid = result.out.substr(at + marker.size(), result.out.find(')', at) - at - marker.size());
  EXPECT_FALSE(std::filesystem::exists("/proc/" + pid)) << "Xvfb " << pid << " is still running";
}

}  // namespace
