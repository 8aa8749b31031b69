#include "platform/environment.hpp"

#include <windows.h>

#include "platform/windows/system_text.hpp"

namespace platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const std::wstring wideName = Widened(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) return Narrowed(std::wstring_view(value.data(), length));
    value.resize(length);  // the size it needs, its terminating zero included
  }
}

}  // namespace platform
