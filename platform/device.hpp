#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/adapter.hpp"
#include "platform/screen.hpp"

namespace platform {

// What shows the screen and supplies the keystrokes while graphics are open: a desktop
// window, a snapshot written to a file, or a recording for tests.
class Device {
 public:
  virtual ~Device() = default;
  // Graphics open on `screen`, which stays valid until Close. Throws Unavailable when the
  // device cannot work here.
  virtual void Open(const Screen& screen, const Adapter& adapter) = 0;
  // The screen has changed; the device shows it now or soon.
  virtual void Changed() = 0;
  // Whether a keystroke is waiting, leaving it waiting. May block until one is, or until the
  // device has anything else to attend to (a window to redraw, say).
  virtual bool KeyWaiting() = 0;
  // Whether a person watches the screen as it is drawn: only then does a paced drawing wait.
  virtual bool Watched() const { return false; }
  // The time a paced drawing keeps, and its waits between frames: time passes until
  // `deadline` while the device attends to what it shows (redraws it, acts on its own keys).
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  virtual void WaitUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }
  // Graphics close. Throws std::runtime_error when the device's result cannot be delivered.
  virtual void Close() = 0;

  struct Unavailable : std::runtime_error {
    explicit Unavailable(const std::string& reason, std::string remedy = {})
        : std::runtime_error(reason), hint(std::move(remedy)) {}
    std::string hint;  // what the user can do instead, if anything
  };
};

}  // namespace platform
