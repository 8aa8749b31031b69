#include <emscripten.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display_device.hpp"

// The page's side of the device, in canvas_device.js.
extern "C" {
void curveplots_canvas_open(int width, int height, int xAspect, int yAspect);
void curveplots_canvas_show(const std::uint8_t* rgba, int width, int height);
void curveplots_canvas_finished();
int curveplots_canvas_key_waiting();
// Gives the browser a turn: returns after `ms` milliseconds, or as soon as a key comes in
// when `untilKey` is set. The program's stack is kept meanwhile (Asyncify).
void curveplots_canvas_yield(int ms, int untilKey);
}

namespace platform {

namespace {

constexpr double kFrameMs = 16;  // about the display rate
constexpr int kKeyWaitMs = 50;

// The screen on a <canvas> of the page, one canvas pixel per screen pixel. The programs'
// loops stay blocking code: while they draw, the browser gets a turn (to paint and to take
// keys) each time the screen is shown, at most at display rate.
class CanvasDevice : public Device {
 public:
  void Open(const Screen& screen, const Adapter& adapter) override {
    screen_ = &screen;
    rgba_.resize(4 * static_cast<std::size_t>(screen.Width()) * static_cast<std::size_t>(screen.Height()));
    curveplots_canvas_open(screen.Width(), screen.Height(), adapter.xAspect, adapter.yAspect);
    Present();
  }

  void Changed() override {
    stale_ = true;
    if (emscripten_get_now() - lastPresentMs_ >= kFrameMs) Present();
  }

  bool KeyWaiting() override {
    if (!finished_) {
      finished_ = true;
      curveplots_canvas_finished();
    }
    if (stale_) Present();
    if (curveplots_canvas_key_waiting() != 0) return true;
    curveplots_canvas_yield(kKeyWaitMs, 1);
    return curveplots_canvas_key_waiting() != 0;
  }

  void Close() override {
    if (stale_) Show();
  }

 private:
  void Show() {
    std::array<std::uint32_t, 16> shown{};
    for (std::uint8_t i = 0; i < shown.size(); ++i) shown[i] = screen_->Shown(i);
    std::size_t at = 0;
    for (int y = 0; y < screen_->Height(); ++y) {
      for (int x = 0; x < screen_->Width(); ++x) {
        const std::uint32_t rgb = shown[screen_->At(x, y)];
        rgba_[at++] = static_cast<std::uint8_t>(rgb >> 16);
        rgba_[at++] = static_cast<std::uint8_t>(rgb >> 8);
        rgba_[at++] = static_cast<std::uint8_t>(rgb);
        rgba_[at++] = 0xFF;
      }
    }
    curveplots_canvas_show(rgba_.data(), screen_->Width(), screen_->Height());
    stale_ = false;
  }

  void Present() {
    Show();
    curveplots_canvas_yield(0, 0);
    lastPresentMs_ = emscripten_get_now();
  }

  const Screen* screen_ = nullptr;
  std::vector<std::uint8_t> rgba_;
  double lastPresentMs_ = 0;
  bool stale_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings&) { return std::make_unique<CanvasDevice>(); }

}  // namespace platform
