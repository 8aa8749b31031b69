#pragma once

// What a signal that ends the program must undo first: temporary files being written, the
// terminal's mode. The signals are all those whose default is to end the program and that can
// be caught: those sent from outside (HUP, INT, QUIT, TERM, PIPE, ALRM, USR1, USR2, XCPU,
// VTALRM, PROF, IO, PWR, STKFLT, the real-time ones) and those a fault raises (SEGV, BUS, ILL,
// FPE, ABRT, TRAP, SYS); only XFSZ, ignored while files are written, is not. One that was
// ignored when the program started stays ignored. After the undos the signal is raised again
// with the action it had before (by default: the program ends with the signal's status and,
// where the signal makes one, a core file), so its parent sees the signal as the cause.

#include <signal.h>

#include "platform/non_copyable.hpp"

namespace platform {

// Runs inside the signal handler: it may call only async-signal-safe functions, and must
// tell from its own flags whether there is anything to undo.
using SignalUndo = void (*)();

// Adds `undo` (once; at most a few) and installs the handlers on the first call. Undos run
// newest first.
void UndoOnEndingSignal(SignalUndo undo);

// While this object lives, the ending signals wait, so that an undo never sees its own state
// half changed.
class EndingSignalsHeld : NonCopyable {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();

 private:
  sigset_t previous_;
};

}  // namespace platform
