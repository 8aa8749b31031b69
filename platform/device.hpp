#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/adapter.hpp"
#include "platform/screen.hpp"

namespace platform {

// A paced drawing's plan, told to the device before the drawing starts.
struct DrawingPlan {
  std::uint64_t work = 0;             // the program's evaluations of f, all told
  std::chrono::milliseconds time{0};  // the pace's time for them
  std::uint32_t lines = 1;            // the rows and columns they are made in, each as much work
  std::uint8_t passes = 1;            // 1: rows; 2: rows, then columns
};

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
  // A paced drawing starts to the plan.
  virtual void Planned(const DrawingPlan& /*plan*/) {}
  // The time a paced drawing keeps, and its waits between frames, `workDone` evaluations into
  // it: time passes until `deadline` while the device attends to what it shows (redraws it,
  // acts on its own keys). A device may keep time of its own (paused, faster, slower).
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  virtual void WaitUntil(std::chrono::steady_clock::time_point deadline, std::uint64_t /*workDone*/) {
    std::this_thread::sleep_until(deadline);
  }
  // Graphics close. Throws std::runtime_error when the device's result cannot be delivered.
  virtual void Close() = 0;

  struct Unavailable : std::runtime_error {
    explicit Unavailable(const std::string& reason, std::string remedy = {})
        : std::runtime_error(reason), hint(std::move(remedy)) {}
    std::string hint;  // what the user can do instead, if anything
  };
};

}  // namespace platform
