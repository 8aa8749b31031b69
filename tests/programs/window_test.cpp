// The programs in a real window, on an X server of the test's own (Xvfb), driven by xdotool.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/png_image.hpp"
#include "tests/support/process.hpp"
#include "tests/support/x_server.hpp"  // after gtest: Xlib's macros would break its templates

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::Frame;
using testing_support::Geometry;
using testing_support::Launch;
using testing_support::WaitFor;
using testing_support::XServer;

// SDL unloads the X libraries it opened before the process ends, so a leak checker can no
// longer tell their allocations from ours: under AddressSanitizer, a window's run leaves
// leaks out.
std::string WithoutLeakChecks() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return asan != nullptr ? std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0" : "ASAN_OPTIONS=detect_leaks=0";
}

class InAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = XServer::MissingTools(Managed());
    if (!missing.empty()) GTEST_SKIP() << missing;
    server_.emplace(DisplaySize(), Managed());
    ASSERT_NE(server_->display(), nullptr) << "Xvfb did not start";
    if (Managed()) {
      ASSERT_TRUE(server_->Managed()) << "the window manager (openbox) did not start";
    }
  }
  virtual std::string DisplaySize() const { return "2560x1600"; }
  virtual bool Managed() const { return false; }

  // The program, once its window shows; null, with the test failed, if it never does.
  std::unique_ptr<Child> Start(const char* path, std::vector<std::string> environment = {}, const std::string& folder = "") {
    environment.insert(environment.begin(), {server_->Variable(), "BGI_ANNOUNCE=1", "BGI_SNAPSHOT=", "BGI_ADAPTER=", "BGI_PACE=instant"});
    environment.push_back(WithoutLeakChecks());
    auto child = std::make_unique<Child>(Launch{path, {}, environment, testing_support::kNoInput, folder});
    if (child->WaitForOutput("bgi: window shown", 60s)) return child;
    const bool made = server_->FindWindow(std::filesystem::path(path).filename().string()).has_value();
    const testing_support::ProcessResult result = child->Wait(10s);
    ADD_FAILURE() << "the window never showed (X server pid " << server_->Pid() << (made ? "; it was made, never mapped" : "")
                  << "); the program said: " << result.err;
    return nullptr;
  }

  // Until the program has drawn and shown everything: its title says the drawing is done (a
  // starved program may look idle while it still draws), and then, while the X server is
  // still taking in the picture or the manager placing the window, the program may be waiting
  // for them.
  void WaitUntilShown(const Child& child) const {
    EXPECT_TRUE(WaitFor([&] { return server_->AnyFinished(); }, 120s)) << "the drawing never finished";
    WaitUntilIdle(child);
  }

  // Until the program and the X server have done what they were about.
  void WaitUntilIdle(const Child& child) const {
    std::vector<pid_t> pids = server_->Pids();
    pids.push_back(child.Pid());
    testing_support::WaitUntilIdle(pids);
  }

  // The program's end, by itself: exit code 0, or a failure that says what the program said.
  static testing_support::ProcessResult ExpectEndsWell(Child& child, const std::string& after = "the key") {
    const testing_support::ProcessResult result = child.Wait(20s);
    EXPECT_FALSE(result.timedOut) << "still running 20 s after " << after;
    EXPECT_EQ(result.exitCode, 0) << "after " << after << " the program said: " << result.err;
    return result;
  }

  // A sign that the program took every key typed so far and still waits: Ctrl+F5, taken after
  // them, writes the screen into the folder the program runs in (give it one) and says so.
  void ExpectStillWaiting(Child& child, Window window, const std::string& after) {
    server_->Type(window, "ctrl+F5");
    EXPECT_TRUE(child.WaitForOutput("bgi: screen written to ", 20s, ++screensWritten_)) << after << " ended the wait";
    WaitUntilIdle(child);
  }

  Window WindowOf(const char* program) const {
    const std::optional<Window> window = server_->FindWindow(program);
    EXPECT_TRUE(window.has_value()) << "no window of " << program;
    return window.value_or(0);
  }

  std::optional<XServer> server_;
  int screensWritten_ = 0;
};

TEST_F(InAWindow, ShowsThePictureAtAWholeScaleAndEndsOnAKeyButNotOnShift) {
  const testing_support::TempFolder temp;
  const auto child = Start(BANDPLOT_PATH, {"BGI_SCREENSHOTS=" + temp.Path()});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);  // the drawing is done and shown
  const std::string mapped = testing_support::MappedFiles(child->Pid());
  EXPECT_NE(mapped.find("/" CURVEPLOTS_WINDOW_MODULE), std::string::npos);
  EXPECT_EQ(mapped.find("/libGL"), std::string::npos) << "a GL stack, which the screen needs not";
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
  ExpectStillWaiting(*child, window, "a modifier alone");
  server_->Type(window, "a");
  ExpectEndsWell(*child);
}

