#include <array>

#include "platform/display.hpp"

namespace platform {

// What RoleOf does, told to the user.
std::span<const DisplayKey> DisplayKeys() {
  static constexpr std::array<DisplayKey, 7> kKeys{{
      {"F11, Alt+Enter", "fullscreen; the same key again: back to the window"},
      {"Pause", "while the drawing is paced (BGI_PACE): pause it; again: go on"},
      {"F10", "while paused: one row or column more"},
      {"Ctrl+F11, Ctrl+F12", "draw at half, at twice the pace"},
      {"End", "the rest of the drawing at once"},
      {"Ctrl+F5", "save the screen to a new PROGRAM-ADAPTER-N.png in Pictures/curveplots (or BGI_SCREENSHOTS)"},
      {"Shift, Ctrl, Alt alone", "nothing; any other key ends the wait"},
  }};
  return kKeys;
}

}  // namespace platform
