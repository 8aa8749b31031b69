// The desktop window's own decisions, the same on every system: tried on a system of the
// test's own that records what the window was asked to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/adapter.hpp"
#include "platform/desktop/window_core.hpp"
#include "platform/desktop/window_layout.hpp"
#include "platform/desktop/window_pixels.hpp"
#include "platform/frame_rate.hpp"
#include "platform/screen.hpp"

namespace {

using platform::Desktop;
using platform::ScreenLayout;
using platform::WindowEvent;
using platform::WindowKey;
using platform::WindowPlace;
using platform::WindowSize;

platform::Adapter AdapterNamed(const char* name) { return *platform::FindAdapter(name); }

platform::Screen ScreenOf(const platform::Adapter& adapter) { return platform::Screen(adapter.maxX + 1, adapter.maxY + 1); }

struct FirstPlaceCase {
  const char* adapter;
  Desktop desktop;
  WindowPlace place;
};

void PrintTo(const FirstPlaceCase& c, std::ostream* out) {
  *out << c.adapter << " on " << c.desktop.usable.width << "x" << c.desktop.usable.height << " at density " << c.desktop.density;
}

class FirstPlace : public ::testing::TestWithParam<FirstPlaceCase> {};

TEST_P(FirstPlace, IsTheLargestWholeScaleThatFitsTheUsableDesktopWithItsFrame) {
  const FirstPlaceCase& c = GetParam();
  const platform::Adapter adapter = AdapterNamed(c.adapter);
  const platform::Screen screen = ScreenOf(adapter);
  EXPECT_EQ(platform::FirstPlace(platform::ShownScreen(screen, adapter), c.desktop), c.place);
}

constexpr Desktop kBare1100{{0, 0, 1100, 820}, 0, 0, 0, 0, 1};
constexpr Desktop kFramed1080{{0, 0, 1920, 1080}, 31, 8, 8, 8, 1};  // a title bar above
constexpr Desktop kLaptop{{0, 0, 1366, 740}, 28, 2, 2, 2, 1};
constexpr Desktop kDense{{0, 0, 1280, 800}, 0, 0, 0, 0, 2};  // 2560 x 1600 pixels
constexpr Desktop kOffset{{100, 50, 2560, 1600}, 0, 0, 0, 0, 1};
constexpr Desktop kTiny{{0, 0, 600, 400}, 30, 5, 5, 5, 1};

INSTANTIATE_TEST_SUITE_P(
    Desktops, FirstPlace,
    ::testing::Values(FirstPlaceCase{"vga", kOffset, {420, 130, 1920, 1440}},
                      FirstPlaceCase{"ega", kOffset, {420, 172, 1920, 1355}},
                      // scale 2 in 90% of the work area, and with its frame in the whole of it
                      FirstPlaceCase{"vga", kFramed1080, {320, 71, 1280, 960}},
                      // no whole scale in 90%, scale 1 in the whole
                      FirstPlaceCase{"ibm8514", kBare1100, {38, 26, 1024, 768}},
                      FirstPlaceCase{"vga", kDense, {160, 40, 960, 720}},
                      // below scale 1: as large as fits with the frame, in proportion
                      FirstPlaceCase{"ibm8514", kLaptop, {210, 28, 946, 710}},
                      FirstPlaceCase{"vga", kTiny, {57, 30, 486, 365}}),
    [](const ::testing::TestParamInfo<FirstPlaceCase>& tested) { return "case" + std::to_string(tested.index); });

struct LayoutCase {
  const char* adapter;
  WindowSize inside;
  bool wholeOnly;
  ScreenLayout::Way way;
  int left, top, width, height;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.adapter << " in " << c.inside.width << "x" << c.inside.height << (c.wholeOnly ? ", whole scales" : ", filling");
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, FillsInTheAdaptersProportionsOrKeepsToWholeScales) {
  const LayoutCase& c = GetParam();
  const platform::Adapter adapter = AdapterNamed(c.adapter);
  const platform::Screen screen = ScreenOf(adapter);
  const ScreenLayout layout = platform::LayoutIn(platform::ShownScreen(screen, adapter), c.inside, c.wholeOnly);
  EXPECT_EQ(layout.way, c.way);
  EXPECT_EQ(layout.left, c.left);
  EXPECT_EQ(layout.top, c.top);
  EXPECT_EQ(layout.width, c.width);
  EXPECT_EQ(layout.height, c.height);
}

using Way = ScreenLayout::Way;
INSTANTIATE_TEST_SUITE_P(
    Insides, Layout,
    ::testing::Values(
        // a laptop's display, fullscreen: the whole height
        LayoutCase{"vga", {1366, 768}, false, Way::kSmooth, 171, 0, 1024, 768},
        LayoutCase{"vga", {1366, 768}, true, Way::kWhole, 363, 144, 640, 480},
        LayoutCase{"vga", {1920, 1080}, false, Way::kSmooth, 240, 0, 1440, 1080},
        LayoutCase{"vga", {1920, 1080}, true, Way::kWhole, 320, 60, 1280, 960},
        // a whole scale that fills one way is that alone
        LayoutCase{"vga", {1280, 1000}, false, Way::kWhole, 0, 20, 1280, 960},
        LayoutCase{"vga", {1300, 960}, false, Way::kWhole, 10, 0, 1280, 960},
        // tall pixels: whole columns, rows smoothly
        LayoutCase{"ega", {1280, 903}, false, Way::kSmooth, 0, 0, 1280, 903},
        LayoutCase{"ega", {1280, 903}, true, Way::kSmooth, 0, 0, 1280, 903},
        LayoutCase{"vga", {1200, 800}, false, Way::kSmooth, 66, 0, 1067, 800},
        // smaller than the screen: no line lost
        LayoutCase{"vga", {500, 377}, false, Way::kReduced, 0, 1, 500, 375},
        LayoutCase{"vga", {500, 377}, true, Way::kReduced, 0, 1, 500, 375}),
    [](const ::testing::TestParamInfo<LayoutCase>& tested) { return "case" + std::to_string(tested.index); });

// One-pixel lines, one screen row and one column each: shown smoothly at any size, each weighs
// the same, its share of the window's rows and columns.
TEST(SmoothScreen, EveryRowAndColumnWeighsTheSame) {
  platform::Screen screen(64, 48);
  for (int x = 0; x < 64; ++x) {
    for (int y = 0; y < 48; ++y) screen.Set(x, y, x % 8 == 3 || y % 8 == 5 ? 1 : 15);  // blue on white
  }
  for (const WindowSize size : {WindowSize{64, 48}, WindowSize{100, 75}, WindowSize{128, 96}, WindowSize{150, 113}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::vector<std::uint32_t> shown = platform::SmoothScreen(screen, size.width, size.height);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(size.width * size.height));
    // How blue window pixel (column, row) is: 0 white, 1 the lines' blue (no red).
    const auto dark = [&](int column, int row) {
      return 1.0 - static_cast<double>((shown[static_cast<std::size_t>(row * size.width + column)] >> 16) & 0xFFU) / 255.0;
    };
    const int clear = size.width * 3 / 64 - 1;  // a column between the upright lines (0, 1, 2)
    for (int line = 0; line < 6; ++line) {
      double weight = 0;
      for (int row = 0; row < size.height; ++row) {
        const double y = (row + 0.5) * 48.0 / size.height;
        if (y >= 8 * line && y < 8 * line + 8) weight += dark(clear, row);
      }
      EXPECT_NEAR(weight, size.height / 48.0, 0.02) << "the level line at screen row " << 8 * line + 5;
    }
    const int level = size.height * 2 / 48;  // a row between the level lines
    for (int line = 0; line < 8; ++line) {
      double weight = 0;
      for (int column = 0; column < size.width; ++column) {
        const double x = (column + 0.5) * 64.0 / size.width;
        if (x >= 8 * line && x < 8 * line + 8) weight += dark(column, level);
      }
      EXPECT_NEAR(weight, size.width / 64.0, 0.02) << "the upright line at screen column " << 8 * line + 3;
    }
  }
}

// A system of the test's own: what the window was asked, in order, on a clock the test sets.
struct Recorded {
  std::vector<std::string> calls;
  std::vector<WindowEvent> events;  // for the next Events
  WindowSize inside{640, 480};
  std::uint64_t now = 1000;
  std::optional<WindowPlace> placed;
  std::vector<std::string> titles;
  int shown = 0;
  std::uint64_t showMs = 0;  // how long showing a picture takes
  bool clockRuns = false;    // waits take their time, and bring the events due by then
  std::vector<std::pair<std::uint64_t, WindowEvent>> due;  // in order of time
  platform::WindowPicture last;
};

class RecordingSystem : public platform::WindowSystem {
 public:
  explicit RecordingSystem(Recorded& record) : record_(record) {}
  Desktop DesktopNow() override {
    record_.calls.push_back("desktop");
    return Desktop{{0, 0, 1920, 1080}, record_.placed ? 30 : 0, 0, 0, 0, 1};
  }
  void Create(const std::string& title, WindowSize size) override {
    record_.calls.push_back("create " + std::to_string(size.width) + "x" + std::to_string(size.height));
    record_.titles.push_back(title);
  }
  void Place(const WindowPlace& place) override {
    record_.calls.push_back("place " + std::to_string(place.width) + "x" + std::to_string(place.height));
    record_.placed = place;
  }
  WindowSize Inside() override { return record_.inside; }
  void Show(const platform::WindowPicture& picture) override {
    record_.calls.push_back("show");
    ++record_.shown;
    record_.last = picture;
    record_.now += record_.showMs;
  }
  void SetTitle(const std::string& title) override {
    record_.calls.push_back("title " + title);
    record_.titles.push_back(title);
  }
  void SetFullscreen(bool fullscreen) override { record_.calls.push_back(fullscreen ? "fullscreen" : "windowed"); }
  std::vector<WindowEvent> Events() override { return std::exchange(record_.events, {}); }
  void Wait(int ms) override {
    record_.calls.push_back("wait");
    if (!record_.clockRuns) return;
    record_.now += static_cast<std::uint64_t>(ms);
    while (!record_.due.empty() && record_.due.front().first <= record_.now) {
      record_.events.push_back(record_.due.front().second);
      record_.due.erase(record_.due.begin());
    }
  }
  std::uint64_t NowMs() override { return record_.now; }