// At a pace the drawing takes that time, from the window's showing to its title's saying it is
// done, and sleeps through it. (What it shows meanwhile: tests/plots/pace_test.cpp.)
TEST_F(InAWindow, APacedDrawingTakesItsTimeAsleep) {
  const auto child = Start(FOCIPLOT_PATH, {"BGI_PACE=10s"});
  ASSERT_NE(child, nullptr);
  const auto shown = std::chrono::steady_clock::now();
  const double cpuAtStart = testing_support::CpuSeconds(child->Pid());  // the start's own, not the pace's
  ASSERT_TRUE(WaitFor([&] { return server_->AnyFinished(); }, 60s)) << "the drawing never finished";
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
  const double cpu = testing_support::CpuSeconds(child->Pid()) - cpuAtStart;
  std::printf("paced fociplot: %.2f s for 10s, %.1f%% of it on a processor\n", wall, 100 * cpu / wall);
  EXPECT_NEAR(wall, 10, 1) << "10s, within 10%";
  EXPECT_LE(cpu, 0.1 * wall) << "a paced drawing sleeps between its frames";
  server_->Type(WindowOf("fociplot"), "a");
  EXPECT_EQ(child->Wait(20s).exitCode, 0);
}

// The pace's keys, in the window: Pause stops the drawing where it is and goes on, Ctrl+F12
// hurries it, End finishes it; none of them ends the wait. (Their times: window_core_test.cpp.)
TEST_F(InAWindow, ThePacesKeysPauseHurryAndFinishTheDrawing) {
  const auto child = Start(SCANPLOT_PATH, {"BGI_PACE=60s"});
  ASSERT_NE(child, nullptr);
  const Window window = WindowOf("scanplot");
  const std::string title = "scanplot - vga 640x480 - ";
  server_->Type(window, "Pause");
  ASSERT_TRUE(WaitFor([&] { return server_->Title(window).ends_with("% (paused)"); })) << server_->Title(window);
  const std::string paused = server_->Title(window);
  EXPECT_TRUE(paused.starts_with(title + "drawing rows ")) << paused;
  EXPECT_TRUE(child->StillRunningAfter(1500ms));
  EXPECT_EQ(server_->Title(window), paused) << "paused, the drawing stays where it was";
  server_->Type(window, "Pause");
  EXPECT_TRUE(WaitFor([&] { return !server_->Title(window).ends_with("(paused)"); })) << server_->Title(window);
  server_->Type(window, "ctrl+F12");
  EXPECT_TRUE(WaitFor([&] { return server_->Title(window) == title + "pace x2"; })) << server_->Title(window);
  server_->Type(window, "End");
  EXPECT_TRUE(WaitFor([&] { return server_->AnyFinished(); }, 10s)) << "End finishes the drawing at once";
  for (const char* key : {"Pause", "F10", "End", "ctrl+F11"}) server_->Type(window, key);
  EXPECT_TRUE(child->StillRunningAfter(700ms)) << "the pace's keys never end the wait";
  server_->Type(window, "a");
  EXPECT_EQ(child->Wait(20s).exitCode, 0);
}

