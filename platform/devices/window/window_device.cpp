#include "platform/devices/window/window_device.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/window_pixels.hpp"
#include "platform/desktop/window_controls.hpp"
#include "platform/devices/window/display_loss.hpp"
#include "platform/devices/window/display_probe.hpp"
#include "platform/quoted.hpp"
#include "platform/settings.hpp"

namespace platform {

namespace {

constexpr std::uint64_t kFrameMs = 16;  // about the display rate
constexpr int kKeyWaitMs = 10;
constexpr double kDesktopShare = 0.9;  // of the usable desktop a window at a whole scale takes at most

WindowKey KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return WindowKey::kModifier;
    case SDLK_RETURN: case SDLK_KP_ENTER:
      return WindowKey::kEnter;
    case SDLK_F5:
      return WindowKey::kF5;
    case SDLK_F11:
      return WindowKey::kF11;
    default:
      return WindowKey::kOther;
  }
}

// Wayland only where a wayland session says so: probing it elsewhere makes the library print
// its own complaint about the session. The user's SDL_VIDEODRIVER, if any, is kept.
void ChooseVideoDriver() {
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen != nullptr && *chosen != '\0') return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != '\0' ? "wayland,x11" : "x11");
}

// SDL starts on this thread, the one that uses it, once a display server has answered
// (DisplayProblem). Returns why it failed, if it did.
std::optional<std::string> StartVideo() {
  const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (std::optional<std::string> problem = DisplayProblem(drivers != nullptr ? drivers : "")) return problem;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Escaped(SDL_GetError());
  return std::nullopt;
}

}  // namespace

WindowDevice::~WindowDevice() { Shutdown(); }

void WindowDevice::Open(const Screen& screen, const Adapter& adapter) {
  const std::string hint = HeadlessHint();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A 16-colour screen scaled by whole numbers needs no GL stack, whose loading (a software
  // rasteriser and a compiler where there is no GPU) would take longer than the whole rest of
  // the start: SDL's own renderer on the window's surface, shared with the X server. Hints, so
  // that a user's SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION still chooses.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ChooseVideoDriver();
  WatchTheDisplay();
  if (const std::optional<std::string> failure = StartVideo()) {
    SDL_Quit();  // what the hints and a failed start hold
    throw Unavailable("no display to open a window on (" + *failure + ")", hint);
  }
  // Without a display SDL may fall back to a driver that shows nothing; a key could never come.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "x11" && driver != "wayland") {
    SDL_Quit();
    throw Unavailable("no display to open a window on (video driver '" + std::string(driver) + "')", hint);
  }
  screen_ = &screen;
  adapter_ = adapter;
  shownScreen_ = ShownScreen(screen, adapter);

  // Sized first as if the desktop had no frames and one pixel a unit, then fitted to what it has.
  const Size size = FirstWindowSize(RoomOnTheDesktop(), 1);
  window_ = SDL_CreateWindow(WindowTitle(adapter, WindowState::kDrawing).c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen.Width(),
                                 screen.Height());
  }
  if (texture_ == nullptr) {
    const std::string reason = Escaped(SDL_GetError());
    Shutdown();
    throw Unavailable("cannot open a window (" + reason + ")", hint);
  }
  SDL_StopTextInput();
  FitTheDesktop();
  pixels_.resize(static_cast<std::size_t>(screen.Width()) * static_cast<std::size_t>(screen.Height()));
  Present();
}

WindowDevice::Room WindowDevice::RoomOnTheDesktop() const {
  Room room;
  SDL_Rect usable{room.x, room.y, room.width, room.height};
  SDL_GetDisplayUsableBounds(window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0, &usable);
  room.x = usable.x;
  room.y = usable.y;
  room.width = usable.w;
  room.height = usable.h;
  if (window_ != nullptr) SDL_GetWindowBordersSize(window_, &room.top, &room.left, &room.bottom, &room.right);
  return room;
}