 private:
  Recorded& record_;
};

std::vector<std::string> said;

std::string WriteScreen(const platform::Screen&, const platform::Adapter& adapter) {
  said.push_back(std::string(adapter.name));
  return "screen written to ~/Pictures/curveplots/fociplot-vga-" + std::to_string(said.size()) + ".png";
}

class AWindow : public ::testing::Test {
 protected:
  void Open(bool announce = false, bool whole = false) {
    said.clear();
    core_ = std::make_unique<platform::WindowCore>(platform::WindowHost{announce, whole, WriteScreen},
                                                   std::make_unique<RecordingSystem>(record_));
    core_->Open(screen_, adapter_);
  }
  WindowEvent Key(WindowKey key, bool ctrl = false, bool alt = false, bool repeated = false) const {
    return {WindowEvent::Kind::kKey, key, ctrl, alt, repeated};
  }
  std::string Title(const std::string& state) const { return "platform_test - vga 640x480 - " + state; }

  platform::Adapter adapter_ = AdapterNamed("vga");
  platform::Screen screen_ = ScreenOf(adapter_);
  Recorded record_;
  std::unique_ptr<platform::WindowCore> core_;
};

TEST_F(AWindow, IsCreatedForTheDesktopThenPlacedForItsFrameAndShowsTheScreen) {
  Open();
  ASSERT_GE(record_.calls.size(), 5U);
  EXPECT_EQ(record_.calls[0], "desktop");
  EXPECT_EQ(record_.calls[1], "create 1280x960");  // 90% of 1080 holds twice 480
  EXPECT_EQ(record_.calls[2], "desktop");
  EXPECT_EQ(record_.calls[3], "place 1280x960");
  EXPECT_EQ(record_.calls[4], "show");
  ASSERT_EQ(record_.titles.size(), 1U);
  EXPECT_EQ(record_.titles[0], Title("drawing"));
}

TEST_F(AWindow, SaysOnceThatItShowsWhenAskedTo) {
  for (const bool announce : {false, true}) {
    record_ = {};
    testing::internal::CaptureStderr();
    Open(announce);
    record_.now += 100;
    core_->Changed();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), announce ? "bgi: window shown\n" : "");
  }
}

