#include "platform/devices/win32/win32_window_device.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/settings.hpp"

namespace platform {

namespace {

constexpr ULONGLONG kFrameMs = 16;  // about the display rate
constexpr DWORD kKeyWaitMs = 10;
constexpr double kDesktopShare = 0.9;  // of the usable desktop the window may take at most
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr const char* kClassName = "curveplots-window";

// The window's title: the program's file name without its extension.
std::string ProgramName() {
  std::wstring path(MAX_PATH, L'\0');
  while (GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())) == path.size()) path.resize(path.size() * 2);
  return std::filesystem::path(path.c_str()).stem().string();  // from a folder of any length
}

// A PC keyboard buffer holds nothing for a modifier pressed alone.
bool IsModifier(WPARAM key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL:
    case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

std::string SystemReason() { return "error " + std::to_string(GetLastError()); }

}  // namespace

Win32WindowDevice::~Win32WindowDevice() { Shutdown(); }

void Win32WindowDevice::Open(const Screen& screen, const Adapter& adapter) {
  const std::string hint = HeadlessHint();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Unavailable("cannot open a window (" + SystemReason() + ")", hint);
  }
  screen_ = &screen;
  shownScreen_ = ShownScreen(screen, adapter);

  RECT desktop{0, 0, 1024, 768};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int frameWidth = static_cast<int>(frame.right - frame.left);
  const int frameHeight = static_cast<int>(frame.bottom - frame.top);
  const int scale = std::max(1, shownScreen_.WholeScaleWithin(static_cast<int>(kDesktopShare * (desktop.right - desktop.left)) - frameWidth,
                                                              static_cast<int>(kDesktopShare * (desktop.bottom - desktop.top)) - frameHeight));
  const int width = scale * screen.Width() + frameWidth;
  const int height = shownScreen_.RowsAt(scale) + frameHeight;
  const int left = static_cast<int>(desktop.left) + std::max(0, static_cast<int>(desktop.right - desktop.left) - width) / 2;
  const int top = static_cast<int>(desktop.top) + std::max(0, static_cast<int>(desktop.bottom - desktop.top) - height) / 2;
  window_ = CreateWindowExA(0, kClassName, ProgramName().c_str(), kStyle, left, top, width, height, nullptr, nullptr,
                            instance, this);
  if (window_ == nullptr) {
    const std::string reason = SystemReason();
    Shutdown();
    throw Unavailable("no display to open a window on (" + reason + ")", hint);
  }

  // The screen's colour indices as they are, with the palette as the colour table.
  stride_ = (screen.Width() + 3) & ~3;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } format{};
  format.header.biSize = sizeof format.header;
  format.header.biWidth = screen.Width();
  format.header.biHeight = -screen.Height();  // top row first
  format.header.biPlanes = 1;
  format.header.biBitCount = 8;
  format.header.biCompression = BI_RGB;
  format.header.biClrUsed = 16;
  memory_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  if (memory_ != nullptr) {
    bitmap_ = CreateDIBSection(memory_, reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  if (bitmap_ == nullptr) {
    const std::string reason = SystemReason();
    Shutdown();
    throw Unavailable("cannot open a window (" + reason + ")", hint);
  }
  bits_ = static_cast<std::uint8_t*>(bits);
  previousBitmap_ = SelectObject(memory_, bitmap_);
  ShowWindow(window_, SW_SHOWNORMAL);
  Present();
}

LRESULT CALLBACK Win32WindowDevice::WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(l);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* device = reinterpret_cast<Win32WindowDevice*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (device == nullptr || device->window_ != window) return DefWindowProcA(window, message, w, l);
  return device->Handle(message, w, l);
}

LRESULT Win32WindowDevice::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!IsModifier(w)) keyPressed_ = true;
      if (message == WM_SYSKEYDOWN && w == VK_F4) break;  // Alt+F4 closes, as everywhere
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;  // no menu mode for Alt or F10: its modal loop would stop the drawing
    case WM_CLOSE:
      keyPressed_ = true;  // the window stays until graphics close
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC target = BeginPaint(window_, &paint);
      Paint(target);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // Paint fills every pixel
    default:
      break;
  }
  return DefWindowProcA(window_, message, w, l);
}

void Win32WindowDevice::Changed() {
  stale_ = true;
  if (GetTickCount64() - lastPresentMs_ >= kFrameMs) Present();
}

void Win32WindowDevice::Present() {
  RGBQUAD colours[16];
  for (std::uint8_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = screen_->Shown(i);
    colours[i] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
  }
  GdiFlush();  // GDI is done with the bits before they change
  SetDIBColorTable(memory_, 0, 16, colours);
  for (int y = 0; y < screen_->Height(); ++y) {
    const auto row = screen_->Row(y);
    std::memcpy(bits_ + static_cast<std::ptrdiff_t>(y) * stride_, row.data(), row.size());
  }
  const HDC target = GetDC(window_);
  Paint(target);
  ReleaseDC(window_, target);
  ValidateRect(window_, nullptr);
  lastPresentMs_ = GetTickCount64();
  stale_ = false;
  HandleMessages();
  if (!shown_ && announce_) {
    std::fprintf(stderr, "bgi: window shown\n");
    std::fflush(stderr);
  }
  shown_ = true;
}

// Letterbox: the largest whole scale that fits, or a fraction when the window is smaller.
void Win32WindowDevice::Paint(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  const int width = screen_->Width();
  const int wholeScale = shownScreen_.WholeScaleWithin(client.right, client.bottom);
  const double scale =
      wholeScale >= 1 ? wholeScale : std::min(static_cast<double>(client.right) / width, client.bottom / shownScreen_.Height());
  const int shownWidth = static_cast<int>(std::lround(scale * width));
  const int shownRows = shownScreen_.RowsAt(scale);
  const int left = (client.right - shownWidth) / 2;
  const int top = (client.bottom - shownRows) / 2;
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bars[] = {{0, 0, client.right, top}, {0, top + shownRows, client.right, client.bottom},
                       {0, top, left, top + shownRows}, {left + shownWidth, top, client.right, top + shownRows}};
  for (const RECT& bar : bars) {
    if (bar.right > bar.left && bar.bottom > bar.top) FillRect(target, &bar, black);
  }
  SetStretchBltMode(target, COLORONCOLOR);  // nearest neighbour
  StretchBlt(target, left, top, shownWidth, shownRows, memory_, 0, 0, width, screen_->Height(), SRCCOPY);
}

// Every waiting message, keys included: a key pressed while drawing is remembered, not lost.
void Win32WindowDevice::HandleMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool Win32WindowDevice::KeyWaiting() {
  HandleMessages();
  if (stale_) Present();
  if (keyPressed_) return true;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, kKeyWaitMs, QS_ALLINPUT);  // sleeps until something happens
  return false;
}

void Win32WindowDevice::Close() { Shutdown(); }

void Win32WindowDevice::Shutdown() {
  if (previousBitmap_ != nullptr) SelectObject(memory_, previousBitmap_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (memory_ != nullptr) DeleteDC(memory_);
  if (window_ != nullptr) DestroyWindow(window_);
  previousBitmap_ = nullptr;
  bitmap_ = nullptr;
  memory_ = nullptr;
  window_ = nullptr;
  bits_ = nullptr;
  screen_ = nullptr;
}

}  // namespace platform
