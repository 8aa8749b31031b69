#include "platform/windows/console_control.hpp"

#include <windows.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

// Made before main runs, so that the handler's thread always finds it ready.
struct Guard : NonCopyable {
  CRITICAL_SECTION section;
  Guard() { InitializeCriticalSection(&section); }
};
Guard guard;

ControlUndo undos[4];
std::size_t undoCount = 0;

BOOL WINAPI UndoAndEnd(DWORD) {
  EnterCriticalSection(&guard.section);
  for (std::size_t i = undoCount; i > 0; --i) undos[i - 1]();
  // At once: the main thread is stopped wherever it was, so nothing may run that could wait
  // on what it holds (the C library's locks, the loader's).
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void UndoOnConsoleControl(ControlUndo undo) {
  const ConsoleControlHeld held;
  for (std::size_t i = 0; i < undoCount; ++i) {
    if (undos[i] == undo) return;
  }
  if (undoCount == std::size(undos)) throw std::logic_error("too many console control undos");
  if (undoCount == 0) SetConsoleCtrlHandler(UndoAndEnd, TRUE);
  undos[undoCount++] = undo;
}

ConsoleControlHeld::ConsoleControlHeld() { EnterCriticalSection(&guard.section); }

ConsoleControlHeld::~ConsoleControlHeld() { LeaveCriticalSection(&guard.section); }

}  // namespace platform