// The largest whole scale, counted in pixels, whose window fits 90% of the usable desktop and
// the whole of it with its frame; below 1, the largest size that fits with its frame.
WindowDevice::Size WindowDevice::FirstWindowSize(const Room& room, double density) const {
  const double insideWidth = density * (room.width - room.left - room.right);
  const double insideHeight = density * (room.height - room.top - room.bottom);
  const int scale = shownScreen_.WholeScaleWithin(static_cast<int>(std::min(density * kDesktopShare * room.width, insideWidth)),
                                     static_cast<int>(std::min(density * kDesktopShare * room.height, insideHeight)));
  double width = scale * screen_->Width();
  double height = shownScreen_.RowsAt(scale);
  if (scale == 0) {
    const double fraction = std::min(insideWidth / screen_->Width(), insideHeight / shownScreen_.Height());
    width = std::floor(fraction * screen_->Width());
    height = std::floor(fraction * shownScreen_.Height());
  }
  return {std::max(1, static_cast<int>(std::lround(width / density))), std::max(1, static_cast<int>(std::lround(height / density)))};
}

// Only a window on the desktop tells how many pixels the desktop has to a unit and what frame
// the window manager puts round a window; the manager has said so by the time the window
// shows, in an event still to be read.
void WindowDevice::FitTheDesktop() {
  SDL_PumpEvents();
  Size units{0, 0};
  Size pixels{0, 0};
  SDL_GetWindowSize(window_, &units.width, &units.height);
  SDL_GetRendererOutputSize(renderer_, &pixels.width, &pixels.height);
  const Room room = RoomOnTheDesktop();
  const Size size = FirstWindowSize(room, units.width > 0 && pixels.width > 0 ? static_cast<double>(pixels.width) / units.width : 1);
  if (size.width == units.width && size.height == units.height) return;
  SDL_SetWindowSize(window_, size.width, size.height);
  // The position is the inside's, the frame round it.
  SDL_SetWindowPosition(window_, room.x + room.left + (room.width - room.left - room.right - size.width) / 2,
                        room.y + room.top + (room.height - room.top - room.bottom - size.height) / 2);
}

void WindowDevice::Changed() {
  stale_ = true;
  if (SDL_GetTicks64() - lastPresentMs_ >= kFrameMs) Present();
}

// Letterboxed: the largest whole scale that fits, or below 1 the largest size that does.
void WindowDevice::Present() {
  Size output{0, 0};
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (const int scale = shownScreen_.WholeScaleWithin(output.width, output.height); scale >= 1) {
    if (shownScreen_.RowsWholeAt(scale)) {
      ShowWhole(scale, output);
    } else {
      ShowSharp(scale, output);
    }
  } else {
    const double fraction = std::min(static_cast<double>(output.width) / screen_->Width(), output.height / shownScreen_.Height());
    ShowReduced({std::max(1, static_cast<int>(fraction * screen_->Width())), std::max(1, static_cast<int>(fraction * shownScreen_.Height()))},
                output);
  }
  SDL_RenderPresent(renderer_);

  lastPresentMs_ = SDL_GetTicks64();
  stale_ = false;
  HandleEvents();
  if (!shown_ && host_.announce) {
    std::fprintf(stderr, "bgi: window shown\n");
    std::fflush(stderr);
  }
  shown_ = true;
}

void WindowDevice::ShowWhole(int scale, Size output) {
  const int width = screen_->Width();
  for (int y = 0; y < screen_->Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          0xFF000000U | screen_->Rgb(x, y);
    }
  }
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width * static_cast<int>(sizeof(std::uint32_t)));
  const int shownWidth = scale * width;
  const int shownRows = shownScreen_.RowsAt(scale);
  const SDL_Rect target{(output.width - shownWidth) / 2, (output.height - shownRows) / 2, shownWidth, shownRows};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

