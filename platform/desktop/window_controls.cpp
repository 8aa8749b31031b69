#include "platform/desktop/window_controls.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/devices/display.hpp"

namespace platform {

KeyRole RoleOf(WindowKey key, bool ctrl, bool alt) {
  switch (key) {
    case WindowKey::kModifier:
      return KeyRole::kNothing;
    case WindowKey::kF11:
      return KeyRole::kToggleFullscreen;
    case WindowKey::kEnter:
      return alt ? KeyRole::kToggleFullscreen : KeyRole::kForTheProgram;
    case WindowKey::kF5:
      return ctrl ? KeyRole::kWriteScreen : KeyRole::kForTheProgram;
    case WindowKey::kOther:
      break;
  }
  return KeyRole::kForTheProgram;
}

// What RoleOf does, told to the user.
std::span<const DisplayKey> DisplayKeys() {
  static constexpr std::array<DisplayKey, 3> kKeys{{
      {"F11, Alt+Enter", "fullscreen; the same key again: back to the window"},
      {"Ctrl+F5", "save the screen to PROGRAM-ADAPTER-N.png here (a new N)"},
      {"Shift, Ctrl, Alt alone", "nothing; any other key ends the wait"},
  }};
  return kKeys;
}

std::string WindowTitle(const Adapter& adapter, WindowState state) {
  return std::string(ProgramName()) + " - " + std::string(adapter.name) + " " + std::to_string(adapter.maxX + 1) + "x" +
         std::to_string(adapter.maxY + 1) + " - " + (state == WindowState::kDrawing ? "drawing" : "finished: press any key");
}

std::string_view ProgramName() {
#if defined(__GLIBC__)
  return program_invocation_short_name;
#elif defined(_WIN32)
  // The program file's name without its folder and its ".exe".
  static const std::string name = __argv != nullptr && __argv[0] != nullptr ? std::filesystem::path(__argv[0]).stem().string() : "graphics";
  return name;
#else
  return "graphics";
#endif
}

}  // namespace platform