// The animation's frames are cut by the work, not by the clock: a window's run, instant or
// paced, gives the bytes of a headless one.
TEST_F(InAWindow, TheAnimationOfAWindowIsTheHeadlessOne) {
  if (std::string_view(CURVEPLOTS_ANIMATION_WRITER) != "gif") GTEST_SKIP() << "this build writes no animation";
  const testing_support::TempFolder temp;
  const std::string headless = temp.Path() + "/headless.gif";
  ASSERT_EQ(testing_support::RunProcess({SCANPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/s.png", "BGI_ANIMATION=" + headless}})
                .exitCode,
            0);
  const std::string shown = temp.Path() + "/window.gif";
  const auto child = Start(SCANPLOT_PATH, {"BGI_ANIMATION=" + shown});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  server_->Type(WindowOf("scanplot"), "a");
  ASSERT_EQ(child->Wait(20s).exitCode, 0);
  const auto bytes = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  EXPECT_FALSE(bytes(headless).empty());
  EXPECT_EQ(bytes(shown), bytes(headless));
}

// The window's icon is the launcher's, as the window manager reads it (_NET_WM_ICON: the width,
// the height, then each pixel as 0xAARRGGBB).
TEST_F(InAWindow, HasTheLaunchersIcon) {
  const auto child = Start(FOCIPLOT_PATH);
  ASSERT_NE(child, nullptr);
  const Window window = WindowOf("fociplot");
  const testing_support::ProcessResult said = testing_support::RunProcess(
      {"xprop", {"-id", std::to_string(window), "-notype", "32c", "_NET_WM_ICON"}, {server_->Variable()}});
  ASSERT_EQ(said.exitCode, 0) << said.err;
  std::istringstream values(said.out.substr(said.out.find('=') + 1));
  std::vector<unsigned long> icon;
  for (std::string value; std::getline(values, value, ',');) icon.push_back(std::stoul(value));
  ASSERT_GE(icon.size(), 2U) << said.out;
  EXPECT_EQ(icon[0], 48U);
  EXPECT_EQ(icon[1], 48U);
  ASSERT_EQ(icon.size(), 2U + 48U * 48U);
  const std::filesystem::path program = std::filesystem::path(FOCIPLOT_PATH);
  const testing_support::Image picture = testing_support::ReadPng(
      (program.parent_path().parent_path() / "share/icons/hicolor/48x48/apps/fociplot.png").string());
  int opaque = 0;
  for (int i = 0; i < 48 * 48; ++i) {
    const unsigned long argb = icon[2U + static_cast<std::size_t>(i)];
    if ((argb >> 24) != 0xFF) continue;
    ++opaque;
    EXPECT_EQ(argb & 0xFFFFFFU, picture.pixels[static_cast<std::size_t>(i)] & 0xFFFFFFU) << "pixel " << i;
  }
  EXPECT_GT(opaque, 48 * 48 / 4) << "hardly a picture";
  server_->Close(window);
  ExpectEndsWell(*child, "closing the window");
}

// SDL's own variables still choose how the window is drawn.
TEST_F(InAWindow, SdlsVariablesMayChooseAnotherRenderer) {
  const auto child = Start(SCANPLOT_PATH, {"SDL_RENDER_DRIVER=opengl", "SDL_FRAMEBUFFER_ACCELERATION=1"});
  ASSERT_NE(child, nullptr);
  EXPECT_NE(testing_support::MappedFiles(child->Pid()).find("/libGL"), std::string::npos) << "not the renderer asked for";
  server_->Close(WindowOf("scanplot"));
  ExpectEndsWell(*child, "closing the window");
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
  WaitUntilShown(*child);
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
  ExpectEndsWell(*child, "closing the window");
}

INSTANTIATE_TEST_SUITE_P(
    AdaptersAndDisplays, AtEveryScale,
    ::testing::Values(ScaleCase{"vga", "2560x1600", 3 * 640, 3 * 480}, ScaleCase{"vga", "1920x1440", 2 * 640, 2 * 480},
                      // 350 rows of pixels 10000 high to 7750 wide: 451.6 rows of square ones
                      ScaleCase{"ega", "1920x1440", 2 * 640, 903}, ScaleCase{"ega", "2560x1600", 3 * 640, 1355},
                      ScaleCase{"ibm8514", "2560x1600", 1024, 768}, ScaleCase{"ibm8514", "3840x2160", 2 * 1024, 2 * 768},
                      // not a whole scale within 90% of the display, but scale 1 in the whole of it
                      ScaleCase{"ibm8514", "1100x820", 1024, 768}),
    [](const ::testing::TestParamInfo<ScaleCase>& tested) {
      return std::string(tested.param.adapter) + "_on_" + tested.param.display;
    });

TEST_F(InAWindow, WaitingUsesAlmostNoProcessorAndClosingTheWindowEndsIt) {
  const auto child = Start(SCANPLOT_PATH);
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const double before = testing_support::CpuSeconds(child->Pid());
  std::this_thread::sleep_for(2s);
  EXPECT_LT(testing_support::CpuSeconds(child->Pid()) - before, 0.1) << "more than 5% of a core while waiting";
  server_->Close(WindowOf("scanplot"));
  ExpectEndsWell(*child, "closing the window");
}

// Closed as soon as its title says it is finished, as a user may: nothing that was on its way
// to the X server about the window may outlive it (bench/window_exit_stress.sh runs this many
// times on a loaded machine).
TEST_F(InAWindow, AFinishedWindowClosedAtOnceEndsWellSayingNothing) {
  const auto child = Start(SCANPLOT_PATH);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(WaitFor([&] { return server_->AnyFinished(); }, 120s)) << "the drawing never finished";
  server_->Close(WindowOf("scanplot"));
  const testing_support::ProcessResult result = ExpectEndsWell(*child, "closing the window");
  EXPECT_EQ(result.err, "bgi: window shown\n");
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

// The headless picture of a program on an adapter, written into `folder`.
std::string HeadlessPicture(const char* program, const std::string& adapter, const std::string& folder) {
  const std::string png = folder + "/headless-" + adapter + ".png";
  const testing_support::ProcessResult headless =
      testing_support::RunProcess({program, {}, {"BGI_SNAPSHOT=" + png, "BGI_ADAPTER=" + adapter}});
  EXPECT_EQ(headless.exitCode, 0) << headless.err;
  return png;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What of a capture shows the screen: all but the letterbox's black round it.
Geometry PictureIn(const testing_support::Image& shot) {
  int left = shot.width;
  int right = -1;
  int top = shot.height;
  int bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// The screen shown smaller than it is, at `shown` in the capture: every drawn pixel of the
// picture (anything but its white) shows as a drawn window pixel at its place, give or take
// one; and no drawn window pixel shows where the picture has none.
std::string LostAndInventedPixels(const testing_support::Image& shot, const Geometry& shown, const testing_support::Image& picture) {
  const auto drawn = [](std::uint32_t rgb) { return rgb != 0xFFFFFFU; };
  const auto anyDrawn = [&drawn](const testing_support::Image& image, int x0, int y0, int x1, int y1, const Geometry& within) {
    for (int y = std::max(y0, within.y); y < std::min(y1, within.y + within.height); ++y) {
      for (int x = std::max(x0, within.x); x < std::min(x1, within.x + within.width); ++x) {
        if (drawn(image.At(x, y))) return true;
      }
    }
    return false;
  };
  const Geometry whole{0, 0, picture.width, picture.height};
  std::ostringstream report;
  int lost = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!drawn(picture.At(x, y))) continue;
      const int wx = shown.x + x * shown.width / picture.width;
      const int wy = shown.y + y * shown.height / picture.height;
      if (anyDrawn(shot, wx - 1, wy - 1, wx + 2, wy + 2, shown)) continue;
      if (lost++ == 0) report << "screen pixel (" << x << ", " << y << ") is lost; ";
    }
  }
  int invented = 0;
  for (int wy = shown.y; wy < shown.y + shown.height; ++wy) {
    for (int wx = shown.x; wx < shown.x + shown.width; ++wx) {
      if (!drawn(shot.At(wx, wy))) continue;
      const int x0 = (wx - shown.x) * picture.width / shown.width;
      const int y0 = (wy - shown.y) * picture.height / shown.height;
      const int x1 = ((wx - shown.x + 1) * picture.width + shown.width - 1) / shown.width;
      const int y1 = ((wy - shown.y + 1) * picture.height + shown.height - 1) / shown.height;
      if (anyDrawn(picture, x0 - 1, y0 - 1, x1 + 1, y1 + 1, whole)) continue;
      if (invented++ == 0) report << "window pixel (" << wx << ", " << wy << ") shows a line the screen does not have; ";
    }
  }
  if (lost + invented == 0) return "";
  report << lost << " drawn screen pixels lost and " << invented << " window pixels drawn from nothing";
  return report.str();
}

// 350 tall rows on 903 window rows are 2.58 window rows each: shown sharply, each one-pixel
// line weighs the same 2.58 rows wherever it falls, with at least one row of its own colour.
class OnADisplayForTallRows : public InAWindow {
 protected:
  std::string DisplaySize() const override { return "1920x1440"; }
};

TEST_F(OnADisplayForTallRows, EveryRowShowsAtTheSameWeightWithARowOfItsOwn) {
  const testing_support::TempFolder temp;
  const testing_support::Image picture = testing_support::ReadPng(HeadlessPicture(BANDPLOT_PATH, "ega", temp.Path()));
  const auto child = Start(BANDPLOT_PATH, {"BGI_ADAPTER=ega"});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const std::optional<testing_support::Image> shot = server_->Capture(WindowOf("bandplot"));
  ASSERT_TRUE(shot.has_value()) << "no window to capture";
  ASSERT_EQ(shot->width, 2 * 640);
  ASSERT_EQ(shot->height, 903);
  const double rowHeight = 903.0 / 350;
  const auto channel = [](std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); };
  int lines = 0;
  for (const int x : {100, 333, 500}) {
    for (int y = 1; y + 1 < picture.height; ++y) {
      const std::uint32_t colour = picture.At(x, y);
      if (colour == 0xFFFFFFU || picture.At(x, y - 1) != 0xFFFFFFU || picture.At(x, y + 1) != 0xFFFFFFU) continue;
      ++lines;  // a line one screen row high on white: how much of it each window row shows
      int shift = 0;
      for (const int s : {8, 16}) {
        if (channel(colour, s) < channel(colour, shift)) shift = s;
      }
      double weight = 0;
      double strongest = 0;
      for (int wy = static_cast<int>(y * rowHeight) - 1; wy <= static_cast<int>((y + 1) * rowHeight) + 1; ++wy) {
        const double share = (255.0 - channel(shot->At(2 * x, wy), shift)) / (255.0 - channel(colour, shift));
        weight += share;
        strongest = std::max(strongest, share);
      }
      EXPECT_NEAR(weight, rowHeight, 0.05) << "the line at screen row " << y << ", column " << x;
      EXPECT_GT(strongest, 0.99) << "no window row of the line's own colour at screen row " << y << ", column " << x;
    }
  }
  EXPECT_GE(lines, 6) << "too few lines to tell";
  server_->Type(WindowOf("bandplot"), "a");
  ExpectEndsWell(*child);
}

TEST_F(InAWindow, TheTitleNamesTheProgramTheAdapterItsModeAndTheState) {
  const auto child = Start(SCANPLOT_PATH, {"BGI_ADAPTER=ega"});
  ASSERT_NE(child, nullptr);
  const Window window = WindowOf("scanplot");
  EXPECT_TRUE(WaitFor([&] { return server_->Title(window) == "scanplot - ega 640x350 - finished: press any key"; }))
      << server_->Title(window);
  server_->Type(window, "a");
  ExpectEndsWell(*child);
}

TEST_F(InAWindow, CtrlF5WritesTheScreenToTheFirstFreeNameAndTheWaitGoesOn) {
  const testing_support::TempFolder temp;
  const std::string headless = HeadlessPicture(BANDPLOT_PATH, "vga", temp.Path());
  const std::string folder = temp.Path() + "/here";
  std::filesystem::create_directory(folder);
  const std::string users = "a file of the user's";
  std::ofstream(folder + "/bandplot-vga-1.png") << users;
  const auto child = Start(BANDPLOT_PATH, {"BGI_SCREENSHOTS=" + folder});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const Window window = WindowOf("bandplot");

  server_->Type(window, "ctrl+F5");
  const std::string written = "screen written to " + folder + "/bandplot-vga-2.png";
  ASSERT_TRUE(child->WaitForOutput("bgi: " + written + "\n", 20s));
  EXPECT_TRUE(WaitFor([&] { return server_->Title(window) == "bandplot - vga 640x480 - " + written; })) << server_->Title(window);
  EXPECT_EQ(Contents(folder + "/bandplot-vga-2.png"), Contents(headless)) << "not the headless run's PNG";
  EXPECT_EQ(Contents(folder + "/bandplot-vga-1.png"), users);
  // A few seconds later the title says again what it said.
  EXPECT_TRUE(WaitFor([&] { return server_->Title(window) == "bandplot - vga 640x480 - finished: press any key"; }, 20s))
      << server_->Title(window);

  // A screen that cannot be written is one line, also in the title, and the wait goes on: the
  // next Ctrl+F5 is taken too (its line is the sign that the one before did not end the wait).
  std::filesystem::remove_all(folder);
  const std::string failed = "screen not written: cannot write '" + folder + "/bandplot-vga-1.png': No such file or directory";
  server_->Type(window, "ctrl+F5");
  EXPECT_TRUE(child->WaitForOutput("bgi: " + failed + "\n", 20s)) << "Ctrl+F5 ended the wait";
  EXPECT_TRUE(WaitFor([&] { return server_->Title(window) == "bandplot - vga 640x480 - " + failed; })) << server_->Title(window);
  server_->Type(window, "ctrl+F5");
  EXPECT_TRUE(child->WaitForOutput("bgi: " + failed + "\n", 20s, 2)) << "a failed Ctrl+F5 ended the wait";
  WaitUntilIdle(*child);
  server_->Type(window, "a");
  const testing_support::ProcessResult result = ExpectEndsWell(*child);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 4) << result.err;
}

