#pragma once

#include <cstdint>
#include <string>

#include "platform/output_file.hpp"
#include "platform/screen.hpp"

namespace platform {

// Writes the screen as an indexed PNG: one image pixel per screen pixel in the colours it
// shows, and a pHYs chunk with the pixels' proportions (width : height = xAspect : yAspect).
// The file is committed; on failure it is not (see OutputFile) and std::runtime_error names
// the path and the reason.
void WritePng(OutputFile& file, const Screen& screen, std::uint16_t xAspect, std::uint16_t yAspect);

}  // namespace platform
