#pragma once

// What a desktop window does besides showing the screen, the same whichever system draws it:
// the keys that work the window instead of reaching the program, and the window's title.

#include <string>
#include <string_view>

#include "platform/adapter.hpp"

namespace platform {

// The keys a window tells apart; every other key is kOther.
enum class WindowKey {
  kModifier,  // Shift, Ctrl, Alt, the system keys and the locks, pressed alone
  kEnter,     // either Enter key
  kF5,
  kF11,
  kOther,
};

enum class KeyRole {
  kForTheProgram,     // a keystroke: it is kept waiting until the program looks
  kNothing,           // a PC keyboard buffer holds nothing for a modifier alone
  kToggleFullscreen,  // F11, Alt+Enter: the screen fills the display, or the window comes back
  kWriteScreen,       // Ctrl+F5: the screen as it is now goes to a new PNG file
};

KeyRole RoleOf(WindowKey key, bool ctrl, bool alt);

enum class WindowState { kDrawing, kFinished };

// The program, the adapter and its mode, the state: "fociplot - vga 640x480 - drawing".
std::string WindowTitle(const Adapter& adapter, WindowState state);

// The running program's name, as the title and a screenshot's file name give it.
std::string_view ProgramName();

}  // namespace platform