TEST_F(AWindow, ShowsAChangedScreenAtMostOnceAFrame) {
  Open();
  const int first = record_.shown;
  for (int ms = 1; ms <= 4 * platform::kFrameMs; ++ms) {
    ++record_.now;
    core_->Changed();
  }
  EXPECT_EQ(record_.shown - first, 4);
}

TEST_F(AWindow, KeepsThreeQuartersOfTheTimeForTheDrawingWhenAFrameTakesLong) {
  Open();
  record_.showMs = 40;
  const int first = record_.shown;
  for (const std::uint64_t end = record_.now + 1600; record_.now < end;) {
    ++record_.now;
    core_->Changed();
  }
  // Each frame 40 ms to show and 120 ms of drawing after it: 10 in 1.6 s (one more may fall in).
  EXPECT_GE(record_.shown - first, 9);
  EXPECT_LE(record_.shown - first, 11);
}

TEST_F(AWindow, SaysFinishedOnlyOnceTheLastFrameShows) {
  Open();
  ++record_.now;
  core_->Changed();  // within the frame: not shown yet
  record_.calls.clear();
  EXPECT_FALSE(core_->KeyWaiting());
  ASSERT_GE(record_.calls.size(), 2U);
  EXPECT_EQ(record_.calls[0], "show");
  EXPECT_EQ(record_.calls[1], "title " + Title("finished: press any key"));
}

