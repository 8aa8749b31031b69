#include "platform/loaded_module.hpp"

#include <windows.h>

#include "platform/quoted.hpp"
#include "platform/windows/running_program.hpp"
#include "platform/windows/system_text.hpp"

namespace platform {

std::filesystem::path RunningProgram() {
  const std::wstring path = RunningProgramPath();
  if (path.empty()) throw std::runtime_error("where this program is: " + SystemReason(GetLastError()));
  return path;
}

std::string ShownPath(const std::filesystem::path& path) { return QuotedPath(Narrowed(path.wstring())); }

void* ModuleFunction(const std::filesystem::path& path, const char* name) {
  // Its own folder first for what it needs, and never the current folder.
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) throw std::runtime_error("cannot load " + ShownPath(path) + ": " + SystemReason(GetLastError()));
  const FARPROC function = GetProcAddress(module, name);
  if (function == nullptr) {
    FreeLibrary(module);
    throw std::runtime_error(ShownPath(path) + " has no " + name);
  }
  return reinterpret_cast<void*>(function);
}

}  // namespace platform
