#pragma once

// The program's work so far, counted in the evaluations of its function that its loops
// describe (an evaluation a shortcut spares counts too): what the time of a paced drawing and
// the frames of its animation follow. The loops' questions tick it (plots/common/counted_work.hpp);
// graphics read it at each drawing call. It starts from 0 when graphics open.
#include <cstdint>

namespace platform {

inline std::uint64_t workDone = 0;

inline void Worked(std::uint64_t evaluations) { workDone += evaluations; }

}  // namespace platform
