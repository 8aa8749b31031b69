#pragma once

// What a signal that ends the program must undo first: temporary files being written, the
// terminal's mode. The signals are those whose default is to end the program and that come
// from outside it (HUP, INT, QUIT, TERM, PIPE, ALRM, USR1, USR2, XCPU, VTALRM, PROF); one that
// was ignored when the program started stays ignored. After the undos the signal's default
// action ends the program, so its parent sees the signal as the cause.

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
