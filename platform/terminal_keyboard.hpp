#pragma once

#include "platform/non_copyable.hpp"

namespace platform {

// Keystrokes from standard input, when no window supplies them. A keystroke is only looked
// at, never read, so it stays for whatever reads the input next. On a terminal, line editing
// and echo are off while this object lives (so that one key counts and typed-ahead keys do
// not scribble on the output), and are put back on destruction and before any signal ends
// the program. On Ctrl+Z (SIGTSTP) they are put back while the program is stopped, and the
// wait's mode returns when it is continued in the foreground. A terminal that is not the
// program's controlling one (after setsid) is set so too; only a program in the background of
// its controlling terminal leaves it alone. When standard input is not a terminal, waiting data
// or its end counts as a key. Each system's calls are in its own folder (posix/, windows/).
class TerminalKeyboard : NonCopyable {
 public:
  TerminalKeyboard();
  ~TerminalKeyboard();

  // Waits at most `timeoutMs` for a keystroke to be waiting, asleep until one comes (or a
  // signal wakes it).
  bool KeyWaiting(int timeoutMs) const { return InputWaiting(timeoutMs); }

  // The same test on standard input as it is set, line editing and all.
  static bool InputWaiting(int timeoutMs);
};

}  // namespace platform
