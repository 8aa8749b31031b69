#pragma once

#include <string>

namespace platform {

// The running program's file as the system names it, in whatever letters and however long;
// empty where the system cannot say (GetLastError() tells why).
std::wstring RunningProgramPath();

}  // namespace platform
