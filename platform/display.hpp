#pragma once

// The device that shows the screen to a person when no snapshot is asked for. Which one a
// build has is chosen when it is configured (CURVEPLOTS_DISPLAY): the desktop window, the web
// page's canvas, or none at all in a headless-only build, which then fails to open graphics
// the way a machine without a display does.

#include <memory>
#include <span>
#include <string_view>

#include "platform/device.hpp"
#include "platform/settings.hpp"

namespace platform {

// Throws Device::Unavailable (from here or from the device's Open) when it cannot work here.
std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings);

// A key that the display keeps for itself instead of passing it to the program, as --help and
// the man page list it.
struct DisplayKey {
  std::string_view keys;    // "F11, Alt+Enter"
  std::string_view action;  // one line
};

// The display's own keys; none where it has none.
std::span<const DisplayKey> DisplayKeys();

}  // namespace platform
