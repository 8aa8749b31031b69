#pragma once

#include <cstdint>
#include <vector>

#include "platform/device.hpp"
#include "platform/non_copyable.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// A desktop window (SDL2) showing the screen: at the largest whole scale that fits the
// desktop, resizable, nearest-neighbour and letterboxed, pixels in the adapter's
// proportions. Drawing refreshes it at most at display rate; keystrokes come from its event
// queue and stay there until looked at no more. Closing the window counts as a keystroke.
class WindowDevice : public Device, NonCopyable {
 public:
  explicit WindowDevice(bool announce) : announce_(announce) {}
  ~WindowDevice() override;

  void Open(const Screen& screen, const Adapter& adapter) override;
  void Changed() override;
  bool KeyWaiting() override;
  void Close() override;

 private:
  void Present();
  int ShownRows(double scale) const;
  // The largest whole scale at which the screen fits width x height; 0 if none does.
  int WholeScaleWithin(int width, int height) const;
  void HandleEvents();
  void Shutdown();

  bool announce_;
  const Screen* screen_ = nullptr;
  double shownHeight_ = 0;  // screen rows in units of a column's width
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> pixels_;
  std::uint64_t lastPresentMs_ = 0;
  bool stale_ = false;  // the screen changed since it was last shown
  bool shown_ = false;
  bool closedByUser_ = false;
};

}  // namespace platform
