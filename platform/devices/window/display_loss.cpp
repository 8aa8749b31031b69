#include "platform/devices/window/display_loss.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/quoted.hpp"

namespace platform {

namespace {

bool lost = false;
bool takingDown = false;
XErrorHandler before = nullptr;

// Xlib ends the process itself should this return.
int Lose(Display* display) {
  lost = true;
  std::fprintf(stderr, "bgi: the display %s was lost (its X server went away)\n", Escaped(DisplayString(display)).c_str());
  std::exit(1);
}

int OnRequestError(Display* display, XErrorEvent* error) {
  if (takingDown || before == nullptr) return 0;
  return before(display, error);
}

}  // namespace

void WatchTheDisplay() {
  XSetIOErrorHandler(Lose);
  const XErrorHandler previous = XSetErrorHandler(OnRequestError);
  if (previous != OnRequestError) before = previous;  // a second window keeps the first one's
  takingDown = false;
}

void IgnoreRequestErrors() { takingDown = true; }

bool DisplayLost() { return lost; }

}  // namespace platform
