#include "platform/desktop/window_controls.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {

KeyRole RoleOf(WindowKey key, bool ctrl, bool alt) {
  switch (key) {
    case WindowKey::kModifier:
      return KeyRole::kNothing;
    case WindowKey::kF11:
      return ctrl ? KeyRole::kSlower : KeyRole::kToggleFullscreen;
    case WindowKey::kF12:
      return ctrl ? KeyRole::kFaster : KeyRole::kForTheProgram;
    case WindowKey::kPause:
      return KeyRole::kPause;
    case WindowKey::kF10:
      return KeyRole::kStep;
    case WindowKey::kEnd:
      return KeyRole::kFinishNow;
    case WindowKey::kEnter:
      return alt ? KeyRole::kToggleFullscreen : KeyRole::kForTheProgram;
    case WindowKey::kF5:
      return ctrl ? KeyRole::kWriteScreen : KeyRole::kForTheProgram;
    case WindowKey::kOther:
      break;
  }
  return KeyRole::kForTheProgram;
}

std::string WindowTitle(const Adapter& adapter, std::string_view state) {
  return std::string(ProgramName()) + " - " + std::string(adapter.name) + " " + std::to_string(adapter.maxX + 1) + "x" +
         std::to_string(adapter.maxY + 1) + " - " + std::string(state);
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
