#include "platform/windows/own_console.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace platform {

namespace {

// What was said on stderr once the console had gone: read from a pipe by a thread of its own,
// so that no write ever waits for the pipe to be emptied.
struct KeptMessages {
  std::thread reader;
  std::string text;
};

KeptMessages* kept = nullptr;  // lives until the process ends

bool ConsoleIsOnlyOurs() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  wchar_t title[MAX_PATH] = {};
  GetConsoleTitleW(title, MAX_PATH);
  return title[0] != L'\0';
}

std::wstring Wide(const std::string& text) {
  // The messages are UTF-8; anything else is taken in the system's code page.
  UINT page = CP_UTF8;
  int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length == 0) {
    page = CP_ACP;
    length = MultiByteToWideChar(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(page, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The program's file name without its folder and ".exe", as the box's caption.
std::wstring Caption() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).stem().wstring();
    }
    path.resize(2 * path.size());
  }
}

// USER32 only now, when there is something to show: a headless run loads none.
void ShowInABox(const std::string& text) {
  const HMODULE user = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (user == nullptr) return;
  using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  const auto box = reinterpret_cast<MessageBoxFunction>(reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW")));
  if (box != nullptr) box(nullptr, Wide(text).c_str(), Caption().c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void ShowKeptMessages() {
  std::fflush(stderr);
  _close(2);  // the pipe's last writer: the reader comes to its end
  kept->reader.join();
  while (!kept->text.empty() && (kept->text.back() == '\n' || kept->text.back() == '\r')) kept->text.pop_back();
  if (!kept->text.empty()) ShowInABox(kept->text);
}

// stderr (descriptor 2 and the system's handle) becomes a pipe's end, whose other end a
// thread reads into `kept`.
void KeepMessages() {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, FALSE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (CreatePipe(&reading, &writing, &inherited, 0) == 0) return;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(writing), _O_WRONLY | _O_TEXT);
  if (descriptor < 0) {
    CloseHandle(writing);
    CloseHandle(reading);
    return;
  }
  if (descriptor != 2) {
    const bool moved = _dup2(descriptor, 2) == 0;
    _close(descriptor);
    if (!moved) {
      CloseHandle(reading);
      return;
    }
  }
  SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
  kept = new KeptMessages;
  kept->reader = std::thread([reading] {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(reading, buffer, sizeof buffer, &count, nullptr) != 0 && count > 0) kept->text.append(buffer, count);
    CloseHandle(reading);
  });
  std::atexit(ShowKeptMessages);
}

}  // namespace

void LetGoOfAnOwnConsole() {
  if (!ConsoleIsOnlyOurs()) return;
  DWORD mode = 0;
  const bool errorsOnTheConsole = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  FreeConsole();
  if (errorsOnTheConsole) KeepMessages();
}

}  // namespace platform
