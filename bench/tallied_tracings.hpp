#pragma once

// Each program's tracing with its proven shortcut tallied (bench::tally), compiled in a file
// of their own (tallied_tracings.cpp): the programs themselves hold only the shortcut they run.

#include "plots/common/frame.hpp"

namespace bench {

void TalliedBandplot(const plots::WindowBounds& window);
void TalliedScanplot(const plots::WindowBounds& window);
void TalliedFociplot(const plots::WindowBounds& window);

}  // namespace bench
