#pragma once

// Inside the library: where the drawing routines report to.
#include "worldwin/trace.hpp"
#include "worldwin/worldwin.hpp"

namespace worldwin {

extern TraceSink* activeTraceSink;

inline void Trace(WorldRoutine routine, Real x, Real y, std::uint16_t colour, std::int16_t column, std::int16_t row) {
  if (activeTraceSink != nullptr) [[unlikely]]
    activeTraceSink->Record({routine, x, y, colour, column, row});
}

}  // namespace worldwin