// Without BGI_SCREENSHOTS, into curveplots in the folder user-dirs.dirs names for pictures,
// made where it is missing; else ~/Pictures.
TEST_F(InAWindow, CtrlF5WritesIntoThePicturesFolder) {
  const testing_support::TempFolder home;
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named in user-dirs.dirs" : "~/Pictures");
    std::filesystem::create_directories(home.Path() + "/config");
    std::ofstream(home.Path() + "/config/user-dirs.dirs") << "# written by a test\n"
                                                           << (named ? "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n" : "");
    const std::string pictures = named ? "Bilder" : "Pictures";
    const auto child = Start(BANDPLOT_PATH, {"HOME=" + home.Path(), "XDG_CONFIG_HOME=" + home.Path() + "/config", "BGI_SCREENSHOTS="});
    ASSERT_NE(child, nullptr);
    WaitUntilShown(*child);
    const Window window = WindowOf("bandplot");
    server_->Type(window, "ctrl+F5");
    const std::string written = "screen written to ~/" + pictures + "/curveplots/bandplot-vga-1.png";
    EXPECT_TRUE(child->WaitForOutput("bgi: " + written + "\n", 10s));
    EXPECT_TRUE(WaitFor([&] { return server_->Title(window) == "bandplot - vga 640x480 - " + written; })) << server_->Title(window);
    EXPECT_TRUE(std::filesystem::is_regular_file(home.Path() + "/" + pictures + "/curveplots/bandplot-vga-1.png"));
    server_->Type(window, "a");
    ExpectEndsWell(*child);
  }
}

