#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether the display servers that SDL is to try (a list as SDL_VIDEODRIVER takes it: "x11",
// "wayland,x11") answer a new connection in time. A server that takes the connection and
// then says nothing would keep the program waiting for ever, so each is asked by a child
// process that is given up after a while; the program's own connection, made afterwards on
// its main thread, then finds a server that answers. Returns why none can be used when one
// was tried and stayed silent; nothing when one answered or each refused at once (then SDL
// says why).
std::optional<std::string> SilentDisplay(std::string_view drivers);

}  // namespace platform
