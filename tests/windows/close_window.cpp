// Asks the program's window to close, as its close button does: close_window.exe TITLE.
// Exits 1 when no window has that title.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: close_window TITLE\n");
    return 2;
  }
  const HWND window = FindWindowA(nullptr, argv[1]);
  if (window == nullptr || PostMessageA(window, WM_CLOSE, 0, 0) == 0) {
    std::fprintf(stderr, "close_window: no window titled %s\n", argv[1]);
    return 1;
  }
  return 0;
}
