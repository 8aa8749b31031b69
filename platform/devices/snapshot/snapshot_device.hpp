#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/device.hpp"
#include "platform/terminal_keyboard.hpp"
#include "platform/output_file.hpp"

namespace platform {

// Headless: the screen stays in memory and is written to a PNG file when graphics close;
// keystrokes come from standard input. The file is made ready when graphics open, so that a
// target that cannot be written is refused before anything is drawn.
class SnapshotDevice : public Device {
 public:
  explicit SnapshotDevice(std::string path) : path_(std::move(path)) {}

  void Open(const Screen& screen, const Adapter& adapter) override;
  void Changed() override {}
  bool KeyWaiting() override { return keyboard_->KeyWaiting(kKeyWaitMs); }
  void Close() override;

 private:
  // Nothing but a key (or a signal) needs the program meanwhile: the wait sleeps until one comes.
  static constexpr int kKeyWaitMs = std::numeric_limits<int>::max();

  std::string path_;
  std::unique_ptr<OutputFile> file_;
  const Screen* screen_ = nullptr;
  Adapter adapter_{};
  std::optional<TerminalKeyboard> keyboard_;
};

}  // namespace platform
