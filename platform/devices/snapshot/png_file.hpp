#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.hpp"

namespace platform {

// Writes the screen as an indexed PNG: one image pixel per screen pixel in the colours it
// shows, and a pHYs chunk with the pixels' proportions (width : height = xAspect : yAspect).
// The file appears whole or not at all: it is written beside the target and renamed over it,
// so a failure leaves an earlier file as it was. Throws std::runtime_error naming the path.
void WritePng(const std::string& path, const Screen& screen, std::uint16_t xAspect, std::uint16_t yAspect);

}  // namespace platform