// A key's role, whatever it does: whether it ends the wait, and what the window was asked.
struct KeyCase {
  const char* name;
  WindowEvent event;
  bool endsTheWait;
  std::vector<std::string> asked;
};

class KeyRoles : public AWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRoles, EndTheWaitOrWorkTheWindow) {
  Open();
  EXPECT_FALSE(core_->KeyWaiting());
  record_.calls.clear();
  record_.events = {GetParam().event};
  testing::internal::CaptureStderr();  // what Ctrl+F5 says there is another test's
  const bool ended = core_->KeyWaiting();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ended, GetParam().endsTheWait);
  std::vector<std::string> asked;
  for (const std::string& call : record_.calls) {
    if (call == "fullscreen" || call == "windowed" || call.starts_with("title ")) asked.push_back(call);
  }
  EXPECT_EQ(asked, GetParam().asked);
}

const std::string kWritten = "title platform_test - vga 640x480 - screen written to ~/Pictures/curveplots/fociplot-vga-1.png";

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRoles,
    ::testing::Values(KeyCase{"a", {WindowEvent::Kind::kKey, WindowKey::kOther}, true, {}},
                      KeyCase{"Enter", {WindowEvent::Kind::kKey, WindowKey::kEnter}, true, {}},
                      KeyCase{"F5", {WindowEvent::Kind::kKey, WindowKey::kF5}, true, {}},
                      KeyCase{"Shift", {WindowEvent::Kind::kKey, WindowKey::kModifier}, false, {}},
                      KeyCase{"closed", {WindowEvent::Kind::kClosed}, true, {}},
                      KeyCase{"F11", {WindowEvent::Kind::kKey, WindowKey::kF11}, false, {"fullscreen"}},
                      KeyCase{"AltEnter", {WindowEvent::Kind::kKey, WindowKey::kEnter, false, true}, false, {"fullscreen"}},
                      KeyCase{"F11held", {WindowEvent::Kind::kKey, WindowKey::kF11, false, false, true}, false, {}},
                      KeyCase{"CtrlF5", {WindowEvent::Kind::kKey, WindowKey::kF5, true}, false, {kWritten}},
                      // the pace's keys, with no drawing to pace: nothing, and never kept
                      KeyCase{"Pause", {WindowEvent::Kind::kKey, WindowKey::kPause}, false, {}},
                      KeyCase{"F10", {WindowEvent::Kind::kKey, WindowKey::kF10}, false, {}},
                      KeyCase{"CtrlF11", {WindowEvent::Kind::kKey, WindowKey::kF11, true}, false, {}},
                      KeyCase{"CtrlF12", {WindowEvent::Kind::kKey, WindowKey::kF12, true}, false, {}},
                      KeyCase{"End", {WindowEvent::Kind::kKey, WindowKey::kEnd}, false, {}},
                      KeyCase{"F12", {WindowEvent::Kind::kKey, WindowKey::kF12}, true, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& tested) { return std::string(tested.param.name); });

