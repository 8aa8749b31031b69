#include "platform/windows/running_program.hpp"

#include <windows.h>

namespace platform {

std::wstring RunningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(2 * path.size());  // cut short
  }
}

}  // namespace platform
