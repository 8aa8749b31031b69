#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/desktop/shown_screen.hpp"
#include "platform/device.hpp"

namespace platform {

// A desktop window (Win32 GDI) showing the screen: an 8-bit DIB section whose colour table is
// the palette, painted at the largest whole scale that fits the window (letterboxed, pixels
// in the adapter's proportions; a fraction only when the window is too small for the screen
// once), at most at display rate while drawing. Any key but a modifier alone counts, whenever
// it was pressed; closing the window counts as a key.
class Win32WindowDevice : public Device {
 public:
  explicit Win32WindowDevice(bool announce) : announce_(announce) {}
  ~Win32WindowDevice() override;
  Win32WindowDevice(const Win32WindowDevice&) = delete;
  Win32WindowDevice& operator=(const Win32WindowDevice&) = delete;

  void Open(const Screen& screen, const Adapter& adapter) override;
  void Changed() override;
  bool KeyWaiting() override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Present();
  void Paint(HDC target);
  void HandleMessages();
  void Shutdown();

  bool announce_;
  const Screen* screen_ = nullptr;
  ShownScreen shownScreen_;
  HWND window_ = nullptr;
  HDC memory_ = nullptr;  // holds the DIB section
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int stride_ = 0;
  ULONGLONG lastPresentMs_ = 0;
  bool stale_ = false;  // the screen changed since it was last shown
  bool shown_ = false;
  bool keyPressed_ = false;
};

}  // namespace platform
