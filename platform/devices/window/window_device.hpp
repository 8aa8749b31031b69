#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/shown_screen.hpp"
#include "platform/device.hpp"
#include "platform/desktop/module_entry.hpp"
#include "platform/non_copyable.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// A desktop window (SDL2) showing the screen: at the largest whole scale that fits the
// desktop, resizable, nearest-neighbour and letterboxed, pixels in the adapter's
// proportions (rows that a whole scale cannot show whole scaled sharply, ShownScreen::RowsWholeAt);
// below a whole scale no drawn line is lost. Drawing refreshes it at most at
// display rate; keystrokes come from its event queue and stay there until looked at, apart
// from the window's own keys (window_controls.hpp). Closing the window counts as a keystroke.
class WindowDevice : public Device, NonCopyable {
 public:
  explicit WindowDevice(const WindowHost& host) : host_(host) {}
  ~WindowDevice() override;

  void Open(const Screen& screen, const Adapter& adapter) override;
  void Changed() override;
  bool KeyWaiting() override;
  void Close() override;

 private:
  struct Size {
    int width;
    int height;
  };

  // Where the first window goes, in the desktop's units: the usable part of the display, and
  // the frame the window manager puts round a window (none before the window shows, or
  // without a manager).
  struct Room {
    int x = 0;
    int y = 0;
    int width = 1024;
    int height = 768;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
  };

  Room RoomOnTheDesktop() const;
  // The first window's inside, in the desktop's units, with `density` pixels to a unit.
  Size FirstWindowSize(const Room& room, double density) const;
  void FitTheDesktop();
  void Present();
  void ShowWhole(int scale, Size output);
  void ShowReduced(Size shown, Size output);
  void ShowSharp(int scale, Size output);
  void ShowPixels(Size shown, Size output);
  void HandleEvents();
  void ToggleFullscreen();
  void WaitForEvents();
  void Shutdown();

  WindowHost host_;
  const Screen* screen_ = nullptr;
  Adapter adapter_{};
  ShownScreen shownScreen_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the screen, one texel a pixel
  SDL_Texture* shownTexture_ = nullptr;  // the screen as shown, one texel a window pixel (ShowPixels)
  Size shownSize_{0, 0};
  std::vector<std::uint32_t> pixels_;
  std::uint64_t lastPresentMs_ = 0;
  bool stale_ = false;  // the screen changed since it was last shown
  bool shown_ = false;
  bool finished_ = false;  // the program waits for a key
  bool closedByUser_ = false;
};

}  // namespace platform
