// The desktop window's primitives on SDL2 (X11 or Wayland); the rest is the window core's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/window_system.hpp"
#include "platform/device.hpp"
#include "platform/devices/window/display_loss.hpp"
#include "platform/devices/window/display_probe.hpp"
#include "platform/devices/window/window_icon.hpp"
#include "platform/non_copyable.hpp"
#include "platform/quoted.hpp"
#include "platform/settings.hpp"

namespace platform {

namespace {

constexpr SDL_Keycode kModifiers[] = {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL,    SDLK_RCTRL,       SDLK_LALT,        SDLK_RALT,
                                      SDLK_LGUI,   SDLK_RGUI,   SDLK_MODE,     SDLK_CAPSLOCK,    SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK};
constexpr SDL_Keycode kEnter[] = {SDLK_RETURN, SDLK_KP_ENTER};
constexpr KeyCodes<SDL_Keycode> kKeys{kModifiers, kEnter, SDLK_F5, SDLK_F10, SDLK_F11, SDLK_F12, SDLK_PAUSE, SDLK_END};

// Wayland only where a wayland session says so: probing it elsewhere makes the library print
// its own complaint about the session. The user's SDL_VIDEODRIVER, if any, is kept.
void ChooseVideoDriver() {
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen != nullptr && *chosen != '\0') return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != '\0' ? "wayland,x11" : "x11");
}

// SDL starts on this thread, the one that uses it, once a display server has answered
// (DisplayProblem); the driver it took. Throws Device::Unavailable where it cannot start.
void StartVideo() {
  const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::optional<std::string> problem = DisplayProblem(drivers != nullptr ? drivers : "");
  if (!problem && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) problem = Escaped(SDL_GetError());
  // Without a display SDL may fall back to a driver that shows nothing; a key could never come.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!problem && driver != "x11" && driver != "wayland") problem = "video driver '" + std::string(driver) + "'";
  if (problem) {
    SDL_Quit();  // what the hints and a failed start hold
    throw Device::Unavailable("no display to open a window on (" + *problem + ")", HeadlessHint());
  }
}

class SdlWindow : public WindowSystem, NonCopyable {
 public:
  SdlWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A 16-colour screen needs no GL stack, whose loading (a software rasteriser and a
    // compiler where there is no GPU) would take longer than the whole rest of the start:
    // SDL's own renderer on the window's surface, shared with the X server. Hints, so that a
    // user's SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION still chooses.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ChooseVideoDriver();
    WatchTheDisplay();
    StartVideo();
  }

  ~SdlWindow() override {
    if (DisplayLost()) return;
    IgnoreRequestErrors();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  Desktop DesktopNow() override {
    Desktop desktop;
    SDL_Rect usable{0, 0, desktop.usable.width, desktop.usable.height};
    SDL_GetDisplayUsableBounds(window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0, &usable);
    desktop.usable = {usable.x, usable.y, usable.w, usable.h};
    if (window_ == nullptr) return desktop;
    // The manager has said what frame it puts round the window, and the renderer how many
    // pixels it has, by the time the window shows, in an event still to be read.
    SDL_PumpEvents();
    SDL_GetWindowBordersSize(window_, &desktop.top, &desktop.left, &desktop.bottom, &desktop.right);
    int units = 0;
    int pixels = 0;
    SDL_GetWindowSize(window_, &units, nullptr);
    SDL_GetRendererOutputSize(renderer_, &pixels, nullptr);
    if (units > 0 && pixels > 0) desktop.density = static_cast<double>(pixels) / units;
    return desktop;
  }

  void Create(const std::string& title, WindowSize size) override {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) throw Device::Unavailable("cannot open a window (" + Escaped(SDL_GetError()) + ")", HeadlessHint());
    ShowTheProgramsIcon(window_);
    SDL_StopTextInput();
  }

  void Place(const WindowPlace& place) override {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width == place.width && height == place.height) return;  // where SDL put it, centred
    SDL_SetWindowSize(window_, place.width, place.height);
    SDL_SetWindowPosition(window_, place.x, place.y);
  }

  WindowSize Inside() override {
    WindowSize inside;
    SDL_GetRendererOutputSize(renderer_, &inside.width, &inside.height);
    return inside;
  }

  void Show(const WindowPicture& picture) override {
    if (texture_ == nullptr || picture.width != textureSize_.width || picture.height != textureSize_.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height);
      textureSize_ = {picture.width, picture.height};
      if (texture_ != nullptr) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);  // opaque: copied, not blended
    }
    // Black round the picture only where it leaves some of the window uncovered: clearing
    // what the picture covers anyway costs a pass over the window's pixels.
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool covered = texture_ != nullptr && picture.left <= 0 && picture.top <= 0 && picture.left + picture.across * picture.width >= width &&
                         picture.top + picture.down * picture.height >= height;
    if (!covered) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    if (texture_ != nullptr) {
      SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), picture.width * static_cast<int>(sizeof(std::uint32_t)));
      const SDL_Rect target{picture.left, picture.top, picture.across * picture.width, picture.down * picture.height};
      SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
  }

  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

  // The display's own size, given back at the window's earlier size and place.
  void SetFullscreen(bool fullscreen) override { SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

  std::vector<WindowEvent> Events() override {
    std::vector<WindowEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      if (event.type == SDL_KEYDOWN) {
        events.push_back({WindowEvent::Kind::kKey, KeyOf(event.key.keysym.sym, kKeys), (event.key.keysym.mod & KMOD_CTRL) != 0,
                          (event.key.keysym.mod & KMOD_ALT) != 0, event.key.repeat != 0});
      } else if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        events.push_back({WindowEvent::Kind::kClosed});
      } else if (event.type == SDL_WINDOWEVENT &&
                 (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        events.push_back({WindowEvent::Kind::kExposed});
      }
    }
    return events;
  }

  // Not SDL_WaitEventTimeout: an event queued while it waits makes SDL wake itself with a
  // request on a second connection, which may reach the server after the window it names is gone.
  void Wait(int ms) override {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window_, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11) {
      pollfd connection{ConnectionNumber(system.info.x11.display), POLLIN, 0};
      poll(&connection, 1, ms);
    } else {
      SDL_Delay(static_cast<Uint32>(ms));
    }
  }

  std::uint64_t NowMs() override { return SDL_GetTicks64(); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the picture last shown, one texel a pixel
  WindowSize textureSize_;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeWindowSystem() { return std::make_unique<SdlWindow>(); }

}  // namespace platform