TEST_F(InAWindow, AWindowMadeSmallerThanTheScreenStillShowsEveryDrawnLine) {
  const testing_support::TempFolder temp;
  const testing_support::Image picture = testing_support::ReadPng(HeadlessPicture(BANDPLOT_PATH, "vga", temp.Path()));
  const auto child = Start(BANDPLOT_PATH);
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const Window window = WindowOf("bandplot");
  server_->Resize(window, 500, 377);
  EXPECT_TRUE(WaitFor([&] { return server_->Place(window).width == 500; })) << server_->Place(window);
  // Until the program has heard of it: the screen shown in its proportions, the rest black.
  const auto inProportion = [&] {
    const std::optional<testing_support::Image> shot = server_->Capture(window);
    return shot.has_value() && shot->width == 500 && PictureIn(*shot).height == 375;
  };
  ASSERT_TRUE(WaitFor(inProportion)) << "the window never showed the screen 375 high in its proportions";
  WaitUntilShown(*child);
  const std::optional<testing_support::Image> shot = server_->Capture(window);
  ASSERT_TRUE(shot.has_value()) << "no window to capture";
  const Geometry shown = PictureIn(*shot);
  EXPECT_EQ(shown.height, 375) << "the screen's proportions";
  EXPECT_EQ(LostAndInventedPixels(*shot, shown, picture), "");
  server_->Close(window);
  ExpectEndsWell(*child, "closing the window");
}

