#include "platform/windows/own_console.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/windows/running_program.hpp"
#include "platform/windows/system_text.hpp"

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

// The program's file name without its folder and ".exe": the box's caption, and how its lines begin.
std::filesystem::path ProgramName() { return std::filesystem::path(RunningProgramPath()).stem(); }

// USER32 only now, when there is something to show: a headless run loads none.
void ShowInABox(const std::string& text) {
  const HMODULE user = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (user == nullptr) return;
  using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  const auto box = reinterpret_cast<MessageBoxFunction>(reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW")));
  if (box != nullptr) box(nullptr, Widened(text).c_str(), ProgramName().wstring().c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// A line that the graphics layer begins with its own "bgi: " begins with the program's name
// in the box: a user who started it from a shortcut knows no other.
std::string InTheProgramsName(const std::string& text) {
  const std::string layer = "bgi: ";
  const std::string program = ProgramName().string() + ": ";
  std::string said;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    const std::string line = text.substr(start, end - start);
    said += line.starts_with(layer) ? program + line.substr(layer.size()) : line;
    start = end;
  }
  return said;
}

void ShowKeptMessages() {
  std::fflush(stderr);
  _close(2);  // the pipe's last writer: the reader comes to its end
  kept->reader.join();
  while (!kept->text.empty() && (kept->text.back() == '\n' || kept->text.back() == '\r')) kept->text.pop_back();
  if (!kept->text.empty()) ShowInABox(InTheProgramsName(kept->text));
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
