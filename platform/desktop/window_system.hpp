#pragma once

// What a desktop window needs of the system that draws it (SDL, Win32): its primitives alone.
// Everything the window decides is the window core's (window_core.hpp), the same on every system.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/desktop/window_controls.hpp"

namespace platform {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// Where a window goes, in the desktop's units: the usable part of its display (without the
// panels and task bars), the frame the window manager puts round a window (none where it has
// not said yet, or where there is none), and how many pixels the display has to a unit.
struct Desktop {
  WindowPlace usable{0, 0, 1024, 768};
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  double density = 1;
};

// A picture to show: width x height 0xFFRRGGBB pixels, row by row, each enlarged to across x
// down window pixels, its top left corner at (left, top) of the window's inside, black all
// round it.
struct WindowPicture {
  std::span<const std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  int across = 1;
  int down = 1;
  int left = 0;
  int top = 0;
};

struct WindowEvent {
  enum class Kind {
    kKey,     // a key went down
    kClosed,  // the user closed the window
    kExposed, // the inside must be shown again (uncovered, resized)
  };
  Kind kind = Kind::kExposed;
  WindowKey key = WindowKey::kOther;
  bool ctrl = false;
  bool alt = false;
  bool repeated = false;  // the key held down
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Where a window would go before there is one, then where this one is.
  virtual Desktop DesktopNow() = 0;
  // Opens the window, titled, its inside `size` units, placed later. Throws
  // Device::Unavailable, with HeadlessHint(), where none can open.
  virtual void Create(const std::string& title, WindowSize size) = 0;
  // The inside at `place`, in units, its frame round it; the window shows.
  virtual void Place(const WindowPlace& place) = 0;
  // The inside, in pixels.
  virtual WindowSize Inside() = 0;
  virtual void Show(const WindowPicture& picture) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  // Every event since the last call, in order.
  virtual std::vector<WindowEvent> Events() = 0;
  // Until an event may have come, or `ms` milliseconds at most.
  virtual void Wait(int ms) = 0;
  // A clock in milliseconds.
  virtual std::uint64_t NowMs() = 0;
};

// This build's system, before its window is created; each window module has its own.
std::unique_ptr<WindowSystem> MakeWindowSystem();

}  // namespace platform