// Made larger than a whole scale, the window is filled sharply in the screen's proportions;
// with BGI_SCALE=whole, at the largest whole scale, as before.
TEST_F(InAWindow, AWindowMadeLargerFillsItSharplyOrAtAWholeScale) {
  const testing_support::TempFolder temp;
  const testing_support::Image picture = testing_support::ReadPng(HeadlessPicture(BANDPLOT_PATH, "vga", temp.Path()));
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole" : "fill");
    const auto child = Start(BANDPLOT_PATH, {whole ? "BGI_SCALE=whole" : "BGI_SCALE=fill"});
    ASSERT_NE(child, nullptr);
    WaitUntilShown(*child);
    const Window window = WindowOf("bandplot");
    server_->Resize(window, 2000, 1300);
    const Geometry expected = whole ? Geometry{360, 170, 1280, 960} : Geometry{133, 0, 1733, 1300};
    ASSERT_TRUE(WaitFor([&] {
      const std::optional<testing_support::Image> shot = server_->Capture(window);
      return shot.has_value() && shot->width == 2000 && shot->height == 1300 && PictureIn(*shot) == expected;
    })) << "the window never showed the screen at " << expected;
    const std::optional<testing_support::Image> shot = server_->Capture(window);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(LostAndInventedPixels(*shot, PictureIn(*shot), picture), "");
    server_->Close(window);
    ExpectEndsWell(*child, "closing the window");
  }
}

TEST_F(InAWindow, WhenTheXServerGoesTheProgramEndsAtOnceSayingSo) {
  const auto child = Start(SCANPLOT_PATH);
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  server_->Stop();
  const testing_support::ProcessResult result = child->Wait(3s);
  EXPECT_FALSE(result.timedOut) << "still running 3 s after its display went";
  EXPECT_EQ(result.signal, 0);
  EXPECT_NE(result.exitCode, 0);
  const std::string said = result.err.substr(result.err.find('\n') + 1);  // after "bgi: window shown"
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
}

