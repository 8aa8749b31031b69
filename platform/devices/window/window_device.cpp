#include "platform/devices/window/window_device.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings.hpp"

namespace platform {

namespace {

constexpr std::uint64_t kFrameMs = 16;  // about the display rate
constexpr int kKeyWaitMs = 10;
constexpr double kDesktopShare = 0.9;  // of the usable desktop the window may take at most

const char* ProgramName() {
#ifdef __GLIBC__
  return program_invocation_short_name;
#else
  return "graphics";
#endif
}

// A PC keyboard buffer holds nothing for a modifier pressed alone.
bool IsModifierOnly(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// Wayland only where a wayland session says so: probing it elsewhere makes the library print
// its own complaint about the session. The user's SDL_VIDEODRIVER, if any, is kept.
void ChooseVideoDriver() {
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen != nullptr && *chosen != '\0') return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != '\0' ? "wayland,x11" : "x11");
}

}  // namespace

WindowDevice::~WindowDevice() { Shutdown(); }

void WindowDevice::Open(const Screen& screen, const Adapter& adapter) {
  const std::string hint = HeadlessHint();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ChooseVideoDriver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw Unavailable(std::string("no display to open a window on (") + SDL_GetError() + ")", hint);
  }
  // Without a display SDL may fall back to a driver that shows nothing; a key could never come.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "x11" && driver != "wayland") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Unavailable("no display to open a window on (video driver '" + std::string(driver) + "')", hint);
  }
  screen_ = &screen;
  shownHeight_ = screen.Height() * static_cast<double>(adapter.yAspect) / adapter.xAspect;

  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = std::max(1, WholeScaleWithin(static_cast<int>(kDesktopShare * desktop.w),
                                                 static_cast<int>(kDesktopShare * desktop.h)));
  window_ = SDL_CreateWindow(ProgramName(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * screen.Width(),
                             ShownRows(scale), SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen.Width(),
                                 screen.Height());
  }
  if (texture_ == nullptr) {
    const std::string reason = SDL_GetError();
    Shutdown();
    throw Unavailable("cannot open a window (" + reason + ")", hint);
  }
  SDL_StopTextInput();
  pixels_.resize(static_cast<std::size_t>(screen.Width()) * static_cast<std::size_t>(screen.Height()));
  Present();
}

void WindowDevice::Changed() {
  stale_ = true;
  if (SDL_GetTicks64() - lastPresentMs_ >= kFrameMs) Present();
}

void WindowDevice::Present() {
  const int width = screen_->Width();
  for (int y = 0; y < screen_->Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          0xFF000000U | screen_->Rgb(x, y);
    }
  }
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width * static_cast<int>(sizeof(std::uint32_t)));

  // Letterbox: the largest whole scale that fits, or a fraction when the window is smaller.
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const int wholeScale = WholeScaleWithin(outputWidth, outputHeight);
  const double scale = wholeScale >= 1 ? wholeScale : std::min(static_cast<double>(outputWidth) / width, outputHeight / shownHeight_);
  const int shownWidth = static_cast<int>(std::lround(scale * width));
  const int shownRows = ShownRows(scale);
  const SDL_Rect target{(outputWidth - shownWidth) / 2, (outputHeight - shownRows) / 2, shownWidth, shownRows};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);

  lastPresentMs_ = SDL_GetTicks64();
  stale_ = false;
  HandleEvents();
  if (!shown_ && announce_) {
    std::fprintf(stderr, "bgi: window shown\n");
    std::fflush(stderr);
  }
  shown_ = true;
}

int WindowDevice::ShownRows(double scale) const { return static_cast<int>(std::lround(scale * shownHeight_)); }

// Sizing the window and filling it both ask this, so a window sized for a scale shows that
// scale, whichever way the rows' count was rounded.
int WindowDevice::WholeScaleWithin(int width, int height) const {
  int scale = 0;
  while ((scale + 1) * screen_->Width() <= width && ShownRows(scale + 1) <= height) ++scale;
  return scale;
}

// Deals with every event except key presses, which stay queued in their order.
void WindowDevice::HandleEvents() {
  SDL_PumpEvents();
  std::vector<SDL_Event> keys;
  bool exposed = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (event.type == SDL_KEYDOWN) {
      if (!IsModifierOnly(event.key)) keys.push_back(event);
    } else if (event.type == SDL_QUIT ||
               (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closedByUser_ = true;
    } else if (event.type == SDL_WINDOWEVENT &&
               (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      exposed = true;
    }
  }
  if (!keys.empty()) SDL_PeepEvents(keys.data(), static_cast<int>(keys.size()), SDL_ADDEVENT, 0, 0);
  if (exposed) stale_ = true;
}

bool WindowDevice::KeyWaiting() {
  if (stale_) Present();
  HandleEvents();
  if (stale_) Present();
  if (closedByUser_ || SDL_HasEvent(SDL_KEYDOWN) == SDL_TRUE) return true;
  SDL_WaitEventTimeout(nullptr, kKeyWaitMs);  // sleeps until something happens, leaving it queued
  return false;
}

void WindowDevice::Close() { Shutdown(); }

void WindowDevice::Shutdown() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (screen_ != nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  screen_ = nullptr;
}

}  // namespace platform
