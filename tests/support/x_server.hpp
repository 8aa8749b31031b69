#pragma once

// An X server of a test's own (Xvfb), optionally with a window manager (openbox), and what a
// test asks of the windows on it; keys are typed with xdotool.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/non_copyable.hpp"
#include "tests/support/png_image.hpp"

namespace testing_support {

struct Geometry {
  int x;  // of the inside, on the display
  int y;
  int width;
  int height;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g);

// What a window manager puts round a window.
struct Frame {
  long left;
  long right;
  long top;
  long bottom;
};

// An X server with a screen of the given size, with or without a window manager. It is
// stopped when this object goes, and by the kernel should the test process die first.
class XServer : platform::NonCopyable {
 public:
  // Why no such server can be started here (the tools it needs, by name); empty if it can.
  static std::string MissingTools(bool managed);

  explicit XServer(const std::string& size = "2560x1600", bool managed = false);
  ~XServer() { Stop(); }
  // The server goes, and the manager with it; every window is lost.
  void Stop();

  // Null when the server did not start.
  Display* display() const { return display_; }
  pid_t Pid() const { return pid_; }
  // The server's processes: itself and the manager, if any.
  std::vector<pid_t> Pids() const;
  bool Managed() const { return manager_ > 0; }
  // The environment variable that puts a program on this server.
  std::string Variable() const { return "DISPLAY=" + name_; }

  // The window whose title starts with `program`, under a manager's frame or not.
  std::optional<Window> FindWindow(const std::string& program) const;
  // Whether a program's window says that its drawing is done.
  bool AnyFinished() const;
  std::string Title(Window window) const;
  Geometry Place(Window window) const;
  Frame FrameOf(Window window) const;
  void Resize(Window window, int width, int height) const;
  // The window's content; nothing when there is no such window.
  std::optional<Image> Capture(Window window) const;
  // As the window's close button closes it.
  void Close(Window window) const;
  // Gives the window the focus and presses `key` (xdotool's name of it, with modifiers).
  void Type(Window window, const char* key) const;

 private:
  std::optional<Window> FindBelow(Window window, const std::function<bool(const std::string&)>& titled) const;
  // A property of `count` 32-bit items of the given type, if the window has it.
  std::optional<std::vector<long>> Property(Window window, Atom name, Atom type, unsigned long count) const;

  pid_t pid_ = -1;
  pid_t manager_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace testing_support
