// The desktop window's primitives on Win32 (GDI); the rest is the window core's. Sizes are
// the display's own pixels, on each monitor at its own density.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/window_system.hpp"
#include "platform/device.hpp"
#include "platform/non_copyable.hpp"
#include "platform/settings.hpp"

namespace platform {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr const char* kClassName = "curveplots-window";
constexpr WORD kIcon = 1;  // the program's icon, in its resources

constexpr WPARAM kModifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
                                 VK_LMENU, VK_RMENU,   VK_LWIN, VK_RWIN,   VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
constexpr WPARAM kEnter[] = {VK_RETURN};
constexpr KeyCodes<WPARAM> kKeys{kModifiers, kEnter, VK_F5, VK_F10, VK_F11, VK_F12, VK_PAUSE, VK_END};

[[noreturn]] void Fail(const char* what) {
  throw Device::Unavailable(std::string(what) + " (error " + std::to_string(GetLastError()) + ")", HeadlessHint());
}

class Win32Window : public WindowSystem, NonCopyable {
 public:
  ~Win32Window() override {
    if (window_ != nullptr) DestroyWindow(window_);
  }

  Desktop DesktopNow() override {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    Desktop desktop;
    if (GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor) != 0) {
      const RECT& work = monitor.rcWork;
      desktop.usable = {static_cast<int>(work.left), static_cast<int>(work.top), static_cast<int>(work.right - work.left),
                        static_cast<int>(work.bottom - work.top)};
    }
    const RECT frame = Frame();
    desktop.left = static_cast<int>(-frame.left);
    desktop.top = static_cast<int>(-frame.top);
    desktop.right = static_cast<int>(frame.right);
    desktop.bottom = static_cast<int>(frame.bottom);
    return desktop;
  }

  // Made hidden, so that the monitor it goes on tells its density before it is placed.
  void Create(const std::string& title, WindowSize size) override {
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
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) Fail("cannot open a window");
    window_ = CreateWindowExA(0, kClassName, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, size.width, size.height,
                              nullptr, nullptr, instance, this);
    if (window_ == nullptr) Fail("no display to open a window on");
  }

  void Place(const WindowPlace& place) override {
    const RECT frame = Frame();
    SetWindowPos(window_, nullptr, place.x + static_cast<int>(frame.left), place.y + static_cast<int>(frame.top),
                 place.width + static_cast<int>(frame.right - frame.left), place.height + static_cast<int>(frame.bottom - frame.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_SHOWNORMAL);
  }

  WindowSize Inside() override {
    RECT client{};
    GetClientRect(window_, &client);
    return {static_cast<int>(client.right), static_cast<int>(client.bottom)};
  }

  void Show(const WindowPicture& picture) override {
    shown_ = picture;
    pixels_.assign(picture.pixels.begin(), picture.pixels.end());
    shown_.pixels = pixels_;
    const HDC target = GetDC(window_);
    Paint(target);
    ReleaseDC(window_, target);
    ValidateRect(window_, nullptr);
  }

  void SetTitle(const std::string& title) override { SetWindowTextA(window_, title.c_str()); }

  // The whole monitor without a frame; leaving it gives the window back its frame, size and place.
  void SetFullscreen(bool fullscreen) override {
    if (!fullscreen) {
      SetWindowLongPtrA(window_, GWL_STYLE, kStyle | WS_VISIBLE);
      SetWindowPlacement(window_, &placement_);
      SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
      return;
    }
    placement_.length = sizeof placement_;
    GetWindowPlacement(window_, &placement_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& whole = monitor.rcMonitor;
    SetWindowLongPtrA(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, static_cast<int>(whole.left), static_cast<int>(whole.top), static_cast<int>(whole.right - whole.left),
                 static_cast<int>(whole.bottom - whole.top), SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }

  // Every waiting message, keys included: a key pressed while drawing is remembered, not lost.
  std::vector<WindowEvent> Events() override {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return std::exchange(events_, {});
  }

  void Wait(int ms) override { MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms), QS_ALLINPUT); }

  std::uint64_t NowMs() override { return GetTickCount64(); }

 private:
  // What the frame adds round the inside at the window's density: left and top negative.
  RECT Frame() const {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, window_ != nullptr ? GetDpiForWindow(window_) : GetDpiForSystem());
    return frame;
  }

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA*>(l)->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr || self->window_ != window) return DefWindowProcA(window, message, w, l);
    return self->Handle(message, w, l);
  }

  LRESULT Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        events_.push_back({WindowEvent::Kind::kKey, KeyOf(w, kKeys), (GetKeyState(VK_CONTROL) & 0x8000) != 0, (l & (LPARAM{1} << 29)) != 0,
                           (l & (LPARAM{1} << 30)) != 0});
        if (message == WM_SYSKEYDOWN && w == VK_F4) break;  // Alt+F4 closes, as everywhere
        return 0;
      case WM_SYSKEYUP:
      case WM_SYSCHAR:
        return 0;  // no menu mode for Alt or F10: its modal loop would stop the drawing
      case WM_CLOSE:
        events_.push_back({WindowEvent::Kind::kClosed});  // the window stays until graphics close
        return 0;
      case WM_SIZE:
        events_.push_back({WindowEvent::Kind::kExposed});
        return 0;
      case WM_DPICHANGED: {  // moved to a monitor of another density: the size proposed for it there
        const RECT& proposed = *reinterpret_cast<const RECT*>(l);
        SetWindowPos(window_, nullptr, static_cast<int>(proposed.left), static_cast<int>(proposed.top),
                     static_cast<int>(proposed.right - proposed.left), static_cast<int>(proposed.bottom - proposed.top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_PAINT: {  // the picture last shown, also while the system moves or sizes the window
        PAINTSTRUCT paint;
        Paint(BeginPaint(window_, &paint));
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

  // The picture last shown, whole window pixels by nearest neighbour, black round it.
  void Paint(HDC target) {
    const WindowSize inside = Inside();
    const int width = shown_.across * shown_.width;
    const int height = shown_.down * shown_.height;
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {{0, 0, inside.width, shown_.top}, {0, shown_.top + height, inside.width, inside.height},
                         {0, shown_.top, shown_.left, shown_.top + height}, {shown_.left + width, shown_.top, inside.width, shown_.top + height}};
    for (const RECT& bar : bars) {
      if (bar.right > bar.left && bar.bottom > bar.top) FillRect(target, &bar, black);
    }
    if (pixels_.empty()) return;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = shown_.width;
    format.bmiHeader.biHeight = -shown_.height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(target, COLORONCOLOR);  // nearest neighbour
    StretchDIBits(target, shown_.left, shown_.top, width, height, 0, 0, shown_.width, shown_.height, pixels_.data(), &format,
                  DIB_RGB_COLORS, SRCCOPY);
  }

  HWND window_ = nullptr;
  WindowPicture shown_;
  std::vector<std::uint32_t> pixels_;  // the picture last shown
  std::vector<WindowEvent> events_;    // since Events was last asked
  WINDOWPLACEMENT placement_{};        // where the window was before it filled the display
};

}  // namespace

std::unique_ptr<WindowSystem> MakeWindowSystem() { return std::make_unique<Win32Window>(); }

}  // namespace platform