TEST_F(AWindow, FullscreenAndBackShowTheScreenFilledAgain) {
  Open();
  record_.inside = {1920, 1080};
  record_.events = {Key(WindowKey::kF11)};
  EXPECT_FALSE(core_->KeyWaiting());
  EXPECT_EQ(record_.last.width, 1440);
  EXPECT_EQ(record_.last.height, 1080);
  EXPECT_EQ(record_.last.left, 240);
  record_.inside = {1280, 960};
  record_.events = {Key(WindowKey::kF11)};
  EXPECT_FALSE(core_->KeyWaiting());
  EXPECT_EQ(record_.calls.back(), "wait");
  EXPECT_EQ(record_.last.width, 640);
  EXPECT_EQ(record_.last.across, 2);
  EXPECT_EQ(record_.last.down, 2);
}

TEST_F(AWindow, TellsWhatCtrlF5DidInTheTitleForAFewSeconds) {
  Open();
  EXPECT_FALSE(core_->KeyWaiting());
  testing::internal::CaptureStderr();
  record_.events = {Key(WindowKey::kF5, true)};
  EXPECT_FALSE(core_->KeyWaiting());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "bgi: screen written to ~/Pictures/curveplots/fociplot-vga-1.png\n");
  EXPECT_EQ(said, std::vector<std::string>{"vga"});
  EXPECT_EQ(record_.titles.back(), Title("screen written to ~/Pictures/curveplots/fociplot-vga-1.png"));
  record_.now += 3000;
  EXPECT_FALSE(core_->KeyWaiting());
  EXPECT_EQ(record_.titles.back(), Title("screen written to ~/Pictures/curveplots/fociplot-vga-1.png"));
  record_.now += 2000;
  EXPECT_FALSE(core_->KeyWaiting());
  EXPECT_EQ(record_.titles.back(), Title("finished: press any key"));
}

TEST_F(AWindow, KeepsAKeyPressedWhileDrawing) {
  Open();
  record_.events = {Key(WindowKey::kOther)};
  record_.now += 100;
  core_->Changed();
  EXPECT_TRUE(core_->KeyWaiting());
}

// A paced drawing of 1000 evaluations over 10 s, in 5 rows and then 5 columns, on the test's
// clock: each wait takes the system's time it needs.
class APacedWindow : public AWindow {
 protected:
  void SetUp() override {
    Open();
    record_.clockRuns = true;
    core_->Planned({1000, std::chrono::seconds(10), 10, 2});
    start_ = core_->Now();
  }
  // How long, on the system's clock, the wait for the plan's time `at` took.
  std::uint64_t WaitFor(std::chrono::milliseconds at, std::uint64_t workDone) {
    const std::uint64_t before = record_.now;
    core_->WaitUntil(start_ + at, workDone);
    return record_.now - before;
  }
  // A key pressed `after` ms from now.
  void Press(std::uint64_t after, WindowKey key, bool ctrl = false) { record_.due.push_back({record_.now + after, Key(key, ctrl)}); }
  bool Titled(const std::string& state) const {
    return std::find(record_.titles.begin(), record_.titles.end(), Title(state)) != record_.titles.end();
  }