// Below a whole scale no drawn line is lost (window_pixels.hpp).
void WindowDevice::ShowReduced(Size shown, Size output) {
  std::array<std::uint32_t, 16> colours{};
  for (std::uint8_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000U | screen_->Shown(i);
  const std::vector<std::uint8_t> indices = ReducedScreen(*screen_, shown.width, shown.height);
  pixels_.resize(std::max(pixels_.size(), indices.size()));
  std::transform(indices.begin(), indices.end(), pixels_.begin(), [&colours](std::uint8_t index) { return colours[index]; });
  ShowPixels(shown, output);
}

// At a whole scale of tall (or wide) pixels, sharp (window_pixels.hpp).
void WindowDevice::ShowSharp(int scale, Size output) {
  const std::vector<std::uint32_t> sharp = SharpScreen(*screen_, shownScreen_, scale);
  pixels_.resize(std::max(pixels_.size(), sharp.size()));
  std::copy(sharp.begin(), sharp.end(), pixels_.begin());
  ShowPixels({scale * screen_->Width(), shownScreen_.RowsAt(scale)}, output);
}

// The first shown.width x shown.height of pixels_, one texel a window pixel, in the middle.
void WindowDevice::ShowPixels(Size shown, Size output) {
  if (shownTexture_ == nullptr || shown.width != shownSize_.width || shown.height != shownSize_.height) {
    if (shownTexture_ != nullptr) SDL_DestroyTexture(shownTexture_);
    shownTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shown.width, shown.height);
    shownSize_ = shown;
    if (shownTexture_ == nullptr) return;
  }
  SDL_UpdateTexture(shownTexture_, nullptr, pixels_.data(), shown.width * static_cast<int>(sizeof(std::uint32_t)));
  const SDL_Rect target{(output.width - shown.width) / 2, (output.height - shown.height) / 2, shown.width, shown.height};
  SDL_RenderCopy(renderer_, shownTexture_, nullptr, &target);
}

// Deals with every event except the keystrokes for the program, which stay queued in their order.
void WindowDevice::HandleEvents() {
  SDL_PumpEvents();
  std::vector<SDL_Event> keys;
  bool exposed = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (event.type == SDL_KEYDOWN) {
      const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      const bool repeated = event.key.repeat != 0;  // a window key held down acts once
      switch (RoleOf(KeyOf(event.key.keysym.sym), ctrl, alt)) {
        case KeyRole::kForTheProgram:
          keys.push_back(event);
          break;
        case KeyRole::kNothing:
          break;
        case KeyRole::kToggleFullscreen:
          if (!repeated) ToggleFullscreen();
          break;
        case KeyRole::kWriteScreen:
          if (!repeated) {
            std::fprintf(stderr, "%s\n", host_.writeScreen(*screen_, adapter_).c_str());
            std::fflush(stderr);
          }
          break;
      }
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

// Fullscreen is the desktop's own size, which the letterbox fills at the largest whole
// scale; leaving it gives the window back its earlier size and place.
void WindowDevice::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

bool WindowDevice::KeyWaiting() {
  if (stale_) Present();
  if (!finished_) {  // once the last frame shows
    finished_ = true;
    SDL_SetWindowTitle(window_, WindowTitle(adapter_, WindowState::kFinished).c_str());
  }
  HandleEvents();
  if (stale_) Present();
  if (closedByUser_ || SDL_HasEvent(SDL_KEYDOWN) == SDL_TRUE) return true;
  WaitForEvents();
  return false;
}

// Until the display has something to say, or a while. Not SDL_WaitEventTimeout: an event
// queued while it waits makes SDL wake itself with a request on a second connection, which
// may reach the server after the window it names is gone.
void WindowDevice::WaitForEvents() {
  SDL_SysWMinfo system;
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(window_, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11) {
    pollfd connection{ConnectionNumber(system.info.x11.display), POLLIN, 0};
    poll(&connection, 1, kKeyWaitMs);
  } else {
    SDL_Delay(kKeyWaitMs);
  }
}

void WindowDevice::Close() { Shutdown(); }

void WindowDevice::Shutdown() {
  if (!DisplayLost()) {
    IgnoreRequestErrors();
    if (shownTexture_ != nullptr) SDL_DestroyTexture(shownTexture_);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (screen_ != nullptr) SDL_Quit();
  }
  shownTexture_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  screen_ = nullptr;
}

}  // namespace platform
