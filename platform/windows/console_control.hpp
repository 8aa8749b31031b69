#pragma once

// What a console control event that ends the program must undo first: temporary files being
// written, the console's mode. The events are Ctrl+C (unless the program was started with it
// ignored), Ctrl+Break, the console closed, logging off and shutting down. The system runs
// the handler on a thread of its own; after the undos the program ends at once with
// STATUS_CONTROL_C_EXIT, a failure, as the system's own handling would end it for Ctrl+C.

#include "platform/non_copyable.hpp"

namespace platform {

// Runs on the handler's thread, with the state that ConsoleControlHeld guards held.
using ControlUndo = void (*)();

// Adds `undo` (once; at most a few) and installs the handler on the first call. Undos run
// newest first.
void UndoOnConsoleControl(ControlUndo undo);

// While this object lives, an event waits, so that an undo never sees its own state half
// changed. A thread may hold it more than once.
class ConsoleControlHeld : NonCopyable {
 public:
  ConsoleControlHeld();
  ~ConsoleControlHeld();
};

}  // namespace platform
