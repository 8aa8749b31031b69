#pragma once

// What a desktop window does besides showing the screen, the same whichever system draws it:
// the keys that work the window instead of reaching the program, and the window's title.

#include <algorithm>
#include <span>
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

// A system's codes for the keys a window tells apart.
template <class Code>
struct KeyCodes {
  std::span<const Code> modifiers;
  std::span<const Code> enter;
  Code f5;
  Code f11;
};

template <class Code>
WindowKey KeyOf(Code code, const KeyCodes<Code>& codes) {
  const auto among = [code](std::span<const Code> some) { return std::find(some.begin(), some.end(), code) != some.end(); };
  if (among(codes.modifiers)) return WindowKey::kModifier;
  if (among(codes.enter)) return WindowKey::kEnter;
  return code == codes.f5 ? WindowKey::kF5 : code == codes.f11 ? WindowKey::kF11 : WindowKey::kOther;
}

enum class KeyRole {
  kForTheProgram,     // a keystroke: it is kept waiting until the program looks
  kNothing,           // a PC keyboard buffer holds nothing for a modifier alone
  kToggleFullscreen,  // F11, Alt+Enter: the screen fills the display, or the window comes back
  kWriteScreen,       // Ctrl+F5: the screen as it is now goes to a new PNG file
};

// A new window key is a WindowKey that each system tells apart, a role here and its case in
// WindowCore::Act, and a line of DisplayKeys.
KeyRole RoleOf(WindowKey key, bool ctrl, bool alt);

// The program, the adapter and its mode, the state: "fociplot - vga 640x480 - drawing".
std::string WindowTitle(const Adapter& adapter, std::string_view state);

// The running program's name, as the title and a screenshot's file name give it.
std::string_view ProgramName();

}  // namespace platform
