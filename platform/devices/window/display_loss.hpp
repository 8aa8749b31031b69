#pragma once

namespace platform {

// From now on, should the connection to the X server break, the program ends at once: one
// line on stderr and exit code 1. Xlib's own way is two lines and an exit whose clean-up
// would wait on the dead connection for ever (closing a window waits for the server's word).
void EndOnDisplayLoss();

// From now on an error the X server reports about a request leaves the program be: the window
// is being taken down, and a request still on its way about it (an event sent to it) may find it
// gone. Xlib's own way ends the program, a run that has finished well with exit code 1.
void IgnoreRequestErrors();

// Whether the display is gone, when nothing may ask it anything any more.
bool DisplayLost();

}  // namespace platform
