#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether one of the display servers that SDL is to try (a list as SDL_VIDEODRIVER takes it:
// "x11", "wayland,x11") answers a new connection in time. A server that takes the connection
// and then says nothing would keep the program waiting for ever, so each is asked first, and
// given up after a while: on its socket in this process where it is on this machine, in a
// child process where it is on another host; the program's own connection, made afterwards
// on its main thread, then finds a server that answers, and where none does SDL is not
// started at all. Returns why none can be used; nothing when one answered, or when the list names no
// X or Wayland server (SDL then says what it finds).
std::optional<std::string> DisplayProblem(std::string_view drivers);

}  // namespace platform
