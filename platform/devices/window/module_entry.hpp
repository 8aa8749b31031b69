#pragma once

// What the window module exports: one C function that makes its device, looked up by name
// when a window is to be opened.

#include "platform/device.hpp"

namespace platform {

inline constexpr const char* kWindowModuleFactory = "curveplots_make_window_device";

// A new device, owned by the caller; never null.
using WindowModuleFactory = Device* (*)(bool announce);

}  // namespace platform
