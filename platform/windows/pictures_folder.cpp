#include "platform/pictures_folder.hpp"

#include <windows.h>

namespace platform {

namespace {

// FOLDERID_Pictures.
constexpr GUID kPictures{0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}};

template <class Function>
Function Find(const wchar_t* library, const char* name) {
  const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

// Asked of the shell when a screenshot is written, in a window: a program that never opens one
// loads no shell.
std::filesystem::path PicturesFolder() {
  using GetKnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
  using FreeTaskMemory = void(WINAPI*)(void*);
  const auto get = Find<GetKnownFolderPath>(L"shell32.dll", "SHGetKnownFolderPath");
  const auto release = Find<FreeTaskMemory>(L"ole32.dll", "CoTaskMemFree");
  if (get == nullptr || release == nullptr) return {};
  PWSTR path = nullptr;
  std::filesystem::path pictures;
  if (get(kPictures, 0, nullptr, &path) == S_OK) pictures = path;
  release(path);
  return pictures;
}

}  // namespace platform
