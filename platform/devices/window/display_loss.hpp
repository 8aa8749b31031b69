#pragma once

namespace platform {

// Before SDL starts: should the connection to the X server break, the program ends at once,
// one line on stderr and exit code 1 (Xlib's own way is two lines and an exit whose clean-up
// would wait on the dead connection for ever); and an error the X server reports about a
// request goes to the handler there was before, as SDL passes it on, until the window is
// being taken down (IgnoreRequestErrors). Set before SDL keeps the handlers it finds, so it
// gives these back, whatever it sets meanwhile and in whatever order it restores them.
void WatchTheDisplay();

// From now on an error the X server reports about a request leaves the program be: the window
// is being taken down, and a request about it still on its way may find it gone. The
// handler there was before would end a run that finished well with exit code 1.
void IgnoreRequestErrors();

// Whether the display is gone, when nothing may ask it anything any more.
bool DisplayLost();

}  // namespace platform
