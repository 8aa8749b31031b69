#include "platform/loaded_module.hpp"

#include <dlfcn.h>

#include "platform/module_file.hpp"
#include "platform/quoted.hpp"

namespace platform {

std::filesystem::path RunningProgram() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("where this program is: " + error.message());
  return program;
}

std::string ShownPath(const std::filesystem::path& path) { return QuotedPath(path.string()); }

void* ModuleFunction(const std::filesystem::path& path, const char* name) {
  if (const std::string problem = ModuleFileProblem(path.string()); !problem.empty()) throw std::runtime_error("cannot load " + ShownPath(path) + " (" + problem + ")");
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error("cannot load " + ShownPath(path) + " (" + Escaped(reason != nullptr ? reason : "?") + ")");
  }
  void* function = dlsym(module, name);
  if (function == nullptr) {
    dlclose(module);
    throw std::runtime_error(ShownPath(path) + " has no " + name);
  }
  return function;
}

}  // namespace platform
