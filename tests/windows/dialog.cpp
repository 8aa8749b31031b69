// Reads a dialog as a user sees it, and presses one of its buttons:
//   dialog.exe [--click] TITLE BUTTON
// For the visible top-level window whose title begins with TITLE (an installer's ends with the
// page's name) that shows an enabled button labelled BUTTON
// (its & marks aside), prints the text of each of its controls, one a paragraph (a message
// box's message, a licence page's text, copied); with --click it then presses the button, as a
// click does. Exits 1 when there is no such window.
#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <string>

namespace {

std::wstring Widened(const char* text) {
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
  wide.pop_back();
  return wide;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring WithoutMarks(std::wstring label) {
  std::wstring plain;
  for (const wchar_t c : label) {
    if (c != L'&') plain += c;
  }
  return plain;
}

struct Search {
  std::wstring label;
  HWND found = nullptr;
};

BOOL CALLBACK MatchButton(HWND control, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  wchar_t kind[32] = {};
  GetClassNameW(control, kind, 32);
  if (std::wstring(kind) != L"Button" || !IsWindowVisible(control) || !IsWindowEnabled(control)) return TRUE;
  if (WithoutMarks(TextOf(control)) != search.label) return TRUE;
  search.found = control;
  return FALSE;
}

struct Dialog {
  std::wstring title;
  Search button;
  HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
  auto& dialog = *reinterpret_cast<Dialog*>(data);
  if (!IsWindowVisible(window) || !TextOf(window).starts_with(dialog.title)) return TRUE;
  EnumChildWindows(window, MatchButton, reinterpret_cast<LPARAM>(&dialog.button));
  if (dialog.button.found == nullptr) return TRUE;
  dialog.found = window;
  return FALSE;
}

// A rich edit control (a licence page's) gives its text to another process only as a copy,
// through the clipboard.
std::wstring RichTextOf(HWND control) {
  SendMessageW(control, EM_SETSEL, 0, -1);
  SendMessageW(control, WM_COPY, 0, 0);
  std::wstring text;
  if (OpenClipboard(nullptr) == 0) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* copied = static_cast<const wchar_t*>(GlobalLock(data)); copied != nullptr) {
      text = copied;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

BOOL CALLBACK PrintText(HWND control, LPARAM) {
  wchar_t kind[32] = {};
  GetClassNameW(control, kind, 32);
  const std::wstring text = std::wstring(kind).starts_with(L"RichEdit") ? RichTextOf(control) : TextOf(control);
  if (!IsWindowVisible(control) || text.empty()) return TRUE;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), size, nullptr, nullptr);
  std::printf("%s\n\n", narrow.c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool click = argc == 4 && std::string(argv[1]) == "--click";
  if (argc != (click ? 4 : 3)) {
    std::fprintf(stderr, "usage: dialog [--click] TITLE BUTTON\n");
    return 2;
  }
  Dialog dialog{Widened(argv[argc - 2]), {Widened(argv[argc - 1])}};
  EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog.found == nullptr) {
    std::fprintf(stderr, "dialog: no window titled %s... with a button %s\n", argv[argc - 2], argv[argc - 1]);
    return 1;
  }
  EnumChildWindows(dialog.found, PrintText, 0);
  std::fflush(stdout);
  // As the button tells its dialog when clicked: that needs no focus, unlike a simulated
  // click; posted, since what the dialog then does (the next page, the work) may take long.
  const HWND button = dialog.button.found;
  if (click && PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                            reinterpret_cast<LPARAM>(button)) == 0) {
    std::fprintf(stderr, "dialog: cannot press %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
