#pragma once

namespace platform {

// Started from Explorer, a console program is given a console of its own, which would stand
// empty beside the window, hold the focus, and take an error away with it as it closes. When
// no other process shares the console (GetConsoleProcessList finds this one alone) and it is
// not a terminal's (wine's on a Unix terminal, which has no title), it is let go; what the
// program then says on stderr is kept and shown in a message box as the program ends. A run
// from a command prompt, or with stderr sent elsewhere, writes where it did.
void LetGoOfAnOwnConsole();

}  // namespace platform