  std::chrono::steady_clock::time_point start_;
};

using std::chrono::milliseconds;

TEST_F(APacedWindow, WaitsForThePlansTimeTellingTheProgress) {
  EXPECT_EQ(WaitFor(milliseconds(1000), 100), 1000U);
  EXPECT_TRUE(Titled("drawing rows 10%"));
  EXPECT_EQ(WaitFor(milliseconds(6000), 600), 5000U);
  EXPECT_TRUE(Titled("drawing columns 60%"));
  EXPECT_EQ(WaitFor(milliseconds(5000), 600), 0U) << "a time gone by is not waited for";
  EXPECT_FALSE(core_->KeyWaiting());
  EXPECT_EQ(record_.titles.back(), Title("finished: press any key"));
}

TEST_F(APacedWindow, PauseStopsTheClockUntilPressedAgain) {
  Press(400, WindowKey::kPause);
  Press(3400, WindowKey::kPause);
  EXPECT_EQ(WaitFor(milliseconds(1000), 100), 4000U);
  EXPECT_TRUE(Titled("drawing rows 10% (paused)"));
  EXPECT_EQ(record_.titles.back(), Title("drawing rows 10%"));
}

TEST_F(APacedWindow, EachStepWhilePausedIsOneLinesTime) {
  Press(500, WindowKey::kPause);
  Press(2000, WindowKey::kF10);  // the clock from 0.5 s to 1.5 s
  EXPECT_EQ(WaitFor(milliseconds(1000), 50), 2000U);
  EXPECT_EQ(WaitFor(milliseconds(1400), 100), 0U);
  Press(3000, WindowKey::kF10);  // to 2.5 s
  EXPECT_EQ(WaitFor(milliseconds(2500), 150), 3000U);
  Press(1000, WindowKey::kPause);
  EXPECT_EQ(WaitFor(milliseconds(3000), 250), 1500U) << "going on from where the steps left it";
}

TEST_F(APacedWindow, FasterAndSlowerByDoublesAndHalves) {
  record_.events = {Key(WindowKey::kF12, true)};
  EXPECT_EQ(WaitFor(milliseconds(2000), 200), 1000U);
  EXPECT_TRUE(Titled("pace x2"));
  record_.events = {Key(WindowKey::kF11, true), Key(WindowKey::kF11, true)};
  EXPECT_EQ(WaitFor(milliseconds(3000), 300), 2000U);
  EXPECT_TRUE(Titled("pace x1/2"));
}

TEST_F(APacedWindow, EndFinishesTheDrawingAtOnceAndTheWaitGoesOn) {
  Press(100, WindowKey::kEnd);
  EXPECT_EQ(WaitFor(milliseconds(9000), 0), 100U);
  EXPECT_EQ(WaitFor(milliseconds(10000), 1000), 0U);
  EXPECT_FALSE(core_->KeyWaiting()) << "End is the window's own key";
  record_.events = {Key(WindowKey::kPause)};
  EXPECT_FALSE(core_->KeyWaiting());
  record_.events = {Key(WindowKey::kOther)};
  EXPECT_TRUE(core_->KeyWaiting());
}

TEST_F(APacedWindow, AKeyPressedWhileItDrawsEndsTheWaitOnceItIsDone) {
  Press(300, WindowKey::kOther);
  EXPECT_EQ(WaitFor(milliseconds(1000), 100), 1000U) << "a key does not hurry the drawing";
  EXPECT_TRUE(core_->KeyWaiting());
}

}  // namespace

