#pragma once

// What a desktop window does besides showing the screen, the same whichever system draws it:
// the keys that work the window instead of reaching the program, and the window's title.

#include <algorithm>
#include <span>
#include <utility>
#include <string>
#include <string_view>

#include "platform/adapter.hpp"

namespace platform {

// The keys a window tells apart; every other key is kOther.
enum class WindowKey {
  kModifier,  // Shift, Ctrl, Alt, the system keys and the locks, pressed alone
  kEnter,     // either Enter key
  kF5,
  kF10,
  kF11,
  kF12,
  kPause,
  kEnd,
  kOther,
};

// A system's codes for the keys a window tells apart.
template <class Code>
struct KeyCodes {
  std::span<const Code> modifiers;
  std::span<const Code> enter;
  Code f5;
  Code f10;
  Code f11;
  Code f12;
  Code pause;
  Code end;
};

template <class Code>
WindowKey KeyOf(Code code, const KeyCodes<Code>& codes) {
  const auto among = [code](std::span<const Code> some) { return std::find(some.begin(), some.end(), code) != some.end(); };
  if (among(codes.modifiers)) return WindowKey::kModifier;
  if (among(codes.enter)) return WindowKey::kEnter;
  const std::pair<Code, WindowKey> named[] = {{codes.f5, WindowKey::kF5},     {codes.f10, WindowKey::kF10},
                                              {codes.f11, WindowKey::kF11},   {codes.f12, WindowKey::kF12},
                                              {codes.pause, WindowKey::kPause}, {codes.end, WindowKey::kEnd}};
  for (const auto& [named_code, key] : named) {
    if (code == named_code) return key;
  }
  return WindowKey::kOther;
}

enum class KeyRole {
  kForTheProgram,     // a keystroke: it is kept waiting until the program looks
  kNothing,           // a PC keyboard buffer holds nothing for a modifier alone
  kToggleFullscreen,  // F11, Alt+Enter: the screen fills the display, or the window comes back
  kWriteScreen,       // Ctrl+F5: the screen as it is now goes to a new PNG file
  // While a paced drawing draws (BGI_PACE); nothing otherwise.
  kPause,       // Pause: the drawing stops, or goes on
  kStep,        // F10, while paused: one row or column more
  kSlower,      // Ctrl+F11: at half the pace
  kFaster,      // Ctrl+F12: at twice the pace
  kFinishNow,   // End: the rest of the drawing at once
};

// A new window key is a WindowKey that each system tells apart, a role here and its case in
// WindowCore::Act, and a line of DisplayKeys.
KeyRole RoleOf(WindowKey key, bool ctrl, bool alt);

// The program, the adapter and its mode, the state: "fociplot - vga 640x480 - drawing".
std::string WindowTitle(const Adapter& adapter, std::string_view state);

// The running program's name, as the title and a screenshot's file name give it.
std::string_view ProgramName();

}  // namespace platform
