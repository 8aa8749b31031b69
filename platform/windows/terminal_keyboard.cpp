#include "platform/terminal_keyboard.hpp"

#include <windows.h>

#include "platform/windows/console_control.hpp"

namespace platform {

namespace {

// Shared with the console control handler (guarded by ConsoleControlHeld), hence plain globals.
HANDLE console = nullptr;
DWORD savedMode = 0;
bool modeSaved = false;

void RestoreConsole() {
  if (modeSaved) SetConsoleMode(console, savedMode);
}

bool IsModifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Whether the console's next event is a key pressed; other events before it (a key released,
// a modifier, the mouse, focus) are taken out, since nothing will read them.
bool ConsoleKeyFirst(HANDLE input) {
  INPUT_RECORD event;
  DWORD count = 0;
  while (PeekConsoleInputA(input, &event, 1, &count) != 0 && count == 1) {
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 && !IsModifier(event.Event.KeyEvent.wVirtualKeyCode)) {
      return true;
    }
    ReadConsoleInputA(input, &event, 1, &count);
  }
  return false;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || GetConsoleMode(input, &mode) == 0) return;
  UndoOnConsoleControl(RestoreConsole);
  const ConsoleControlHeld held;
  console = input;
  savedMode = mode;
  modeSaved = true;
  // One key counts, and typed-ahead keys do not echo over the output.
  SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
}

TerminalKeyboard::~TerminalKeyboard() {
  const ConsoleControlHeld held;
  RestoreConsole();
  modeSaved = false;
}

bool TerminalKeyboard::InputWaiting(int timeoutMs) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // No standard input: nothing will come, so the wait is over.
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return true;
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode) != 0) {
    for (;;) {
      if (ConsoleKeyFirst(input)) return true;
      const ULONGLONG now = GetTickCount64();
      if (now >= end || WaitForSingleObject(input, static_cast<DWORD>(end - now)) != WAIT_OBJECT_0) return ConsoleKeyFirst(input);
    }
  }
  if (GetFileType(input) != FILE_TYPE_PIPE) return true;  // a file or device: data or its end
  // A pipe: waiting data, or its end (the writer gone), is a key.
  for (;;) {
    DWORD available = 0;
    if (PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(1);
  }
}

}  // namespace platform
