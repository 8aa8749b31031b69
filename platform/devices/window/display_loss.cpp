#include "platform/devices/window/display_loss.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/quoted.hpp"

namespace platform {

namespace {

bool lost = false;

// Xlib ends the process itself should this return.
int Lose(Display* display) {
  lost = true;
  std::fprintf(stderr, "bgi: the display %s was lost (its X server went away)\n", Escaped(DisplayString(display)).c_str());
  std::exit(1);
}

int Ignore(Display*, XErrorEvent*) { return 0; }

}  // namespace

void EndOnDisplayLoss() { XSetIOErrorHandler(Lose); }

void IgnoreRequestErrors() { XSetErrorHandler(Ignore); }

bool DisplayLost() { return lost; }

}  // namespace platform
