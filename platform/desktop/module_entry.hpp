#pragma once

// What the window module exports: one C function that makes its device, looked up by name
// when a window is to be opened.

#include <string>

#include "platform/device.hpp"

namespace platform {

// What the program lends the window: the module writes no files of its own.
struct WindowHost {
  bool announce;  // say on stderr when the window first shows the screen
  // Writes the screen to a new file; the line that tells the user how it went.
  std::string (*writeScreen)(const Screen& screen, const Adapter& adapter);
};

inline constexpr const char* kWindowModuleFactory = "curveplots_make_window_device";

// A new device, owned by the caller, with a copy of `host`; never null.
using WindowModuleFactory = Device* (*)(const WindowHost& host);

}  // namespace platform
