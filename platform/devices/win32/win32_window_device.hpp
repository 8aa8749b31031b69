#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/desktop/module_entry.hpp"
#include "platform/desktop/shown_screen.hpp"
#include "platform/device.hpp"
#include "platform/non_copyable.hpp"

namespace platform {

// A desktop window (Win32 GDI) showing the screen: an 8-bit DIB section whose colour table is
// the palette, painted at the largest whole scale that fits the window (letterboxed, pixels
// in the adapter's proportions, tall ones sharp; below a whole scale no drawn line is lost),
// at most at display rate while drawing. Sizes are counted in the display's own pixels, on each monitor
// at its own density. Any key but a modifier alone or the window's own keys
// (window_controls.hpp) counts, whenever it was pressed; closing the window counts as a key.
class Win32WindowDevice : public Device, NonCopyable {
 public:
  explicit Win32WindowDevice(const WindowHost& host) : host_(host) {}
  ~Win32WindowDevice() override;

  void Open(const Screen& screen, const Adapter& adapter) override;
  void Changed() override;
  bool KeyWaiting() override;
  void Close() override;
  bool Watched() const override { return true; }
  void WaitUntil(std::chrono::steady_clock::time_point deadline) override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void OnKey(WPARAM key, LPARAM details);
  void FitTheWorkArea();
  void ToggleFullscreen();
  void Present();
  void Paint(HDC target);
  void PaintPicture(HDC target, const RECT& place, WORD bitsPerPixel, const void* pixels);
  void HandleMessages();
  void Shutdown();

  WindowHost host_;
  const Screen* screen_ = nullptr;
  Adapter adapter_{};
  ShownScreen shownScreen_;
  HWND window_ = nullptr;
  HDC memory_ = nullptr;  // holds the DIB section
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int stride_ = 0;
  RGBQUAD colours_[16] = {};  // the palette as last shown
  WINDOWPLACEMENT placement_{};  // where the window was before it filled the display
  ULONGLONG lastPresentMs_ = 0;
  bool stale_ = false;  // the screen changed since it was last shown
  bool paced_ = false;  // the drawing waits between frames
  bool shown_ = false;
  bool finished_ = false;  // the program waits for a key
  bool fullscreen_ = false;
  bool keyPressed_ = false;
  bool closedByUser_ = false;  // the rest of the drawing is not waited for
};

}  // namespace platform
