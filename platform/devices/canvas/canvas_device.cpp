#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>
#include <exception>
#include <vector>

#include "platform/display.hpp"
#include "platform/frame_rate.hpp"
#include "platform/paced_clock.hpp"
#include "platform/png/png_file.hpp"
#include "platform/output_file.hpp"

// The page's side of the device, in canvas_device.js.
extern "C" {
void curveplots_canvas_open(int width, int height, int xAspect, int yAspect);
// Shows rows [top, top + rows) of the RGBA picture, `width` pixels wide.
void curveplots_canvas_show(const std::uint8_t* rgba, int width, int top, int rows);
void curveplots_canvas_finished();
int curveplots_canvas_key_waiting();
// Whether the page has asked for the screen as a PNG file since it last asked.
int curveplots_canvas_save_wanted();
// Hands the page the PNG file at `path`, or, where `path` is null, the reason there is none.
void curveplots_canvas_saved(const char* path, const char* error);
// Gives the browser a turn: returns after `ms` milliseconds, or sooner: with kUntilKey as soon
// as a key comes in (or a request to save the screen), with kUntilControl as soon as a key or
// a control of the pace does. The program's stack is kept meanwhile (Asyncify).
void curveplots_canvas_yield(int ms, int until);
// The next control of the pace the page was given while the program drew (PaceControl), or 0.
int curveplots_canvas_pace_control();
// The drawing's state, for the page's status.
void curveplots_canvas_drawing(const char* state);
}

namespace platform {

namespace {

constexpr double kFirstFrameMs = 2.0 * kFrameMs;
// The clock is a call into the browser, dear beside a pixel: it is read once per so many
// changes, a small part of a frame at the rate the programs draw.
constexpr unsigned kChangesPerClockRead = 64;
constexpr int kKeyWaitMs = 50;
constexpr int kUntilKey = 1;
constexpr int kUntilControl = 2;
// As the page numbers them (canvas_device.js).
enum PaceControl { kNoControl = 0, kPause = 1, kStep = 2, kFinishNow = 3, kSlower = 4, kFaster = 5 };
constexpr double kMessageMs = 4000;
constexpr char kSavedScreenPath[] = "/screen.png";  // in the page's memory, read by the page at once

// The screen on a <canvas> of the page, one canvas pixel per screen pixel. The programs'
// loops stay blocking code: while they draw, the browser gets a turn (to paint and to take
// keys) each time the screen is shown, at most at display rate. The first turn comes after two
// frames' time of drawing, not at the start: each turn waits for the browser to paint (the
// first paint of the screen most of all), and a screen drawn within two frames is better
// shown once, whole. While it waits for a key, the screen can be saved as a PNG file, the same
// file a headless run writes. A paced drawing sleeps between its frames (the browser's turn),
// shows each once it is whole, tells its progress and follows the page's controls of the pace
// (pause, step, slower, faster, finish now), as a window does.
class CanvasDevice : public Device {
 public:
  void Open(const Screen& screen, const Adapter& adapter) override {
    screen_ = &screen;
    xAspect_ = adapter.xAspect;
    yAspect_ = adapter.yAspect;
    const std::size_t pixels = static_cast<std::size_t>(screen.Width()) * static_cast<std::size_t>(screen.Height());
    rgba_.resize(4 * pixels);
    shownIndices_.assign(pixels, kNeverShown);
    curveplots_canvas_open(screen.Width(), screen.Height(), adapter.xAspect, adapter.yAspect);
    stale_ = true;
    nextPresentMs_ = emscripten_get_now() + kFirstFrameMs;
  }

  void Changed() override {
    stale_ = true;
    if (!paced_ && ++changes_ % kChangesPerClockRead == 0 && emscripten_get_now() >= nextPresentMs_) Present();
  }

  bool KeyWaiting() override {
    if (!finished_) {
      finished_ = true;
      curveplots_canvas_finished();
    }
    if (stale_) Present();
    if (curveplots_canvas_key_waiting() != 0) return true;
    curveplots_canvas_yield(kKeyWaitMs, kUntilKey);
    if (curveplots_canvas_save_wanted() != 0) Save();
    return curveplots_canvas_key_waiting() != 0;
  }

  bool Watched() const override { return true; }

  void Planned(const DrawingPlan& plan) override {
    clock_.Start(plan, emscripten_get_now());
    Tell();
  }

  std::chrono::steady_clock::time_point Now() override { return clock_.Now(emscripten_get_now()); }

