#include "platform/devices/win32/win32_window_device.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/window_pixels.hpp"
#include "platform/desktop/window_controls.hpp"
#include "platform/settings.hpp"

namespace platform {

namespace {

constexpr ULONGLONG kFrameMs = 16;  // about the display rate
constexpr DWORD kKeyWaitMs = 10;
constexpr double kDesktopShare = 0.9;  // of the work area a window at a whole scale takes at most
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr const char* kClassName = "curveplots-window";
constexpr WORD kIcon = 1;  // the program's icon, in its resources

WindowKey KeyOf(WPARAM key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL:
    case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      return WindowKey::kModifier;
    case VK_RETURN:
      return WindowKey::kEnter;
    case VK_F5:
      return WindowKey::kF5;
    case VK_F11:
      return WindowKey::kF11;
    default:
      return WindowKey::kOther;
  }
}

std::string SystemReason() { return "error " + std::to_string(GetLastError()); }

// A picture's layout: colour indices with the palette as the colour table (8 bits), or
// 0x00RRGGBB words (32 bits).
struct PictureFormat {
  BITMAPINFOHEADER header;
  RGBQUAD colours[16];
};

PictureFormat FormatOf(int width, int height, WORD bitsPerPixel, const RGBQUAD (&colours)[16]) {
  PictureFormat format{};
  format.header.biSize = sizeof format.header;
  format.header.biWidth = width;
  format.header.biHeight = -height;  // top row first
  format.header.biPlanes = 1;
  format.header.biBitCount = bitsPerPixel;
  format.header.biCompression = BI_RGB;
  if (bitsPerPixel == 8) {
    format.header.biClrUsed = 16;
    std::copy(std::begin(colours), std::end(colours), format.colours);
  }
  return format;
}

int WidthOf(const RECT& rect) { return static_cast<int>(rect.right - rect.left); }
int HeightOf(const RECT& rect) { return static_cast<int>(rect.bottom - rect.top); }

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
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIcon));
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw Unavailable("cannot open a window (" + SystemReason() + ")", hint);
  }
  screen_ = &screen;
  adapter_ = adapter;
  shownScreen_ = ShownScreen(screen, adapter);

  // Made hidden, so that the monitor it goes on tells its density before it is sized.
  window_ = CreateWindowExA(0, kClassName, WindowTitle(adapter, WindowState::kDrawing).c_str(), kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, screen.Width(), screen.Height(), nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    const std::string reason = SystemReason();
    Shutdown();
    throw Unavailable("no display to open a window on (" + reason + ")", hint);
  }

  stride_ = (screen.Width() + 3) & ~3;
  const PictureFormat format = FormatOf(screen.Width(), screen.Height(), 8, colours_);
  memory_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  if (memory_ != nullptr) {
    bitmap_ = CreateDIBSection(memory_, reinterpret_cast<const BITMAPINFO*>(&format), DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  if (bitmap_ == nullptr) {
    const std::string reason = SystemReason();
    Shutdown();
    throw Unavailable("cannot open a window (" + reason + ")", hint);
  }
  bits_ = static_cast<std::uint8_t*>(bits);
  previousBitmap_ = SelectObject(memory_, bitmap_);
  FitTheWorkArea();
  ShowWindow(window_, SW_SHOWNORMAL);
  Present();
}

// The largest whole scale whose window, frame and all, fits 90% of the work area (or scale 1
// where only the whole of it holds that); below 1, the largest size whose window fits the
// whole of it. Centred in the work area.
void Win32WindowDevice::FitTheWorkArea() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor) == 0) {
    monitor.rcWork = {0, 0, 1024, 768};
  }
  const RECT& work = monitor.rcWork;
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, GetDpiForWindow(window_));
  const int frameWidth = WidthOf(frame);
  const int frameHeight = HeightOf(frame);
  const int insideWidth = WidthOf(work) - frameWidth;
  const int insideHeight = HeightOf(work) - frameHeight;
  int scale = shownScreen_.WholeScaleWithin(static_cast<int>(kDesktopShare * WidthOf(work)) - frameWidth,
                                            static_cast<int>(kDesktopShare * HeightOf(work)) - frameHeight);
  if (scale == 0 && shownScreen_.WholeScaleWithin(insideWidth, insideHeight) >= 1) scale = 1;  // once, where it fits at all
  int width = scale * screen_->Width();
  int height = shownScreen_.RowsAt(scale);
  if (scale == 0) {
    const double fraction = std::min(static_cast<double>(insideWidth) / screen_->Width(), insideHeight / shownScreen_.Height());
    width = std::max(1, static_cast<int>(fraction * screen_->Width()));
    height = std::max(1, static_cast<int>(fraction * shownScreen_.Height()));
  }
  width += frameWidth;
  height += frameHeight;
  SetWindowPos(window_, nullptr, static_cast<int>(work.left) + std::max(0, WidthOf(work) - width) / 2,
               static_cast<int>(work.top) + std::max(0, HeightOf(work) - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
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
      OnKey(w, l);
      if (message == WM_SYSKEYDOWN && w == VK_F4) break;  // Alt+F4 closes, as everywhere
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;  // no menu mode for Alt or F10: its modal loop would stop the drawing
    case WM_CLOSE:
      closedByUser_ = true;
      keyPressed_ = true;  // the window stays until graphics close
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another density: the size the system proposes for it there.
      if (!fullscreen_) {
        const RECT& proposed = *reinterpret_cast<const RECT*>(l);
        SetWindowPos(window_, nullptr, static_cast<int>(proposed.left), static_cast<int>(proposed.top), WidthOf(proposed),
                     HeightOf(proposed), SWP_NOZORDER | SWP_NOACTIVATE);
      }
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

void Win32WindowDevice::OnKey(WPARAM key, LPARAM details) {
  const bool alt = (details & (LPARAM{1} << 29)) != 0;
  const bool repeated = (details & (LPARAM{1} << 30)) != 0;  // a window key held down acts once
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const KeyRole role = RoleOf(KeyOf(key), ctrl, alt);
  if (role == KeyRole::kForTheProgram) {
    keyPressed_ = true;
  } else if (role == KeyRole::kToggleFullscreen && !repeated) {
    ToggleFullscreen();
  } else if (role == KeyRole::kWriteScreen && !repeated) {
    std::fprintf(stderr, "%s\n", host_.writeScreen(*screen_, adapter_).c_str());
    std::fflush(stderr);
  }
}

// Fullscreen is the whole monitor without a frame, which the letterbox fills at the largest
// whole scale; leaving it gives the window back its frame, size and place.
void Win32WindowDevice::ToggleFullscreen() {
  if (fullscreen_) {
    SetWindowLongPtrA(window_, GWL_STYLE, kStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    placement_.length = sizeof placement_;
    GetWindowPlacement(window_, &placement_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& whole = monitor.rcMonitor;
    SetWindowLongPtrA(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, static_cast<int>(whole.left), static_cast<int>(whole.top), WidthOf(whole), HeightOf(whole),
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullscreen_ = !fullscreen_;
  stale_ = true;
}

// A paced drawing's frames are shown by the waits between them, each once it is whole.
void Win32WindowDevice::Changed() {
  stale_ = true;
  if (!paced_ && GetTickCount64() - lastPresentMs_ >= kFrameMs) Present();
}

void Win32WindowDevice::Present() {
  for (std::uint8_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = screen_->Shown(i);
    colours_[i] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
  }
  GdiFlush();  // GDI is done with the bits before they change
  SetDIBColorTable(memory_, 0, 16, colours_);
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
  if (!shown_ && host_.announce) {
    std::fprintf(stderr, "bgi: window shown\n");
    std::fflush(stderr);
  }
  shown_ = true;
}

// Letterboxed: the largest whole scale that fits, or below 1 the largest size that does.
void Win32WindowDevice::Paint(HDC target) {
  RECT client;
  GetClientRect(window_, &client);
  const int width = screen_->Width();
  const int wholeScale = shownScreen_.WholeScaleWithin(client.right, client.bottom);
  const double fraction = std::min(static_cast<double>(client.right) / width, client.bottom / shownScreen_.Height());
  const int shownWidth = std::max(1, wholeScale >= 1 ? wholeScale * width : static_cast<int>(fraction * width));
  const int shownRows =
      std::max(1, wholeScale >= 1 ? shownScreen_.RowsAt(wholeScale) : static_cast<int>(fraction * shownScreen_.Height()));
  const int left = (client.right - shownWidth) / 2;
  const int top = (client.bottom - shownRows) / 2;
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bars[] = {{0, 0, client.right, top}, {0, top + shownRows, client.right, client.bottom},
                       {0, top, left, top + shownRows}, {left + shownWidth, top, client.right, top + shownRows}};
  for (const RECT& bar : bars) {
    if (bar.right > bar.left && bar.bottom > bar.top) FillRect(target, &bar, black);
  }
  if (wholeScale >= 1 && shownScreen_.RowsWholeAt(wholeScale)) {
    SetStretchBltMode(target, COLORONCOLOR);  // nearest neighbour: each window pixel one screen pixel
    StretchBlt(target, left, top, shownWidth, shownRows, memory_, 0, 0, width, screen_->Height(), SRCCOPY);
  } else if (wholeScale >= 1) {
    const std::vector<std::uint32_t> sharp = SharpScreen(*screen_, shownScreen_, wholeScale);
    PaintPicture(target, {left, top, left + shownWidth, top + shownRows}, 32, sharp.data());
  } else {
    std::vector<std::uint8_t> reduced = ReducedScreen(*screen_, shownWidth, shownRows);
    const int stride = (shownWidth + 3) & ~3;  // a DIB's rows are whole 32-bit words
    if (stride != shownWidth) {
      std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * static_cast<std::size_t>(shownRows));
      for (int y = 0; y < shownRows; ++y) {
        std::copy_n(reduced.begin() + static_cast<std::ptrdiff_t>(y) * shownWidth, shownWidth,
                    padded.begin() + static_cast<std::ptrdiff_t>(y) * stride);
      }
      reduced = std::move(padded);
    }
    PaintPicture(target, {left, top, left + shownWidth, top + shownRows}, 8, reduced.data());
  }
}

// A picture of the window's own size at `place`, one window pixel each (FormatOf).
void Win32WindowDevice::PaintPicture(HDC target, const RECT& place, WORD bitsPerPixel, const void* pixels) {
  const PictureFormat format = FormatOf(WidthOf(place), HeightOf(place), bitsPerPixel, colours_);
  SetDIBitsToDevice(target, static_cast<int>(place.left), static_cast<int>(place.top), static_cast<DWORD>(WidthOf(place)),
                    static_cast<DWORD>(HeightOf(place)), 0, 0, 0, static_cast<UINT>(HeightOf(place)), pixels,
                    reinterpret_cast<const BITMAPINFO*>(&format), DIB_RGB_COLORS);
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
  if (!finished_) {
    finished_ = true;
    SetWindowTextA(window_, WindowTitle(adapter_, WindowState::kFinished).c_str());
  }
  HandleMessages();
  if (stale_) Present();
  if (keyPressed_) return true;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, kKeyWaitMs, QS_ALLINPUT);  // sleeps until something happens
  return false;
}

// Between a paced drawing's frames: the window stays live, and sleeps until something happens.
void Win32WindowDevice::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  paced_ = true;
  for (;;) {
    HandleMessages();
    if (stale_) Present();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (closedByUser_ || left.count() <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<std::int64_t>(left.count(), kKeyWaitMs)), QS_ALLINPUT);
  }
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
