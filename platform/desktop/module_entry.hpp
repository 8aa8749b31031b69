#pragma once

// What the window module exports: one C function that makes its device, looked up by name
// when a window is to be opened.

#include <string>

#include "platform/adapter.hpp"
#include "platform/device.hpp"
#include "platform/screen.hpp"

namespace platform {

// What the program lends the window: its settings, and the screenshots' writer (the module
// writes no files of its own).
struct WindowHost {
  bool announce = false;  // say on stderr when the window first shows the screen
  bool wholeScale = false;  // whole multiples of a pixel only
  // Writes the screen to a new file; the line that tells the user how it went, without the
  // program's prefix.
  std::string (*writeScreen)(const Screen& screen, const Adapter& adapter) = nullptr;
};

// A new device, owned by the caller, with a copy of `host`; never null.
using WindowModuleFactory = Device* (*)(const WindowHost& host);

#define CURVEPLOTS_WINDOW_FACTORY curveplots_make_window_device
#define CURVEPLOTS_NAME_OF(name) CURVEPLOTS_SPELLED(name)
#define CURVEPLOTS_SPELLED(name) #name
inline constexpr const char* kWindowModuleFactory = CURVEPLOTS_NAME_OF(CURVEPLOTS_WINDOW_FACTORY);

}  // namespace platform