// Enter and F5 without the modifiers that make them the window's own keys are keys like any.
class AKeyLikeAWindowKey : public InAWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(AKeyLikeAWindowKey, EndsTheWait) {
  const auto child = Start(SCANPLOT_PATH);
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  server_->Type(WindowOf("scanplot"), GetParam());
  ExpectEndsWell(*child, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EnterAndF5, AKeyLikeAWindowKey, ::testing::Values("Return", "F5"),
                         [](const ::testing::TestParamInfo<const char*>& key) { return std::string(key.param); });

// A window manager round the windows.
class InAManagedWindow : public InAWindow {
 protected:
  bool Managed() const override { return true; }
  std::string DisplaySize() const override { return "1920x1080"; }
};

// The window tests start their programs as soon as the server is up: the manager must manage
// a window mapped at that moment, not leave it unmapped (a program waiting for it would wait
// for good).
TEST_F(InAManagedWindow, TheManagerFramesAWindowMappedTheMomentTheServerIsUp) {
  Display* display = server_->display();
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
  XMapWindow(display, window);
  XFlush(display);
  const auto framed = [&] {
    Window ignored = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &ignored, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    return parent != root;
  };
  EXPECT_TRUE(WaitFor(framed, 20s)) << "the manager never took the window in";
  XDestroyWindow(display, window);
}

// The key, and whether BGI_SCALE=whole is set.
class FullscreenKey : public InAManagedWindow, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(FullscreenKey, FillsTheDisplayAndBringsTheWindowBackWithoutEndingTheWait) {
  const auto [key, whole] = GetParam();
  const testing_support::Image picture = testing_support::ReadPng(std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png");
  const testing_support::TempFolder temp;
  const auto child = Start(BANDPLOT_PATH, {whole ? "BGI_SCALE=whole" : "BGI_SCALE=", "BGI_SCREENSHOTS=" + temp.Path()});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const Window window = WindowOf("bandplot");
  const Geometry windowed = server_->Place(window);
  ASSERT_EQ(windowed.width, 2 * 640) << "twice the screen fits 90% of 1920 x 1080";

  server_->Type(window, key);
  const Geometry display{0, 0, 1920, 1080};
  EXPECT_TRUE(WaitFor([&] { return server_->Place(window) == display; })) << server_->Place(window);
  // Twice the screen in the middle, or filling the display's height at 1.5 times; black round it.
  const Geometry shown = whole ? Geometry{320, 60, 1280, 960} : Geometry{240, 0, 1440, 1080};
  const auto letterboxed = [&] {
    const std::optional<testing_support::Image> shot = server_->Capture(window);
    if (!shot || shot->width != 1920 || shot->height != 1080 || shot->At(0, 0) != 0 || shot->At(1919, 1079) != 0) return false;
    if (!(PictureIn(*shot) == shown)) return false;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (shot->At(shown.x + (2 * x + 1) * shown.width / 1280, shown.y + (2 * y + 1) * shown.height / 960) != picture.At(x, y)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(WaitFor(letterboxed)) << "not the screen at " << shown << " of the display";
  ExpectStillWaiting(*child, window, key);

  server_->Type(window, key);
  EXPECT_TRUE(WaitFor([&] { return server_->Place(window) == windowed; })) << server_->Place(window) << ", not " << windowed;
  ExpectStillWaiting(*child, window, std::string(key) + " again");
  server_->Type(window, "a");
  ExpectEndsWell(*child);
}

INSTANTIATE_TEST_SUITE_P(F11AndAltEnter, FullscreenKey,
                         ::testing::Combine(::testing::Values("F11", "alt+Return"), ::testing::Values(false, true)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, bool>>& tested) {
                           return std::string(std::get<0>(tested.param)[0] == 'F' ? "F11" : "AltEnter") +
                                  (std::get<1>(tested.param) ? "_whole" : "_fill");
                         });

class OnASmallDisplay : public InAManagedWindow {
 protected:
  std::string DisplaySize() const override { return "1366x768"; }
};

TEST_F(OnASmallDisplay, TheWholeWindowFitsAndEveryDrawnLineShows) {
  const testing_support::TempFolder temp;
  const testing_support::Image picture = testing_support::ReadPng(HeadlessPicture(FOCIPLOT_PATH, "ibm8514", temp.Path()));
  const auto child = Start(FOCIPLOT_PATH, {"BGI_ADAPTER=ibm8514"});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const Window window = WindowOf("fociplot");
  const Geometry place = server_->Place(window);
  const Frame frame = server_->FrameOf(window);
  EXPECT_GT(frame.top, 0) << "no title bar from the window manager";
  EXPECT_GE(place.x - frame.left, 0) << place;
  EXPECT_GE(place.y - frame.top, 0) << place;
  EXPECT_LE(place.x + place.width + frame.right, 1366) << place;
  EXPECT_LE(place.y + place.height + frame.bottom, 768) << place;

  const std::optional<testing_support::Image> shot = server_->Capture(window);
  ASSERT_TRUE(shot.has_value()) << "no window to capture";
  const Geometry shown = PictureIn(*shot);
  EXPECT_LT(shown.height, 768);
  EXPECT_NEAR(static_cast<double>(shown.width) / shown.height, 1024.0 / 768.0, 0.01) << "the screen's proportions";
  EXPECT_EQ(LostAndInventedPixels(*shot, shown, picture), "") << "the frame, the axes, the curve and the end marker";
  server_->Type(window, "a");
  ExpectEndsWell(*child);
}

// On a laptop's display, vga fullscreen fills the display's height, and no line is lost.
TEST_F(OnASmallDisplay, FullscreenFillsTheHeightSharply) {
  const testing_support::TempFolder temp;
  const testing_support::Image picture = testing_support::ReadPng(HeadlessPicture(FOCIPLOT_PATH, "vga", temp.Path()));
  const auto child = Start(FOCIPLOT_PATH, {"BGI_ADAPTER=vga"});
  ASSERT_NE(child, nullptr);
  WaitUntilShown(*child);
  const Window window = WindowOf("fociplot");
  server_->Type(window, "F11");
  const auto filled = [&] {
    const std::optional<testing_support::Image> shot = server_->Capture(window);
    return shot.has_value() && shot->height == 768 && PictureIn(*shot).height >= 0.95 * 768;
  };
  ASSERT_TRUE(WaitFor(filled)) << "the screen does not fill 95% of the display's height";
  WaitUntilShown(*child);
  const std::optional<testing_support::Image> shot = server_->Capture(window);
  ASSERT_TRUE(shot.has_value());
  const Geometry shown = PictureIn(*shot);
  EXPECT_EQ(shown, (Geometry{171, 0, 1024, 768}));
  EXPECT_EQ(LostAndInventedPixels(*shot, shown, picture), "");
  server_->Type(window, "a");
  ExpectEndsWell(*child);
}

// A display that takes the connection and never answers fails as no display does, in a few
// seconds.
TEST(ASilentDisplay, FailsAsNoDisplayDoes) {
  if (mkdir("/tmp/.X11-unix", 0700) == 0) chmod("/tmp/.X11-unix", 01777);  // as an X server makes it
  std::string path;
  int listening[2] = {-1, -1};
  int number = 177;
  for (; number < 277 && listening[1] < 0; ++number) {
    path = "/tmp/.X11-unix/X" + std::to_string(number);
    // Xlib tries the abstract name first, then the file: both are ours, and both are silent.
    for (int i = 0; i < 2; ++i) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + (i == 0 ? 1 : 0), path.data(), path.size());
      listening[i] = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (bind(listening[i], reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listening[i], 8) != 0) {
        for (int& fd : listening) {
          if (fd >= 0) close(fd);
          fd = -1;
        }
        break;
      }
    }
  }
  ASSERT_GE(listening[1], 0) << "no free display number";
  const std::string display = "DISPLAY=:" + std::to_string(number - 1);
  // Under AddressSanitizer, with every leak reported: SDL and the libraries it loaded give back what they took.
  const std::vector<std::string> environment = {"WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "BGI_SNAPSHOT=", "LSAN_OPTIONS="};
  std::vector<std::string> silent = environment;
  silent.push_back(display);
  // The program gives up on the display after 5 s; a minute is for a loaded machine alone.
  const testing_support::ProcessResult result = testing_support::RunProcess({FOCIPLOT_PATH, {}, silent}, 60s);
  for (const int fd : listening) close(fd);
  unlink(path.c_str());

  ASSERT_FALSE(result.timedOut) << "still waiting for the silent display after a minute";
  // No display named, and a display named that nothing serves (the silent one, gone).
  for (const std::string& gone : {std::string("DISPLAY="), display}) {
    SCOPED_TRACE(gone);
    std::vector<std::string> none = environment;
    none.push_back(gone);
    const testing_support::ProcessResult without = testing_support::RunProcess({FOCIPLOT_PATH, {}, none});
    EXPECT_EQ(without.exitCode, 1) << without.err;
    EXPECT_EQ(result.exitCode, without.exitCode);
    EXPECT_EQ(result.out, without.out);
    EXPECT_EQ(std::count(without.err.begin(), without.err.end(), '\n'), 2) << without.err;
    EXPECT_NE(result.err.find("bgi: no display to open a window on ("), std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(result.err.find('\n')), without.err.substr(without.err.find('\n'))) << "not the same hint";
  }
}

// A compositor that takes the connection and never answers: the same, whether the session
// names its socket by a path or in its runtime folder.
TEST(ASilentCompositor, FailsWithinTheTime) {
  const testing_support::TempFolder temp;
  const std::string path = temp.Path() + "/wayland-silent";
  sockaddr_un address{};
  ASSERT_LT(path.size(), sizeof address.sun_path);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ASSERT_EQ(listen(listening, 8), 0);
  const std::vector<std::vector<std::string>> sessions = {
      {"WAYLAND_DISPLAY=" + path},
      {"WAYLAND_DISPLAY=wayland-silent", "XDG_RUNTIME_DIR=" + temp.Path()},
  };
  for (const std::vector<std::string>& session : sessions) {
    SCOPED_TRACE(session.front());
    std::vector<std::string> environment = {"DISPLAY=", "SDL_VIDEODRIVER=", "BGI_SNAPSHOT=", "LSAN_OPTIONS="};
    environment.insert(environment.end(), session.begin(), session.end());
    const testing_support::ProcessResult result = testing_support::RunProcess({FOCIPLOT_PATH, {}, environment}, 60s);
    ASSERT_FALSE(result.timedOut) << "still waiting for the silent compositor after a minute";
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "bgi: no display to open a window on (the display server did not answer within 5 s)");
  }
  close(listening);
}

// The window tests themselves, where no window can appear: they fail with a message, and
// their X server goes with them.
TEST(WindowTestsWithoutAWindow, FailCleanlyAndStopTheirXServer) {
  const std::string missing = XServer::MissingTools(false);
  if (!missing.empty()) GTEST_SKIP() << missing;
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