  void WaitUntil(std::chrono::steady_clock::time_point deadline, std::uint64_t workDone) override {
    paced_ = true;
    workDone_ = workDone;
    for (;;) {
      if (stale_) Show();
      for (int control = curveplots_canvas_pace_control(); control != kNoControl; control = curveplots_canvas_pace_control()) Act(control);
      Tell();
      const double left = clock_.WallMsUntil(deadline, emscripten_get_now());
      if (finishing_ || left <= 0) return;
      const double wall = clock_.Paused() ? kKeyWaitMs : std::ceil(left);
      curveplots_canvas_yield(static_cast<int>(std::clamp(wall, 1.0, static_cast<double>(kKeyWaitMs))), kUntilControl);
    }
  }

  void Close() override {
    if (stale_) Show();
  }

 private:
  // Converts and shows only the rows that changed since they were last shown: most frames
  // change a few rows of the screen.
  void Show() {
    const int width = screen_->Width();
    const bool recoloured = screen_->Background() != shownBackground_;  // index 0 looks different
    shownBackground_ = screen_->Background();
    // Each colour's four bytes as the canvas holds them (red, green, blue, opaque), one copy a pixel.
    std::array<std::array<std::uint8_t, 4>, 16> shown{};
    for (std::uint8_t i = 0; i < shown.size(); ++i) {
      const std::uint32_t rgb = screen_->Shown(i);
      shown[i] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 0xFF};
    }
    int top = screen_->Height();
    int bottom = -1;
    for (int y = 0; y < screen_->Height(); ++y) {
      const std::span<const std::uint8_t> row = screen_->Row(y);
      const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      const auto copy = shownIndices_.begin() + static_cast<std::ptrdiff_t>(first);
      if (!recoloured && std::equal(row.begin(), row.end(), copy)) continue;
      std::copy(row.begin(), row.end(), copy);
      std::uint8_t* out = rgba_.data() + 4 * first;
      for (const std::uint8_t index : row) {
        std::memcpy(out, shown[index].data(), 4);
        out += 4;
      }
      top = std::min(top, y);
      bottom = y;
    }
    if (bottom >= top) curveplots_canvas_show(rgba_.data(), width, top, bottom - top + 1);
    stale_ = false;
  }

  void Act(int control) {
    const double now = emscripten_get_now();
    switch (control) {
      case kPause: clock_.TogglePause(now); break;
      case kStep: clock_.Step(); break;
      case kFinishNow: finishing_ = true; break;
      case kSlower:
      case kFaster:
        clock_.Faster(control == kFaster, now);
        message_ = clock_.SpeedText();
        messageUntilMs_ = now + kMessageMs;
        break;
      default: break;
    }
  }

  // The status, while the drawing goes on: its progress, or for a while what a control did.
  void Tell() {
    if (!message_.empty() && emscripten_get_now() >= messageUntilMs_) message_.clear();
    const std::string progress = clock_.Progress(workDone_, emscripten_get_now());
    std::string state = message_.empty() ? progress : progress + ", " + message_;
    if (state == told_) return;
    told_ = std::move(state);
    curveplots_canvas_drawing(told_.c_str());
  }

  void Save() const {
    try {
      OutputFile file(kSavedScreenPath);
      WritePng(file, *screen_, xAspect_, yAspect_);
    } catch (const std::exception& error) {
      curveplots_canvas_saved(nullptr, error.what());
      return;
    }
    curveplots_canvas_saved(kSavedScreenPath, nullptr);
  }

  void Present() {
    Show();
    curveplots_canvas_yield(0, 0);
    nextPresentMs_ = emscripten_get_now() + kFrameMs;
  }

  const Screen* screen_ = nullptr;
  std::uint16_t xAspect_ = 1;
  std::uint16_t yAspect_ = 1;
  static constexpr std::uint8_t kNeverShown = 0xFF;  // no colour index: the first Show converts every row

  std::vector<std::uint8_t> rgba_;
  std::vector<std::uint8_t> shownIndices_;  // the screen as last shown
  std::uint8_t shownBackground_ = 0;
  double nextPresentMs_ = 0;
  unsigned changes_ = 0;
  bool stale_ = false;
  bool finished_ = false;
  bool paced_ = false;      // the drawing waits between its frames, which show it
  bool finishing_ = false;  // every wait is over
  PacedClock clock_;
  std::uint64_t workDone_ = 0;  // as of the last wait
  std::string told_;            // the status as last told
  std::string message_;         // what a control did, for a while
  double messageUntilMs_ = 0;
};

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings&) { return std::make_unique<CanvasDevice>(); }

std::span<const DisplayKey> DisplayKeys() { return {}; }

}  // namespace platform
