#pragma once

// Inside the library: where the drawing routines report to.
#include "worldwin/call_record.hpp"
#include "worldwin/worldwin.hpp"

namespace worldwin {

// Reports the call to the record of calls, if there is one.
void ReportCall(WorldRoutine routine, Real x, Real y, std::uint16_t colour, std::int16_t column, std::int16_t row);

}  // namespace worldwin
