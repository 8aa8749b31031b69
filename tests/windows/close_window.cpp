// Asks the program's window to close, as its close button does: close_window.exe PROGRAM,
// for the window whose title begins with "PROGRAM - ". Exits 1 when there is none.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::string prefix;
  HWND found = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  if (std::string(title).rfind(search.prefix, 0) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: close_window PROGRAM\n");
    return 2;
  }
  Search search{std::string(argv[1]) + " - "};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr || PostMessageA(search.found, WM_CLOSE, 0, 0) == 0) {
    std::fprintf(stderr, "close_window: no window of %s\n", argv[1]);
    return 1;
  }
  return 0;
}
