// Asks a window of the program to close, as its close button does: close_window.exe PROGRAM,
// for the window whose title is "PROGRAM" (a message box) or begins with "PROGRAM - ". It
// first prints what the window says in its text controls (a message box's message). Exits 1
// when there is no such window.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::string program;
  HWND found = nullptr;
};

std::string TextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK Match(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  const std::string title = TextOf(window);
  if (title != search.program && title.rfind(search.program + " - ", 0) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

BOOL CALLBACK PrintText(HWND control, LPARAM) {
  char kind[32] = {};
  GetClassNameA(control, kind, sizeof kind);
  if (std::string(kind) == "Static" && !TextOf(control).empty()) std::printf("%s\n", TextOf(control).c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: close_window PROGRAM\n");
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    std::fprintf(stderr, "close_window: no window of %s\n", argv[1]);
    return 1;
  }
  EnumChildWindows(search.found, PrintText, 0);
  std::fflush(stdout);
  if (PostMessageA(search.found, WM_CLOSE, 0, 0) == 0) {
    std::fprintf(stderr, "close_window: cannot close the window of %s\n", argv[1]);
    return 1;
  }
  return 0;
}
